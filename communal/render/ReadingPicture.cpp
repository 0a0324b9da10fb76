/*
 * Sets a ReadingSource into a picture of lines and paints it band by band. The constructor gives
 * each role a font and an advance cache, then setParagraphs hands the title, byline, body and
 * footer paragraphs to SetParagraph, stacking their lines downward through m_nextTop. Fonts and
 * caches must exist before that, because measureOf reads them. The finished m_lines, with tops
 * that only increase, back the height, paragraph and painting queries.
 */
#include "communal/render/ReadingPicture.h"

#include "communal/Fonts.h"
#include "communal/render/BlankGlyphFallback.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>

// Any theme other than Night gets the Paper colours.
ReadingColors ThemeColors(ReadingTheme theme) {
    if (theme == ReadingTheme::Night)
        return {QColor(0xe4, 0xdf, 0xd4), QColor(0xb4, 0xae, 0xa2), QColor(0x1d, 0x1e, 0x22)};
    return {QColor(0x26, 0x24, 0x21), QColor(0x55, 0x50, 0x4a), QColor(0xf7, 0xf2, 0xe6)};
}

// At width 1080, em = 42, margin = (1080 − 22 × 42) / 2 = 78 and lineWidth = 924, so a full line
// holds exactly 22 body hanzi.
ReadingGeometry::ReadingGeometry(int width)
    : em(std::max(4, qRound(width * 42.0 / ReadingWidth)))
    , margin(std::max(0, (width - ReadingHanziPerLine * em) / 2))
    , lineWidth(width - 2 * margin) {}

// Advances measured once a run of characters, for every paragraph of a role: Chinese prose
// repeats its characters.
class ReadingAdvanceCache {
public:
    explicit ReadingAdvanceCache(const QFont& font)
        : m_metrics(font) {}
    // The first call for a run measures it with the role's font metrics; every later call for the
    // same run returns the stored advance.
    qreal operator()(QStringView text) {
        const QString key = text.toString();
        const auto found = m_advances.constFind(key);
        if (found != m_advances.constEnd())
            return *found;
        const qreal advance = m_metrics.horizontalAdvance(key);
        m_advances.insert(key, advance);
        return advance;
    }

private:
    QFontMetricsF m_metrics;
    QHash<QString, qreal> m_advances;
};

namespace {
using Role = ReadingPicture::Role;

// Each role's size and line height, in ems of the body, and its space above a paragraph.
struct RoleLook {
    qreal size;
    qreal lineHeight; // times the role's own size
    bool bold;
};
// Body, and any role not listed, falls through to the body look after the switch.
RoleLook lookOf(Role role) {
    switch (role) {
    case Role::Title:
        return {1.45, 1.4, true};
    case Role::Byline:
        return {0.8, 1.6, false};
    case Role::Footer:
        return {0.7, 1.7, false}; // its rule of 87 hyphens fits a line

    case Role::Body:
        break;
    }
    return {1, 1.7, false};
}

// Paragraphs of the text: empty lines only part them.
QStringList paragraphsOf(const QString& text) {
    // Splitting "a\n\nb" yields "a", "" and "b"; dropping the empty string leaves two paragraphs,
    // so blank lines add no space of their own.
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    paragraphs.removeIf([](const QString& p) { return p.isEmpty(); });
    return paragraphs;
}
} // namespace

ReadingPicture::ReadingPicture(const ReadingSource& source)
    : m_source(source)
    , m_geometry(source.width) {
    for (const Role role : {Role::Title, Role::Byline, Role::Body, Role::Footer}) {
        const RoleLook look = lookOf(role);
        // The array is indexed by the Role's value, so the four fonts and caches follow the enum's
        // order.
        QFont& font = m_fonts[static_cast<size_t>(role)];
        // The box's fallbacks, hinting and antialiasing: colour emoji, the same picture on
        // every desktop.
        font = TextBoxFont(QFont(source.family));
        // With em 42, the title is set at qRound(1.45 × 42) = 61 pixels.
        font.setPixelSize(std::max(1, qRound(look.size * m_geometry.em)));
        font.setBold(look.bold);
        m_advances[static_cast<size_t>(role)] = std::make_shared<ReadingAdvanceCache>(font);
    }
    setParagraphs();
}

ReadingPicture::~ReadingPicture() = default;

ReadingMeasure ReadingPicture::measureOf(Role role) const {
    ReadingMeasure measure;
    const QFont& font = fontOf(role);
    // Punctuation compression uses the role's own pixel size, not the body's em.
    measure.em = font.pixelSize();
    measure.lineWidth = m_geometry.lineWidth;
    measure.justify = role == Role::Body || role == Role::Footer;
    // The lambda holds its own share of the role's cache, so every paragraph of that role reuses
    // the same measurements.
    measure.advance = [cache = m_advances[static_cast<size_t>(role)]](QStringView text) {
        return (*cache)(text);
    };
    return measure;
}

void ReadingPicture::setParagraphs() {
    const int em = m_geometry.em;
    QString title = m_source.title;
    // SetParagraph takes no line breaks, so a multi-line title is set as one paragraph.
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString byline = m_source.byline;
    byline.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!title.isEmpty())
        addParagraph(title, Role::Title, 0);
    if (!byline.isEmpty())
        addParagraph(byline, Role::Byline, title.isEmpty() ? 0 : qRound(0.3 * em));
    const QStringList text = paragraphsOf(m_source.text);
    // The clamp turns a negative count into no footer and an excessive one into all footer; for 5
    // paragraphs and 2 footer ones, footerFrom is 3.
    const qsizetype footerFrom =
        text.size() - std::clamp<qsizetype>(m_source.footerParagraphs, 0, text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool footer = i >= footerFrom;
        // With em 42, spaces are 34 between body paragraphs, 52 below the title or byline, 63
        // above the footer and 8 within it. The picture's very first paragraph gets none, and i ==
        // 0 is tested before the footer case, so a footer-only text directly under a title gets
        // 52.
        int space = qRound(0.8 * em);
        if (m_paragraphs.isEmpty())
            space = 0;
        else if (i == 0)
            space = em + em / 4; // below the title or the byline
        else if (i == footerFrom)
            space = qRound(1.5 * em);
        else if (footer)
            space = qRound(0.2 * em);
        addParagraph(text[i], footer ? Role::Footer : Role::Body, space);
    }
}

void ReadingPicture::addParagraph(const QString& text, Role role, int spaceBefore) {
    // Taken before the append, this is the new paragraph's index in m_paragraphs, which
    // Line.paragraph refers to.
    const int paragraph = static_cast<int>(m_paragraphs.size());
    m_paragraphs.append(text);
    const QFont& font = fontOf(role);
    const QFontMetricsF metrics(font);
    const int height = qRound(lookOf(role).lineHeight * font.pixelSize());
    // The baseline splits the line's height left over beyond ascent plus descent evenly above and
    // below the glyphs.
    const int baseline =
        qRound((height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent());
    m_nextTop += spaceBefore;
    for (SetLine& set : SetParagraph(text, measureOf(role))) {
        m_lines.push_back({role, paragraph, std::move(set), m_nextTop, height, baseline});
        m_nextTop += height;
    }
}

int ReadingPicture::heightOf(const PicturePiece& piece) const {
    int text = 0;
    if (piece.lineCount > 0) {
        const Line& first = m_lines[static_cast<size_t>(piece.firstLine)];
        const Line& last = m_lines[static_cast<size_t>(piece.firstLine + piece.lineCount - 1)];
        text = last.top + last.height - first.top;
    }
    // A piece without lines is still two margins tall.
    return std::max(piece.minHeight, 2 * m_geometry.margin + text);
}

bool ReadingPicture::endsParagraph(int line) const {
    return line >= 0 && line < displayLines() &&
           m_lines[static_cast<size_t>(line)].set.lastOfParagraph;
}

// Walking back from the end, the loop stops at the (count + 1)th paragraph end it meets, leaving
// line just after it: the first line of the last count paragraphs. With fewer paragraphs than
// that, the result is 0.
int ReadingPicture::firstLineOfLastParagraphs(int count) const {
    int line = displayLines();
    for (int seen = 0; line > 0; --line) {
        if (endsParagraph(line - 1) && ++seen > count)
            break;
    }
    return line;
}

QString ReadingPicture::undrawableCharacters() const {
    BlankGlyphFallback fallback(fontOf(Role::Body));
    // Every character is checked against the body font alone.
    return fallback.undrawable(m_source.title + m_source.byline + m_paragraphs.join(QString()));
}

void ReadingPicture::paintBand(QImage& band, int top, const PicturePiece& piece,
                               BandStart start) const {
    // Geometry is already in device pixels, so nothing is scaled.
    band.setDevicePixelRatio(1);
    // A band started as Background already holds the background colour.
    if (start == BandStart::Anything)
        band.fill(m_source.colors.background);
    QPainter painter(&band);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (piece.lineCount > 0) {
        const auto first = m_lines.begin() + piece.firstLine;
        const auto end = first + piece.lineCount;
        // The band's rows in the text's own coordinates, and the first line that reaches them:
        // a tall piece's later bands do not walk its earlier lines again.
        const int shift = first->top - m_geometry.margin + top;
        // partition_point relies on the tops increasing line by line, as addParagraph sets them.
        // With the piece's first line at the top, margin 78 and band top 0, shift is −78, so the
        // first line is drawn at row 78.
        const auto from = std::partition_point(
            first, end, [shift](const Line& line) { return line.top + line.height <= shift; });
        for (auto line = from; line != end && line->top - shift < band.height(); ++line)
            drawLine(painter, *line, line->top - shift);
    }
    if (!piece.label.isEmpty()) {
        // Shifting up by top puts the label in the piece's own coordinates.
        painter.translate(0, -top);
        drawLabel(painter, piece);
    }
}

void ReadingPicture::drawLine(QPainter& painter, const Line& line, int y) const {
    painter.setFont(fontOf(line.role));
    const bool secondary = line.role == Role::Byline || line.role == Role::Footer;
    painter.setPen(secondary ? m_source.colors.secondary : m_source.colors.text);
    const QString& paragraph = m_paragraphs[line.paragraph];
    const qreal baseline = y + line.baseline;
    for (const SetUnit& unit : line.set.units) {
        // Justification is already in each unit's x, so spaces draw nothing.
        if (unit.kind == ReadingClass::Space)
            continue;
        painter.drawText(QPointF(m_geometry.margin + unit.x + unit.drawOffset, baseline),
                         paragraph.mid(unit.begin, unit.end - unit.begin));
    }
}

// Small, in the secondary colour, at the right end of the bottom margin: at the same place
// on every piece of one shape (a card).
void ReadingPicture::drawLabel(QPainter& painter, const PicturePiece& piece) const {
    painter.setFont(fontOf(Role::Footer));
    painter.setPen(m_source.colors.secondary);
    const int height = heightOf(piece);
    const int margin = m_geometry.margin;
    // The rectangle covers the bottom margin across the text's width, so the label sits
    // right-aligned at the text's right edge, centred in the margin.
    painter.drawText(QRect(margin, height - margin, m_geometry.lineWidth, margin),
                     Qt::AlignRight | Qt::AlignVCenter, piece.label);
}
