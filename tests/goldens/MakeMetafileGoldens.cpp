// Writes the metafile player's golden pictures: for each case a small metafile
// (NAME.wmf or NAME.emf) and the picture that it must draw (NAME.png), into the folder
// given (tools/dev.sh goldens: tests/data/metafile).
//
// The pictures are drawn here pixel by pixel from what the published record
// documentation says the records draw ([MS-WMF], [MS-EMF] and the GDI reference for
// brushes, pens, raster operations, text alignment, mapping modes and world transforms),
// with arithmetic of their own: nothing here calls the player or QPainter. Where the
// documentation leaves a pixel open (which pixel an edge or a curve lands on, where a
// glyph's antialiasing ends), the test's comparison allows one pixel either way.

#include "tests/util/MetafileWriter.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPointF>
#include <QTextStream>

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;

// GDI's values, as the documentation numbers them.
constexpr int PS_NULL = 5;
constexpr int BS_HATCHED = 2;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr quint32 NULL_PEN = Emf::Stock | 8;
constexpr quint32 BLACK_PEN = Emf::Stock | 7;

// The picture that a case must draw: transparent where nothing is drawn.
class Expected {
public:
    explicit Expected(QSize size)
        : m_image(size, QImage::Format_ARGB32) {
        m_image.fill(0);
    }
    void set(int x, int y, QRgb color) {
        if (m_image.rect().contains(x, y))
            m_image.setPixel(x, y, color);
    }
    QRgb at(int x, int y) const { return m_image.pixel(x, y); }
    // Every pixel for which colorAt gives a colour.
    void paint(const std::function<std::optional<QRgb>(int x, int y)>& colorAt) {
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if (const auto color = colorAt(x, y))
                    m_image.setPixel(x, y, *color);
    }
    // The pixels x0 .. x1 and y0 .. y1, both included.
    void fill(int x0, int y0, int x1, int y1, QRgb color) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, color);
    }
    // A Rectangle record's pixels between device corners: "The rectangle that is drawn
    // excludes the bottom and right edges. If a PS_NULL pen is used, the dimensions of
    // the rectangle are 1 pixel less in height and 1 pixel less in width."
    void rectangleWithoutPen(int left, int top, int right, int bottom, QRgb color) {
        fill(left, top, right - 2, bottom - 2, color);
    }
    // A cosmetic pen of one pixel along a curve given by its points at t in 0 .. 1.
    void stroke(const std::function<QPointF(double t)>& curve, QRgb color) {
        constexpr int Steps = 4000;
        for (int i = 0; i <= Steps; ++i) {
            const QPointF p = curve(double(i) / Steps);
            set(int(std::floor(p.x())), int(std::floor(p.y())), color);
        }
    }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

// ---- Hatches

// GDI's hatch cells: 8 x 8 pixels laid from the device's origin, the brush's colour on
// these pixels and the background elsewhere. HS_HORIZONTAL and HS_VERTICAL are one row
// and one column of the cell (the fourth row, the fifth column), HS_FDIAGONAL "a 45-degree
// downward, left-to-right hatch", HS_BDIAGONAL "a 45-degree upward, left-to-right hatch",
// HS_CROSS and HS_DIAGCROSS the two pairs together.
bool hatchAt(int style, int x, int y) {
    const int cx = x & 7;
    const int cy = y & 7;
    const bool horizontal = cy == 3;
    const bool vertical = cx == 4;
    const bool downward = cx == cy;
    const bool upward = cx == 7 - cy;
    switch (style) {
    case 0:
        return horizontal;
    case 1:
        return vertical;
    case 2:
        return downward;
    case 3:
        return upward;
    case 4:
        return horizontal || vertical;
    default:
        return downward || upward;
    }
}

QRect hatchCell(int style) {
    return QRect(4 + style % 3 * 30, 4 + style / 3 * 30, 26, 26);
}

// The six hatch styles in the opaque background mode: the background colour between the
// hatch lines. No pen, so each rectangle is one pixel smaller.
void hatchesOpaque(Emf& emf, Expected& expected) {
    emf.select(NULL_PEN).bkMode(OPAQUE).bkColor(Yellow);
    for (int style = 0; style < 6; ++style) {
        const QRect r = hatchCell(style);
        emf.brush(1, Blue, BS_HATCHED, style).select(1);
        emf.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1).deleteObject(1);
        expected.paint([&](int x, int y) -> std::optional<QRgb> {
            if (x < r.left() || x > r.right() - 1 || y < r.top() || y > r.bottom() - 1)
                return std::nullopt;
            return hatchAt(style, x, y) ? Blue : Yellow;
        });
    }
}

// The same in the transparent mode over green, outlined with a one-pixel pen: the
// outline on left .. right - 1, the hatch inside it, the green showing between.
void hatchesTransparent(Wmf& wmf, Expected& expected) {
    wmf.pen(Black, 0, PS_NULL).select(0).brush(Green).select(1).rectangle(0, 0, 97, 65);
    expected.fill(0, 0, 95, 63, Green);
    wmf.deleteObject(0).deleteObject(1).pen(Black).select(0).bkMode(TRANSPARENT).bkColor(Yellow);
    for (int style = 0; style < 6; ++style) {
        const QRect r = hatchCell(style);
        wmf.brush(Red, BS_HATCHED, style).select(1);
        wmf.rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1).deleteObject(1);
        expected.paint([&](int x, int y) -> std::optional<QRgb> {
            if (!r.contains(x, y))
                return std::nullopt;
            if (x == r.left() || x == r.right() || y == r.top() || y == r.bottom())
                return Black;
            return hatchAt(style, x, y) ? Red : Green;
        });
    }
}

// ---- Raster operations

// Each operation takes its bits from the source S, the destination D and the brush P:
// SRCCOPY S, SRCAND S & D, SRCPAINT S | D, SRCINVERT S ^ D, DSTINVERT ~D, PATCOPY P,
// BLACKNESS 0, WHITENESS 1, and DSTCOPY leaves D.
struct RasterOp {
    quint32 code;
    std::function<quint32(quint32 s, quint32 d, quint32 p)> bits;
};

const std::array<RasterOp, 9>& rasterOps() {
    static const std::array<RasterOp, 9> ops = {{
        {0x00CC0020, [](quint32 s, quint32, quint32) { return s; }},
        {0x008800C6, [](quint32 s, quint32 d, quint32) { return s & d; }},
        {0x00EE0086, [](quint32 s, quint32 d, quint32) { return s | d; }},
        {0x00660046, [](quint32 s, quint32 d, quint32) { return s ^ d; }},
        {0x00550009, [](quint32, quint32 d, quint32) { return ~d; }},
        {0x00F00021, [](quint32, quint32, quint32 p) { return p; }},
        {0x00000042, [](quint32, quint32, quint32) { return 0u; }},
        {0x00FF0062, [](quint32, quint32, quint32) { return 0xFFFFFFu; }},
        {0x00AA0029, [](quint32, quint32 d, quint32) { return d; }},
    }};
    return ops;
}

// A column for each operation: a 1 x 2 bitmap (S1 over S2) stretched over bands of the
// destination colours D1 and D2, so that each column shows the operation on four pairs.
void rasterOperations(Emf& emf, Expected& expected) {
    constexpr QRgb S1 = 0xFFF03CAA, S2 = 0xFF0FC355, D1 = 0xFFCCF033, D2 = 0xFF330FCC;
    constexpr QRgb P = 0xFF5AA53C;
    constexpr int Column = 12, Height = 32;
    const int width = Column * int(rasterOps().size());
    emf.select(NULL_PEN);
    for (int band = 0; band < 4; ++band) {
        emf.brush(1, band % 2 ? D2 : D1).select(1);
        emf.rectangle(0, band * 8, width + 1, band * 8 + 9).deleteObject(1);
    }
    emf.brush(1, P).select(1);
    const QByteArray dib = PackedDib({{S1}, {S2}}, true);
    for (size_t i = 0; i < rasterOps().size(); ++i)
        emf.record(81, StretchDibits(int(i) * Column, 0, Column, Height, QRect(0, 0, 1, 2), dib,
                                     rasterOps()[i].code));
    expected.paint([&](int x, int y) -> std::optional<QRgb> {
        if (x >= width || y >= Height)
            return std::nullopt;
        const quint32 s = (y < Height / 2 ? S1 : S2) & 0xFFFFFF;
        const quint32 d = (y / 8 % 2 ? D2 : D1) & 0xFFFFFF;
        return 0xFF000000 | (rasterOps()[size_t(x / Column)].bits(s, d, P & 0xFFFFFF) & 0xFFFFFF);
    });
}

// ---- Text

// Text in the opaque background mode fills its character cells with the background
// colour. With the text colour the same as the background, the picture shows the cells
// alone: as wide as the record's advances, the font's cell high, placed by the alignment.
// The advances are wider than the glyphs, which then lie inside their cells.
// TA_LEFT, TA_TOP: the reference point is the cell's top left; TA_CENTER: the middle of
// its width; TA_RIGHT: its right edge; TA_BOTTOM: its bottom; TA_BASELINE: the baseline,
// the font's ascent below the top. A positive height asks for the cell height.
void textAlignment(Emf& emf, Expected& expected) {
    constexpr int Cell = 24;
    const QString face = QStringLiteral("WenQuanYi Micro Hei");
    const QString text = QStringLiteral("一二");
    const std::vector<int> advances = {22, 22};
    constexpr int Width = 44;
    // The ascent is a fact of the face: its share of the cell.
    QFont font(face);
    font.setPixelSize(1000);
    if (QFontInfo(font).family() != face)
        qFatal("the face %s is not installed", qPrintable(face));
    const QFontMetricsF metrics(font);
    const int ascent = int(std::lround(Cell * metrics.ascent() / metrics.height()));

    emf.font(1, Cell, face).select(1).bkMode(OPAQUE).bkColor(Blue).textColor(Blue);
    struct Placed {
        int align, x, y, left, top;
    };
    const Placed placed[] = {
        {0, 4, 4, 4, 4},                       // TA_LEFT | TA_TOP
        {6, 96, 4, 96 - Width / 2, 4},         // TA_CENTER
        {2, 188, 4, 188 - Width, 4},           // TA_RIGHT
        {8, 4, 64, 4, 64 - Cell},              // TA_BOTTOM
        {24, 60, 70, 60, 70 - ascent},         // TA_BASELINE
        {6 | 8, 140, 68, 140 - Width / 2, 44}, // TA_CENTER | TA_BOTTOM
    };
    for (const Placed& p : placed) {
        emf.textAlign(p.align).textOut(p.x, p.y, text, advances);
        expected.fill(p.left, p.top, p.left + Width - 1, p.top + Cell - 1, Blue);
    }
    // The transparent mode leaves what lies under the cells: green text on green.
    emf.select(NULL_PEN).brush(2, Green).select(2).rectangle(120, 72, 192, 101);
    expected.rectangleWithoutPen(120, 72, 192, 101, Green);
    emf.bkMode(TRANSPARENT).bkColor(Red).textColor(Green).textAlign(0);
    emf.textOut(128, 74, text, advances);
}

// ---- Béziers

QPointF cubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
              double t) {
    // de Casteljau's construction.
    const auto lerp = [t](QPointF a, QPointF b) { return a + (b - a) * t; };
    const QPointF a = lerp(p0, p1), b = lerp(p1, p2), c = lerp(p2, p3);
    const QPointF d = lerp(a, b), e = lerp(b, c);
    return lerp(d, e);
}

// POLYBEZIER16: a start point, then three points per curve: two control points and an
// end. POLYBEZIERTO16 starts at the current position and moves it to the last end, where
// the following LINETO starts.
void beziers(Emf& emf, Expected& expected) {
    const QPolygon arch = {QPoint(4, 60), QPoint(4, 4), QPoint(92, 4), QPoint(92, 60)};
    emf.select(BLACK_PEN).points16(85, arch);
    expected.stroke([&](double t) { return cubic(arch[0], arch[1], arch[2], arch[3], t); }, Black);

    const QPoint start(12, 60);
    const QPolygon wave = {QPoint(24, 24), QPoint(40, 24), QPoint(48, 44),
                           QPoint(56, 64), QPoint(72, 64), QPoint(84, 30)};
    emf.pen(1, Red).select(1).moveTo(start.x(), start.y()).points16(88, wave);
    emf.record(54, {60, 62}); // LINETO
    expected.stroke([&](double t) { return cubic(start, wave[0], wave[1], wave[2], t); }, Red);
    expected.stroke([&](double t) { return cubic(wave[2], wave[3], wave[4], wave[5], t); }, Red);
    expected.stroke([&](double t) { return QPointF(wave[5]) + (QPointF(60, 62) - wave[5]) * t; },
                    Red);
}

// ---- Fill modes

// Whether (x, y) lies inside the outlines: ALTERNATE counts the edges crossed on a ray
// (odd: inside), WINDING the turns of the outlines around the point (not zero: inside).
bool inside(const std::vector<QPolygonF>& outlines, QPointF at, int mode) {
    int crossings = 0;
    int winding = 0;
    for (const QPolygonF& outline : outlines) {
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF a = outline[i];
            const QPointF b = outline[(i + 1) % outline.size()];
            if ((a.y() <= at.y()) == (b.y() <= at.y()))
                continue;
            const double x = a.x() + (at.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (x > at.x()) {
                ++crossings;
                winding += b.y() > a.y() ? 1 : -1;
            }
        }
    }
    return mode == ALTERNATE ? crossings % 2 == 1 : winding != 0;
}

// A square with a square inside it, both turning the same way, in one POLYPOLYGON16,
// and a five-pointed star drawn in one line: ALTERNATE leaves the inner square and the
// star's middle empty, WINDING fills them.
void fillMode(Emf& emf, Expected& expected, int mode) {
    const QPolygon outer = {QPoint(4, 4), QPoint(44, 4), QPoint(44, 44), QPoint(4, 44)};
    const QPolygon inner = {QPoint(14, 14), QPoint(34, 14), QPoint(34, 34), QPoint(14, 34)};
    QPolygon star;
    for (int k = 0; k < 5; ++k) {
        const double angle = (-90 + 144 * k) * Pi / 180;
        star << QPoint(int(std::lround(70 + 22 * std::cos(angle))),
                       int(std::lround(26 + 22 * std::sin(angle))));
    }
    emf.select(NULL_PEN).brush(1, Blue).select(1).polyFillMode(mode);
    emf.polyPolygon16({outer, inner}).points16(86, star);
    const std::vector<QPolygonF> squares = {QPolygonF(outer), QPolygonF(inner)};
    const std::vector<QPolygonF> stars = {QPolygonF(star)};
    expected.paint([&](int x, int y) -> std::optional<QRgb> {
        const QPointF centre(x + 0.5, y + 0.5);
        if (inside(squares, centre, mode) || inside(stars, centre, mode))
            return Blue;
        return std::nullopt;
    });
}

// ---- Mapping

// The page space onto the device: device = (logical - window origin) * viewport extent /
// window extent + viewport origin. MM_LOMETRIC: a logical unit is 0.1 mm, x to the right,
// y up; MM_ANISOTROPIC: the extents as set; MM_ISOTROPIC: the same scale on both axes, the
// smaller of the two, each axis keeping its sign.
struct Page {
    QPointF windowOrg, viewportOrg;
    double sx = 1, sy = 1;
    QPointF map(QPointF p) const {
        return QPointF((p.x() - windowOrg.x()) * sx + viewportOrg.x(),
                       (p.y() - windowOrg.y()) * sy + viewportOrg.y());
    }
};

// A rectangle without a pen between two logical corners, mapped by page.
void mappedRectangle(Expected& expected, const Page& page, QPointF a, QPointF b, QRgb color) {
    const QPointF p = page.map(a);
    const QPointF q = page.map(b);
    expected.rectangleWithoutPen(
        int(std::lround(std::min(p.x(), q.x()))), int(std::lround(std::min(p.y(), q.y()))),
        int(std::lround(std::max(p.x(), q.x()))), int(std::lround(std::max(p.y(), q.y()))), color);
}

void mappingModes(Emf& emf, Expected& expected) {
    emf.select(NULL_PEN);
    emf.brush(1, Red).select(1).rectangle(2, 2, 12, 12); // MM_TEXT: pixels
    mappedRectangle(expected, Page{}, QPointF(2, 2), QPointF(12, 12), Red);

    const double dotsPerTenthMm = 96.0 / 254.0;
    emf.mapMode(MM_LOMETRIC).brush(2, Green).select(2).rectangle(100, -100, 300, -200);
    mappedRectangle(expected, Page{{}, {}, dotsPerTenthMm, -dotsPerTenthMm}, QPointF(100, -100),
                    QPointF(300, -200), Green);

    emf.mapMode(MM_ANISOTROPIC).windowOrg(0, 0).windowExt(100, 100);
    emf.viewportOrg(32, 90).viewportExt(40, -20);
    emf.brush(3, Blue).select(3).rectangle(-50, 0, 50, 100);
    mappedRectangle(expected, Page{{0, 0}, {32, 90}, 40 / 100.0, -20 / 100.0}, QPointF(-50, 0),
                    QPointF(50, 100), Blue);

    emf.mapMode(MM_ISOTROPIC).windowExt(100, 100).viewportExt(60, -30).viewportOrg(96, 90);
    emf.brush(4, Yellow).select(4).rectangle(0, 0, 100, 100);
    mappedRectangle(expected, Page{{0, 0}, {96, 90}, 30 / 100.0, -30 / 100.0}, QPointF(0, 0),
                    QPointF(100, 100), Yellow);
}

// An XFORM maps (x, y) to (x * eM11 + y * eM21 + eDx, x * eM12 + y * eM22 + eDy).
struct Xform {
    double m11, m12, m21, m22, dx, dy;
    QPointF map(QPointF p) const {
        return QPointF(p.x() * m11 + p.y() * m21 + dx, p.x() * m12 + p.y() * m22 + dy);
    }
    QTransform toRecord() const { return QTransform(m11, m12, m21, m22, dx, dy); }
};

void transformedRectangle(Expected& expected, const std::function<QPointF(QPointF)>& map, QRectF r,
                          QRgb color) {
    const std::vector<QPolygonF> outline = {QPolygonF(
        {map(r.topLeft()), map(r.topRight()), map(r.bottomRight()), map(r.bottomLeft())})};
    expected.paint([&](int x, int y) -> std::optional<QRgb> {
        if (inside(outline, QPointF(x + 0.5, y + 0.5), ALTERNATE))
            return color;
        return std::nullopt;
    });
}

// SETWORLDTRANSFORM sets the world transform; MODIFYWORLDTRANSFORM with MWT_LEFTMULTIPLY
// puts the given transform before it (applied to the point first), MWT_RIGHTMULTIPLY
// after it.
void worldTransform(Emf& emf, Expected& expected) {
    const double c = std::cos(Pi / 6), s = std::sin(Pi / 6);
    const Xform rotate{c, s, -s, c, 48, 8};
    const Xform widen{1.5, 0, 0, 1, 0, 0};
    const Xform shift{1, 0, 0, 1, -24, 28};
    const QRectF box(0, 0, 30, 40);
    emf.record(67, {2}); // SETGRAPHICSMODE GM_ADVANCED, in which world transforms apply
    emf.select(NULL_PEN).brush(1, Green).select(1);
    emf.transform(35, rotate.toRecord());
    emf.transform(36, widen.toRecord(), 2).rectangle(0, 0, 30, 40);
    transformedRectangle(
        expected, [&](QPointF p) { return rotate.map(widen.map(p)); }, box, Green);
    emf.brush(2, Blue).select(2).transform(36, shift.toRecord(), 3).rectangle(0, 0, 30, 40);
    transformedRectangle(
        expected, [&](QPointF p) { return shift.map(rotate.map(widen.map(p))); }, box, Blue);
}

// ---- Bitmaps

// A 2 x 2 bitmap's pixels: red, white on top; blue, green below.
QRgb dibPixel(int column, int row) {
    const QRgb pixels[2][2] = {{Red, White}, {Blue, Green}};
    return pixels[row][column];
}

// The bitmap stretched into dest (origin and signed size), the source being the whole
// bitmap; opposite signs of source and destination mirror the picture.
void stretchedDib(Expected& expected, QRect dest) {
    const int x0 = std::min(dest.x(), dest.x() + dest.width());
    const int y0 = std::min(dest.y(), dest.y() + dest.height());
    const int w = std::abs(dest.width()), h = std::abs(dest.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int column = x * 2 / w, row = y * 2 / h;
            if (dest.width() < 0)
                column = 1 - column;
            if (dest.height() < 0)
                row = 1 - row;
            expected.set(x0 + x, y0 + y, dibPixel(column, row));
        }
}

// StretchDIBits: the rows of a bottom-up bitmap are stored from the bottom, a top-down
// one's from the top, and both show the top row on top. The source rectangle of a
// bottom-up bitmap counts its rows from the lower left corner.
void bitmapsEmf(Emf& emf, Expected& expected) {
    const QRect whole(0, 0, 2, 2);
    const QRect dests[] = {{4, 4, 16, 16}, {24, 4, 16, 16}, {60, 4, -16, 16}, {84, 20, 16, -16}};
    const bool bottomUp[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        const QRect d = dests[i];
        emf.record(81,
                   StretchDibits(d.x(), d.y(), d.width(), d.height(), whole, Dib2x2(bottomUp[i])));
        stretchedDib(expected, d);
    }
    // The lower right pixel, from the lower left corner (1, 0).
    emf.record(81, StretchDibits(104, 4, 8, 8, QRect(1, 0, 1, 1), Dib2x2(true)));
    expected.fill(104, 4, 111, 11, dibPixel(1, 1));
}

// META_STRETCHDIB gives the same as StretchDIBits.
void bitmapsWmf(Wmf& wmf, Expected& expected) {
    wmf.stretchDib(QRect(4, 4, 16, 16), QRect(0, 0, 2, 2), Dib2x2(true));
    stretchedDib(expected, QRect(4, 4, 16, 16));
    wmf.stretchDib(QRect(40, 4, -16, 16), QRect(0, 0, 2, 2), Dib2x2(false));
    stretchedDib(expected, QRect(40, 4, -16, 16));
    wmf.stretchDib(QRect(44, 4, 8, 8), QRect(0, 1, 1, 1), Dib2x2(true)); // upper left
    expected.fill(44, 4, 51, 11, dibPixel(0, 0));
}

// ---- The cases

struct Case {
    const char* name;
    QSize size;
    std::function<void(Emf&, Expected&)> drawEmf;
    std::function<void(Wmf&, Expected&)> drawWmf;
};

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_metafile_goldens FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const Case cases[] = {
        {"hatch-opaque", {96, 64}, hatchesOpaque, {}},
        {"hatch-transparent", {96, 64}, {}, hatchesTransparent},
        {"raster-operations", {108, 32}, rasterOperations, {}},
        {"text-alignment", {192, 100}, textAlignment, {}},
        {"beziers", {96, 64}, beziers, {}},
        {"fill-alternate", {96, 48}, [](Emf& e, Expected& x) { fillMode(e, x, ALTERNATE); }, {}},
        {"fill-winding", {96, 48}, [](Emf& e, Expected& x) { fillMode(e, x, WINDING); }, {}},
        {"mapping-modes", {128, 96}, mappingModes, {}},
        {"world-transform", {96, 96}, worldTransform, {}},
        {"bitmaps", {116, 24}, bitmapsEmf, {}},
        {"bitmaps", {56, 24}, {}, bitmapsWmf},
    };
    for (const Case& c : cases) {
        Expected expected(c.size);
        QByteArray metafile;
        QString name = QString::fromLatin1(c.name);
        if (c.drawEmf) {
            Emf emf;
            c.drawEmf(emf, expected);
            metafile = emf.file(c.size);
            name += QStringLiteral(".emf");
        } else {
            Wmf wmf;
            c.drawWmf(wmf, expected);
            metafile = wmf.placeable(0, 0, c.size.width(), c.size.height(), 96, 16);
            name += QStringLiteral(".wmf");
        }
        const QString png = folder.filePath(name + QStringLiteral(".png"));
        if (!write(folder.filePath(name), metafile) || !expected.image().save(png)) {
            QTextStream(stderr) << "cannot write " << folder.filePath(name) << '\n';
            return 1;
        }
        QTextStream(stdout) << name << '\n';
    }
    return 0;
}
