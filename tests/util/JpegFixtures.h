#pragma once

#include <QByteArray>
#include <QImage>

// A picture of random RGB888 pixels, the same for the same seed: the hardest input for a
// JPEG encoder, so that any difference in the coding shows in the bytes.
QImage NoiseImage(int width, int height, quint32 seed);

// The image (RGB888) through one JpegWriter in a single write: the reference bytes.
QByteArray EncodeInOneWrite(const QImage& image);
