#include "tests/util/JpegFixtures.h"

#include "communal/render/JpegWriter.h"

#include <QRandomGenerator>

QImage NoiseImage(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = static_cast<uchar>(random.bounded(256));
    }
    return image;
}

QByteArray EncodeInOneWrite(const QImage& image) {
    JpegWriter writer(image.width(), image.height());
    writer.writeRows(image);
    return writer.finish();
}
