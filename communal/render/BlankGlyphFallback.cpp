#include "communal/render/BlankGlyphFallback.h"

#include "communal/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {
// A private property that marks the formats this class makes.
constexpr int FallbackMarker = QTextFormat::UserProperty + 0x7a01;

// Characters the text box's faces are known to draw: ASCII (the chosen face or its
// fallbacks) and the CJK unified ideographs, which every Chinese face has in full. Looking
// them up would only cost time on every Chinese text.
bool knownDrawn(char32_t c) {
    return c < 0x80 || (c >= 0x4E00 && c <= 0x9FFF);
}

QRawFont faceOf(const QFont& font, const QString& family) {
    QFont single(font);
    single.setFamilies({family});
    QRawFont face = QRawFont::fromFont(single);
    // A family that is not installed comes back as whatever fontconfig substitutes.
    if (!face.isValid() || face.familyName().compare(family, Qt::CaseInsensitive) != 0)
        return {};
    return face;
}

bool installed(const QString& family) {
    return QFontDatabase::hasFamily(family);
}
} // namespace

bool CharacterHasInk(char32_t c) {
    if (c > 0x10FFFF || QChar::isSpace(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

bool FaceDrawsCharacter(const QRawFont& face, char32_t c) {
    if (!face.isValid() || !face.supportsCharacter(c))
        return false;
    const QList<quint32> glyphs = face.glyphIndexesForString(QString::fromUcs4(&c, 1));
    if (glyphs.size() != 1 || glyphs.front() == 0)
        return false;
    // An empty outline has an empty box; a colour bitmap (an emoji) has its bitmap's.
    return !face.boundingRect(glyphs.front()).isEmpty();
}

BlankGlyphFallback::BlankGlyphFallback(const QFont& font)
    : m_font(font) {}

// The faces are opened when the first character outside the known ranges comes: most texts
// never need them, and the emoji face among them is a 10 MB file.
const std::vector<QRawFont>& BlankGlyphFallback::faces() {
    if (m_faces.empty())
        for (const QString& family : m_font.families())
            m_faces.push_back(faceOf(m_font, family));
    return m_faces;
}

bool BlankGlyphFallback::isFallbackFormat(const QTextFormat& format) {
    return format.hasProperty(FallbackMarker);
}

int BlankGlyphFallback::formatFor(const QStringList& families) {
    for (int i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].font().families() == families)
            return i;
    QFont font(m_font);
    font.setFamilies(families);
    QTextCharFormat format;
    // The whole font, not only its faces: a format that named only the faces would draw
    // at the document's default size on some paths of Qt's layout.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setProperty(FallbackMarker, true);
    m_formats.append(format);
    return int(m_formats.size()) - 1;
}

BlankGlyphFallback::Judgement BlankGlyphFallback::judgeUncached(char32_t c) {
    if (knownDrawn(c) || !CharacterHasInk(c))
        return {};
    // The faces Qt would take, in order, up to the first that draws the character.
    bool blank = false;
    QStringList faces;
    const QStringList families = m_font.families();
    const std::vector<QRawFont>& fontFaces = this->faces();
    for (std::size_t i = 0; i < fontFaces.size() && faces.isEmpty(); ++i) {
        const QRawFont& face = fontFaces[i];
        if (!face.isValid() || !face.supportsCharacter(c))
            continue;
        if (FaceDrawsCharacter(face, c))
            faces.append(families[int(i)]);
        else
            blank = true;
    }
    if (!blank)
        return {}; // a face draws it, or none maps it and fontconfig's fallback is asked

    // The face that draws it, if the font has one, then the fallback face. Faces that do not
    // map the character are left out: Qt keeps one font engine per first face, so a list
    // that began with the font's own first face would reuse the font's engine, blank
    // glyphs and all.
    const QString fallback = QString::fromLatin1(BlankGlyphFallbackFace);
    if (!faces.contains(fallback, Qt::CaseInsensitive) && installed(fallback))
        faces.append(fallback);
    if (faces.isEmpty())
        faces.append(QStringLiteral("sans-serif"));
    return {formatFor(faces)};
}

const BlankGlyphFallback::Judgement& BlankGlyphFallback::judge(char32_t c) {
    auto it = m_judged.constFind(c);
    if (it == m_judged.constEnd())
        it = m_judged.insert(c, judgeUncached(c));
    return *it;
}

QList<QTextLayout::FormatRange> BlankGlyphFallback::formats(const QString& text) {
    QList<QTextLayout::FormatRange> ranges;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length;) {
        const QChar unit = text.at(i);
        char32_t c = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate() && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1));
            units = 2;
        }
        if (!knownDrawn(c)) {
            const int format = judge(c).format;
            if (format >= 0) {
                QTextLayout::FormatRange* last = ranges.isEmpty() ? nullptr : &ranges.last();
                if (last && last->start + last->length == i && last->format == m_formats[format])
                    last->length += int(units);
                else
                    ranges.append({int(i), int(units), m_formats[format]});
            }
        }
        i += units;
    }
    return ranges;
}

QString BlankGlyphFallback::undrawable(const QString& text, int limit) {
    QString found;
    int count = 0;
    QHash<char32_t, bool> seen;
    for (const char32_t c : text.toUcs4()) {
        if (count >= limit)
            break;
        if (knownDrawn(c) || seen.contains(c) || !CharacterHasInk(c))
            continue;
        seen.insert(c, true);
        const int format = judge(c).format;
        const QFont font = format >= 0 ? m_formats[format].font() : m_font;
        // Asks the font's faces and fontconfig's fallback faces, as the layout does.
        if (!QFontMetrics(font).inFontUcs4(c)) {
            found.append(QString::fromUcs4(&c, 1));
            ++count;
        }
    }
    return found;
}
