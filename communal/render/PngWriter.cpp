#include "communal/render/PngWriter.h"

#include "communal/TovexError.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

// libpng reports errors through a function that must not return: it longjmps back into
// the small functions below, which hold no C++ objects, and the C++ side then throws.

struct PngWriter::Encoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::jmp_buf jump{};
    char message[256] = {};
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int rowsWritten = 0;

    ~Encoder() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

namespace {
using Encoder = PngWriter::Encoder;

void jumpBack(png_structp png, png_const_charp message) {
    auto* encoder = static_cast<Encoder*>(png_get_error_ptr(png));
    std::snprintf(encoder->message, sizeof encoder->message, "%s", message);
    std::longjmp(encoder->jump, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// No exception may cross libpng's C frames: a failed allocation becomes libpng's error.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
    bool grown = false;
    try {
        encoder->bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        grown = true;
    } catch (...) {
    }
    if (!grown)
        png_error(png, "out of memory for the file");
}

void flushNothing(png_structp) {}

bool start(Encoder* e) {
    if (setjmp(e->jump) != 0)
        return false;
    png_set_write_fn(e->png, e, appendBytes, flushNothing);
    png_set_IHDR(e->png, e->info, static_cast<png_uint_32>(e->width),
                 static_cast<png_uint_32>(e->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(e->png, e->info);
    // Format_RGB32 holds 0xffRRGGBB words: B, G, R, X in memory on a little-endian machine.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(e->png);
        png_set_filler(e->png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(e->png, 0, PNG_FILLER_BEFORE);
    }
    return true;
}

bool writeRows(Encoder* e, png_bytepp rows, png_uint_32 count) {
    if (setjmp(e->jump) != 0)
        return false;
    png_write_rows(e->png, rows, count);
    return true;
}

bool end(Encoder* e) {
    if (setjmp(e->jump) != 0)
        return false;
    png_write_end(e->png, nullptr);
    return true;
}

[[noreturn]] void throwPngError(const Encoder& e) {
    throw TovexError(QStringLiteral("PNG error: %1").arg(QString::fromLocal8Bit(e.message)));
}
} // namespace

PngWriter::PngWriter(int width, int height)
    : m_encoder(std::make_unique<Encoder>()) {
    Encoder& e = *m_encoder;
    e.width = width;
    e.height = height;
    e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, jumpBack, ignoreWarning);
    if (e.png)
        e.info = png_create_info_struct(e.png);
    if (!e.png || !e.info)
        throw TovexError(QStringLiteral("PNG error: out of memory"));
    if (!start(&e))
        throwPngError(e);
}

PngWriter::~PngWriter() = default;

void PngWriter::writeRows(const QImage& band, int rowCount) {
    Encoder& e = *m_encoder;
    if (band.format() != QImage::Format_RGB32 || band.width() != e.width || rowCount < 0 ||
        rowCount > band.height() || e.rowsWritten + rowCount > e.height)
        throw TovexError(QStringLiteral("PNG band of the wrong shape"));
    std::vector<png_bytep> rows(static_cast<size_t>(rowCount));
    for (int y = 0; y < rowCount; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(band.constScanLine(y));
    if (!::writeRows(&e, rows.data(), static_cast<png_uint_32>(rowCount)))
        throwPngError(e);
    e.rowsWritten += rowCount;
}

QByteArray PngWriter::finish() {
    Encoder& e = *m_encoder;
    if (e.rowsWritten != e.height)
        throw TovexError(
            QStringLiteral("PNG error: %1 of %2 rows written").arg(e.rowsWritten).arg(e.height));
    if (!end(&e))
        throwPngError(e);
    return std::move(e.bytes);
}
