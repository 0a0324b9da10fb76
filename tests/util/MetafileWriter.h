#pragma once

// Writing WMF and EMF files record by record, for tests and for the golden pictures.
// Records are written as the published record layouts give them; the helpers name the
// records that the tests use most, and record() writes any other.

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QTransform>
#include <QtEndian>

#include <cstring>
#include <initializer_list>
#include <vector>

class Bytes {
public:
    Bytes& u8(int v) {
        m_data.append(char(v));
        return *this;
    }
    Bytes& u16(int v) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        m_data.append(b, 2);
        return *this;
    }
    Bytes& u32(qint64 v) {
        char b[4];
        qToLittleEndian<quint32>(quint32(v), b);
        m_data.append(b, 4);
        return *this;
    }
    Bytes& f32(float v) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Bytes& raw(const QByteArray& bytes) {
        m_data.append(bytes);
        return *this;
    }
    Bytes& words(std::initializer_list<int> values) {
        for (int v : values)
            u16(v);
        return *this;
    }
    Bytes& ints(std::initializer_list<qint64> values) {
        for (qint64 v : values)
            u32(v);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// A COLORREF: red, green and blue from the low byte up.
inline quint32 ColorRefOf(QRgb rgb) {
    return quint32(qRed(rgb)) | quint32(qGreen(rgb)) << 8 | quint32(qBlue(rgb)) << 16;
}

// A packed device-independent bitmap of 24 bits: a BITMAPINFOHEADER, then the rows,
// bottom row first when bottomUp. rows[0] is the top row.
inline QByteArray PackedDib(const std::vector<std::vector<QRgb>>& rows, bool bottomUp) {
    const int height = int(rows.size());
    const int width = int(rows.front().size());
    Bytes dib;
    dib.ints({40, width, bottomUp ? height : -height}).words({1, 24}).ints({0, 0, 0, 0, 0, 0});
    const int padding = (4 - width * 3 % 4) % 4;
    for (int i = 0; i < height; ++i) {
        for (QRgb pixel : rows[size_t(bottomUp ? height - 1 - i : i)])
            dib.u8(qBlue(pixel)).u8(qGreen(pixel)).u8(qRed(pixel));
        for (int p = 0; p < padding; ++p)
            dib.u8(0);
    }
    return dib.data();
}

// A 2 x 2 bitmap: red and white on the top row, blue and green below.
inline QByteArray Dib2x2(bool bottomUp) {
    return PackedDib({{qRgb(255, 0, 0), qRgb(255, 255, 255)}, {qRgb(0, 0, 255), qRgb(0, 255, 0)}},
                     bottomUp);
}

class Wmf {
public:
    // A record of 16-bit parameters, in the order the record stores them.
    Wmf& record(int function, std::initializer_list<int> words) {
        Bytes params;
        params.words(words);
        return record(function, params.data());
    }
    Wmf& record(int function, const QByteArray& params) {
        const qint64 words = 3 + params.size() / 2;
        m_records += Bytes().u32(words).u16(function).raw(params).data();
        m_largestRecord = qMax(m_largestRecord, words);
        return *this;
    }
    // A record whose size field says words, whatever follows.
    Wmf& brokenRecord(qint64 words) {
        m_records += Bytes().u32(words).u16(0x041B).words({1, 2, 3, 4}).data();
        return *this;
    }

    Wmf& pen(QRgb color, int width = 0, int style = 0) {
        const quint32 c = ColorRefOf(color);
        return record(0x02FA, {style, width, 0, int(c & 0xFFFF), int(c >> 16)});
    }
    Wmf& brush(QRgb color, int style = 0, int hatch = 0) {
        const quint32 c = ColorRefOf(color);
        return record(0x02FC, {style, int(c & 0xFFFF), int(c >> 16), hatch});
    }
    Wmf& select(int index) { return record(0x012D, {index}); }
    Wmf& deleteObject(int index) { return record(0x01F0, {index}); }
    Wmf& bkMode(int mode) { return record(0x0102, {mode}); }
    Wmf& bkColor(QRgb color) { return colorRecord(0x0201, color); }
    Wmf& textColor(QRgb color) { return colorRecord(0x0209, color); }
    Wmf& mapMode(int mode) { return record(0x0103, {mode}); }
    Wmf& rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    Wmf& ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
    Wmf& windowOrg(int x, int y) { return record(0x020B, {y, x}); }
    Wmf& windowExt(int x, int y) { return record(0x020C, {y, x}); }
    Wmf& viewportOrg(int x, int y) { return record(0x020D, {y, x}); }
    Wmf& viewportExt(int x, int y) { return record(0x020E, {y, x}); }
    // META_STRETCHDIB of a packed bitmap: destination and source as origin and size.
    Wmf& stretchDib(QRect dest, QRect source, const QByteArray& dib, quint32 rop = 0x00CC0020) {
        Bytes p;
        p.u32(rop).u16(0);
        p.words({source.height(), source.width(), source.y(), source.x()});
        p.words({dest.height(), dest.width(), dest.y(), dest.x()});
        return record(0x0F43, p.raw(dib).data());
    }

    // The header gives the file's size and its largest record in words, as readers
    // other than ours rely on them.
    QByteArray plain(int objects = 8) const {
        const QByteArray records = m_records + eof();
        Bytes file;
        file.words({1, 9, 0x0300}).u32(9 + records.size() / 2).u16(objects);
        file.u32(m_largestRecord).u16(0);
        return file.data() + records;
    }
    // The placeable header's last word is the XOR of the ten before it.
    QByteArray placeable(int left, int top, int right, int bottom, int inch,
                         int objects = 8) const {
        Bytes header;
        header.u32(0x9AC6CDD7).words({0, left, top, right, bottom, inch}).u32(0);
        quint16 checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= qFromLittleEndian<quint16>(header.data().constData() + 2 * i);
        return header.u16(checksum).data() + plain(objects);
    }

private:
    Wmf& colorRecord(int function, QRgb color) {
        const quint32 c = ColorRefOf(color);
        return record(function, {int(c & 0xFFFF), int(c >> 16)});
    }
    static QByteArray eof() { return Bytes().u32(3).u16(0).data(); }
    QByteArray m_records;
    qint64 m_largestRecord = 3;
};

class Emf {
public:
    static constexpr quint32 Stock = 0x80000000;

    Emf& record(quint32 type, const QByteArray& params) {
        m_records += Bytes().u32(type).u32(8 + params.size()).raw(params).data();
        return *this;
    }
    Emf& record(quint32 type, std::initializer_list<qint64> values) {
        return record(type, Bytes().ints(values).data());
    }
    Emf& raw(const QByteArray& records) {
        m_records += records;
        return *this;
    }
    const QByteArray& records() const { return m_records; }

    Emf& pen(int index, QRgb color, int width = 0, int style = 0) {
        return record(38, {index, style, width, 0, ColorRefOf(color)});
    }
    Emf& brush(int index, QRgb color, int style = 0, int hatch = 0) {
        return record(39, {index, style, ColorRefOf(color), hatch});
    }
    Emf& select(qint64 index) { return record(37, {index}); }
    Emf& deleteObject(qint64 index) { return record(40, {index}); }
    Emf& mapMode(int mode) { return record(17, {mode}); }
    Emf& bkMode(int mode) { return record(18, {mode}); }
    Emf& polyFillMode(int mode) { return record(19, {mode}); }
    Emf& textAlign(int align) { return record(22, {align}); }
    Emf& textColor(QRgb color) { return record(24, {ColorRefOf(color)}); }
    Emf& bkColor(QRgb color) { return record(25, {ColorRefOf(color)}); }
    Emf& windowExt(int x, int y) { return record(9, {x, y}); }
    Emf& windowOrg(int x, int y) { return record(10, {x, y}); }
    Emf& viewportExt(int x, int y) { return record(11, {x, y}); }
    Emf& viewportOrg(int x, int y) { return record(12, {x, y}); }
    Emf& moveTo(int x, int y) { return record(27, {x, y}); }
    Emf& rectangle(int l, int t, int r, int b) { return record(43, {l, t, r, b}); }
    Emf& ellipse(int l, int t, int r, int b) { return record(42, {l, t, r, b}); }
    Emf& transform(quint32 type, QTransform t, qint64 mode = -1) {
        Bytes x;
        x.f32(t.m11()).f32(t.m12()).f32(t.m21()).f32(t.m22()).f32(t.dx()).f32(t.dy());
        if (mode >= 0)
            x.u32(mode);
        return record(type, x.data());
    }
    // The 16-bit point records: POLYBEZIER16 (85), POLYGON16 (86), POLYLINE16 (87),
    // POLYBEZIERTO16 (88), POLYLINETO16 (89).
    Emf& points16(quint32 type, const QPolygon& points) {
        Bytes p;
        p.ints({0, 0, 0, 0, points.size()});
        for (const QPoint& point : points)
            p.words({point.x(), point.y()});
        return record(type, p.data());
    }
    // POLYPOLYGON16 (91).
    Emf& polyPolygon16(const std::vector<QPolygon>& polygons) {
        Bytes p;
        qint64 total = 0;
        for (const QPolygon& polygon : polygons)
            total += polygon.size();
        p.ints({0, 0, 0, 0, qint64(polygons.size()), total});
        for (const QPolygon& polygon : polygons)
            p.u32(polygon.size());
        for (const QPolygon& polygon : polygons)
            for (const QPoint& point : polygon)
                p.words({point.x(), point.y()});
        return record(91, p.data());
    }
    // EXTCREATEFONTINDIRECTW (82) of a LOGFONTW: height, weight 400, the face name.
    Emf& font(int index, int height, const QString& face) {
        Bytes p;
        p.ints({index, height, 0, 0, 0, 400}).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0).u8(0);
        QByteArray name(64, '\0');
        std::memcpy(name.data(), face.utf16(), size_t(qMin<qsizetype>(face.size(), 31)) * 2);
        return record(82, p.raw(name).data());
    }
    // EXTTEXTOUTW (84) at x, y with one advance per character; the rectangle is there
    // but neither fills nor clips without options.
    Emf& textOut(int x, int y, const QString& text, const std::vector<int>& advances,
                 quint32 options = 0) {
        const int fixed = 8 + 16 + 12 + 8 + 12 + 16 + 4; // header, bounds .. rectangle, offDx
        const int stringBytes = int(text.size()) * 2;
        const int padded = (stringBytes + 3) / 4 * 4;
        Bytes p;
        p.ints({0, 0, 0, 0, 1}).f32(1).f32(1); // bounds, graphics mode, scales
        p.ints({x, y, text.size(), fixed, options, 0, 0, 0, 0, fixed + padded});
        QByteArray string(padded, '\0');
        std::memcpy(string.data(), text.utf16(), size_t(stringBytes));
        p.raw(string);
        for (int advance : advances)
            p.u32(advance);
        return record(84, p.data());
    }

    // A reference device of exactly 96 pixels per inch (960 pixels on 254 mm), so that
    // device pixels are picture pixels.
    // The header counts the file's bytes and records, as readers other than ours rely on
    // them.
    QByteArray file(QRect frame, QRect bounds = QRect(0, 0, 1, 1)) const {
        const QByteArray records = m_records + Bytes().ints({14, 20, 0, 0, 20}).data();
        Bytes header;
        header.ints({1, 88, bounds.left(), bounds.top(), bounds.right(), bounds.bottom(),
                     frame.left(), frame.top(), frame.right(), frame.bottom(), 0x464D4520, 0x10000,
                     88 + records.size(), 1 + recordCount(records)});
        header.words({16, 0}).ints({0, 0, 0, 960, 960, 254, 254});
        return header.data() + records;
    }
    // A picture of width x height pixels: its frame in hundredths of a millimetre, its
    // bounds in device pixels.
    QByteArray file(QSize pixels) const {
        return file(
            QRect(QPoint(0, 0), QPoint(pixels.width() * 2540 / 96, pixels.height() * 2540 / 96)),
            QRect(QPoint(0, 0), pixels));
    }
    // Frame of a 96 x 48 picture.
    QByteArray file96x48() const { return file(QSize(96, 48)); }

private:
    // Records as their sizes chain them, up to one that breaks the chain.
    static qint64 recordCount(const QByteArray& records) {
        qint64 count = 0;
        for (qsizetype at = 0; at + 8 <= records.size(); ++count) {
            const quint32 size = qFromLittleEndian<quint32>(records.constData() + at + 4);
            if (size < 8)
                return count + 1;
            at += size;
        }
        return count;
    }

    QByteArray m_records;
};

// An EMF record for StretchDIBits of a packed bitmap into x, y, w, h from its source
// rectangle (counted as StretchDIBits counts it).
inline QByteArray StretchDibits(int x, int y, int w, int h, QRect source, const QByteArray& dib,
                                quint32 rop = 0x00CC0020) {
    Bytes r;
    const int infoBytes = 40;
    const int offInfo = 8 + 72;
    r.ints({0, 0, 0, 0, x, y, source.x(), source.y(), source.width(), source.height(), offInfo,
            infoBytes, offInfo + infoBytes, dib.size() - infoBytes, 0, rop, w, h});
    return r.raw(dib).data();
}
