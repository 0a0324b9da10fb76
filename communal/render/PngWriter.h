#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>

// PNG encoder over libpng for pictures fed top to bottom in bands of Format_RGB32 (what
// the renderer paints), so that a tall picture never exists whole in memory: 8-bit RGB,
// no alpha, no interlacing, libpng's default compression. The file stays in memory.
//
// A libpng failure is thrown as TovexError("PNG error: <libpng's message>").
// The tallest (and widest) picture libpng writes by default (its user limit).
inline constexpr int PngMaxSide = 1000000;

class PngWriter {
public:
    PngWriter(int width, int height);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The band's first rowCount rows, as the picture's next rows.
    void writeRows(const QImage& band, int rowCount);
    // Completes the file and hands over its bytes. Throws if rows are missing.
    QByteArray finish();

    struct Encoder; // libpng's state, private to PngWriter.cpp

private:
    std::unique_ptr<Encoder> m_encoder;
};
