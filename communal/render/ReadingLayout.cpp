#include "communal/render/ReadingLayout.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {
// The marks of each class. Closing marks include the stops, which sit in the left half of
// their em as closing brackets do; a postfix percent sign, a wave dash and a prolonged
// sound mark do not start a line either.
constexpr std::u32string_view OpeningMarks = U"（〔［｛〈《「『【〖〘〚“‘｟〝";
constexpr std::u32string_view ClosingMarks =
    U"）〕］｝〉》」』】〗〙〛”’｠〞〟、，。．：；！？％～｡､ー";
constexpr std::u32string_view MiddleMarks = U"·・‧";
constexpr std::u32string_view InseparableMarks = U"…—―⸺‥";
constexpr std::u32string_view Spaces = U" \t";
} // namespace

ReadingClass ClassOf(char32_t c) {
    const auto in = [c](std::u32string_view marks) {
        return marks.find(c) != std::u32string_view::npos;
    };
    if (in(OpeningMarks))
        return ReadingClass::Opening;
    if (in(ClosingMarks))
        return ReadingClass::Closing;
    if (in(MiddleMarks))
        return ReadingClass::Middle;
    if (in(InseparableMarks))
        return ReadingClass::Inseparable;
    if (in(Spaces))
        return ReadingClass::Space;
    // Letters, digits and the punctuation of Western text (with accents and tone marks:
    // pinyin stays one word), and Greek and Cyrillic: words of their own.
    if (c < 0x2E80 && !(c >= 0x2000 && c < 0x2070) && !(c >= 0x2190 && c < 0x2C00))
        return ReadingClass::Latin;
    return ReadingClass::Ideograph;
}

namespace {
// A character that belongs to the one before it: a combining mark, a variation selector,
// the joiner of an emoji sequence, a skin tone. (What follows a joiner belongs to it too.)
bool extendsPrevious(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0100 && c <= 0xE01EF);
}

char32_t codePointAt(const QString& text, int i, int* length) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *length = 1;
    return c.unicode();
}

// The paragraph cut into units: a unit each for hanzi and punctuation, a unit for a word,
// a run of spaces, a run of one dash or ellipsis.
std::vector<SetUnit> unitsOf(const QString& text) {
    std::vector<SetUnit> units;
    char32_t previous = 0;
    for (int i = 0; i < text.size();) {
        int length = 0;
        const char32_t c = codePointAt(text, i, &length);
        const ReadingClass kind = ClassOf(c);
        const bool joins =
            !units.empty() && (extendsPrevious(c) || previous == 0x200D ||
                               (kind == units.back().kind &&
                                (kind == ReadingClass::Latin || kind == ReadingClass::Space ||
                                 (kind == ReadingClass::Inseparable && c == previous))));
        if (joins)
            units.back().end = i + length;
        else
            units.push_back({i, i + length, 0, 0, 0, kind, false});
        previous = c;
        i += length;
    }
    return units;
}

bool isFullWidthPunctuation(const SetUnit& unit, qreal em) {
    return (unit.kind == ReadingClass::Opening || unit.kind == ReadingClass::Closing) &&
           unit.advance > 0.9 * em;
}

void compressHalf(SetUnit& unit, qreal em) {
    unit.advance -= em / 2;
    if (unit.kind == ReadingClass::Opening)
        unit.drawOffset -= em / 2; // its blank half is the left one
    unit.compressed = true;
}

// 标点挤压: of two full-width punctuation marks side by side, the blank halves between
// their inks shrink to half an em.
void compressAdjacentPunctuation(std::vector<SetUnit>& units, qreal em) {
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        SetUnit& a = units[i];
        SetUnit& b = units[i + 1];
        if (!isFullWidthPunctuation(a, em) || !isFullWidthPunctuation(b, em))
            continue;
        if (a.kind == ReadingClass::Closing && !a.compressed)
            compressHalf(a, em);
        else if (a.kind == ReadingClass::Opening && b.kind == ReadingClass::Opening)
            compressHalf(b, em);
    }
}

// The quarter em the layout puts between hanzi and a Latin word that touch.
qreal gapBefore(const std::vector<SetUnit>& units, size_t i, qreal em) {
    if (i == 0)
        return 0;
    const SetUnit& a = units[i - 1];
    const SetUnit& b = units[i];
    const bool mixed = (a.kind == ReadingClass::Ideograph && b.kind == ReadingClass::Latin) ||
                       (a.kind == ReadingClass::Latin && b.kind == ReadingClass::Ideograph);
    return mixed ? em / 4 : 0;
}

// Whether a line may end before unit i. Spaces at the break are dropped, so the rules look
// past them: no closing mark starts the next line and no opening one ends this line, with or
// without a space between.
bool canBreakBefore(const std::vector<SetUnit>& units, size_t i) {
    if (i == 0 || i >= units.size())
        return true;
    size_t next = i;
    while (next < units.size() && units[next].kind == ReadingClass::Space)
        ++next;
    if (next < units.size() &&
        (units[next].kind == ReadingClass::Closing || units[next].kind == ReadingClass::Middle))
        return false; // 避头
    size_t before = i;
    while (before > 0 && units[before - 1].kind == ReadingClass::Space)
        --before;
    if (before > 0 && units[before - 1].kind == ReadingClass::Opening)
        return false; // 避尾
    if (units[i - 1].kind == ReadingClass::Space || units[i].kind == ReadingClass::Space)
        return true;
    return !(units[i - 1].kind == ReadingClass::Latin && units[i].kind == ReadingClass::Latin);
}

class ParagraphSetter {
public:
    ParagraphSetter(const QString& text, const ReadingMeasure& measure)
        : m_text(text)
        , m_measure(measure)
        , m_units(unitsOf(text)) {
        for (SetUnit& unit : m_units)
            unit.advance = advanceOf(unit.begin, unit.end);
        compressAdjacentPunctuation(m_units, measure.em);
    }

    std::vector<SetLine> lines() {
        std::vector<SetLine> lines;
        size_t start = 0;
        while (start < m_units.size()) {
            if (!lines.empty())
                while (start < m_units.size() && m_units[start].kind == ReadingClass::Space)
                    ++start;
            if (start == m_units.size())
                break;
            const size_t end = lineEnd(start);
            lines.push_back(lineOf(start, end, end == m_units.size()));
            start = end;
        }
        if (lines.empty())
            lines.push_back({{}, true, false});
        lines.back().lastOfParagraph = true;
        return lines;
    }

private:
    qreal em() const { return m_measure.em; }

    // An opening bracket that starts a line is set half width.
    void setLineStart(size_t start) {
        SetUnit& first = m_units[start];
        if (isFullWidthPunctuation(first, em()) && first.kind == ReadingClass::Opening &&
            !first.compressed)
            compressHalf(first, em());
    }

    // The unit after the last of the line that starts at `start`.
    size_t lineEnd(size_t start) {
        setLineStart(start);
        qreal x = 0;
        size_t next = start;
        for (; next < m_units.size(); ++next) {
            const qreal width =
                (next > start ? gapBefore(m_units, next, em()) : 0) + m_units[next].advance;
            if (x + width > m_measure.lineWidth + 0.01)
                break;
            x += width;
        }
        if (next == m_units.size())
            return next;
        if (next == start)
            return splitUnitToFit(start, m_measure.lineWidth);
        // A word that no line can hold (an address, say) starts where it stands and fills
        // this line, rather than leaving a gap before it.
        const SetUnit& blocked = m_units[next];
        const qreal room = m_measure.lineWidth - x - gapBefore(m_units, next, em());
        if (blocked.kind == ReadingClass::Latin && blocked.advance > m_measure.lineWidth &&
            room >= 2 * em() && canBreakBefore(m_units, next))
            return splitUnitToFit(next, room);
        if (canBreakBefore(m_units, next))
            return next;
        if (const size_t pushedIn = pushIn(next, x); pushedIn > 0)
            return pushedIn;
        for (size_t end = next - 1; end > start; --end)
            if (canBreakBefore(m_units, end))
                return end; // 推出: the line gives units to the next one
        // One word and its closing mark, wider together than the line: the mark stays,
        // compressed, and the line is squeezed by up to half an em.
        if (const size_t squeezed = pushIn(next, x - em() / 2); squeezed > 0)
            return squeezed;
        return next; // nowhere to break by the rules: break where the line is full
    }

    // 挤进: a closing mark that would start the next line stays on this one when
    // compressing it by half an em makes room. Returns the line's end, or 0.
    size_t pushIn(size_t next, qreal x) {
        SetUnit& unit = m_units[next];
        if (unit.kind != ReadingClass::Closing || !isFullWidthPunctuation(unit, em()) ||
            unit.compressed)
            return 0;
        if (x + unit.advance - em() / 2 > m_measure.lineWidth + 0.01)
            return 0;
        if (!canBreakBefore(m_units, next + 1))
            return 0;
        compressHalf(unit, em());
        return next + 1;
    }

    // A unit wider than the whole line (a long word, a URL, a long run of dashes) is cut
    // after as many of its characters as fit into `room`. The part on this line becomes a unit a
    // character, with no break between them, so that the line is justified like any other;
    // the rest is a unit of its own. Returns the end of this line.
    size_t splitUnitToFit(size_t start, qreal room) {
        const SetUnit unit = m_units[start];
        std::vector<SetUnit> head;
        qreal width = 0;
        int cut = unit.begin;
        while (cut < unit.end) {
            const SetUnit character = characterAt(unit, cut);
            if (!head.empty() && width + character.advance > room)
                break;
            head.push_back(character);
            width += character.advance;
            cut = character.end;
        }
        if (cut < unit.end) {
            // What is left of the unit, measured by difference: the rest of a word of
            // thousands of letters is never measured again line by line.
            SetUnit rest = unit;
            rest.begin = cut;
            rest.advance = std::max<qreal>(0, unit.advance - width);
            head.push_back(rest);
        }
        const auto at = m_units.erase(m_units.begin() + static_cast<std::ptrdiff_t>(start));
        m_units.insert(at, head.begin(), head.end());
        return start + head.size() - (cut < unit.end ? 1 : 0);
    }

    // The units' advances with the gaps between them.
    qreal naturalWidth(const std::vector<SetUnit>& units) const {
        qreal width = 0;
        for (size_t i = 0; i < units.size(); ++i)
            width += gapBefore(units, i, em()) + units[i].advance;
        return width;
    }

    // The unit as a unit a character, side by side as one.
    std::vector<SetUnit> charactersOf(const SetUnit& unit) const {
        std::vector<SetUnit> characters;
        for (int i = unit.begin; i < unit.end; i = characters.back().end)
            characters.push_back(characterAt(unit, i));
        return characters;
    }

    // The character of the unit at `begin` (with its marks and joiners) as a unit of its own.
    SetUnit characterAt(const SetUnit& unit, int begin) const {
        SetUnit character = unit;
        character.begin = begin;
        character.end = nextCharacterEnd(begin, unit.end);
        character.advance = advanceOf(character.begin, character.end);
        return character;
    }

    // Where the character at i ends, with the marks and joiners that belong to it.
    int nextCharacterEnd(int i, int limit) const {
        int length = 0;
        codePointAt(m_text, i, &length);
        int after = i + length;
        while (after < limit && extendsPrevious(codePointAt(m_text, after, &length)))
            after += length;
        return after;
    }

    // A run's advance: measured whole (with its kerning) up to LongRun characters, else as
    // the sum of its characters', so that a word of any length costs one look-up a letter.
    qreal advanceOf(int begin, int end) const {
        constexpr int LongRun = 64;
        if (end - begin <= LongRun)
            return m_measure.advance(QStringView(m_text).mid(begin, end - begin));
        qreal sum = 0;
        for (int i = begin; i < end;) {
            const int after = nextCharacterEnd(i, end);
            sum += m_measure.advance(QStringView(m_text).mid(i, after - i));
            i = after;
        }
        return sum;
    }

    SetLine lineOf(size_t start, size_t end, bool last) const {
        size_t visibleEnd = end;
        while (visibleEnd > start + 1 && m_units[visibleEnd - 1].kind == ReadingClass::Space)
            --visibleEnd; // spaces at a line's end take no room
        SetLine line;
        line.units.assign(m_units.begin() + static_cast<std::ptrdiff_t>(start),
                          m_units.begin() + static_cast<std::ptrdiff_t>(visibleEnd));
        // Justified, or squeezed where a closing mark was kept in a full line. A line of a
        // word or two (a long word alone, a word and its mark) is spread between the words'
        // letters too, not only between the units.
        const bool overfull = naturalWidth(line.units) > m_measure.lineWidth + 0.01;
        const bool stretch = (!last && m_measure.justify) || overfull;
        if (stretch && line.units.size() < 4) {
            std::vector<SetUnit> letters;
            for (const SetUnit& unit : line.units) {
                const std::vector<SetUnit> parts =
                    unit.kind == ReadingClass::Latin ? charactersOf(unit) : std::vector{unit};
                letters.insert(letters.end(), parts.begin(), parts.end());
            }
            line.units = std::move(letters);
        }
        std::vector<qreal> gaps(line.units.size(), 0);
        for (size_t i = 0; i < line.units.size(); ++i)
            gaps[i] = gapBefore(line.units, i, em());
        line.justified = stretch && line.units.size() > 1;
        const qreal spread = line.justified ? (m_measure.lineWidth - naturalWidth(line.units)) /
                                                  qreal(line.units.size() - 1)
                                            : 0;
        qreal x = 0;
        for (size_t i = 0; i < line.units.size(); ++i) {
            x += gaps[i] + (i > 0 ? spread : 0);
            line.units[i].x = x;
            x += line.units[i].advance;
        }
        return line;
    }

    const QString& m_text;
    const ReadingMeasure& m_measure;
    std::vector<SetUnit> m_units;
};
} // namespace

std::vector<SetLine> SetParagraph(const QString& paragraph, const ReadingMeasure& measure) {
    return ParagraphSetter(paragraph, measure).lines();
}

ReadingViolations CheckSetting(const QString& paragraph, const std::vector<SetLine>& lines,
                               qreal lineWidth, qreal tolerance) {
    ReadingViolations found;
    for (size_t i = 0; i < lines.size(); ++i) {
        const SetLine& line = lines[i];
        if (line.units.empty())
            continue;
        const SetUnit& first = line.units.front();
        const SetUnit& last = line.units.back();
        if (i > 0 && (first.kind == ReadingClass::Closing || first.kind == ReadingClass::Middle))
            ++found.closingAtLineStart;
        if (!line.lastOfParagraph && last.kind == ReadingClass::Opening)
            ++found.openingAtLineEnd;
        if (!line.lastOfParagraph && i + 1 < lines.size() && !lines[i + 1].units.empty()) {
            const int cut = lines[i + 1].units.front().begin;
            if (cut > 0 && cut == last.end &&
                ClassOf(paragraph.at(cut).unicode()) == ReadingClass::Inseparable &&
                paragraph.at(cut) == paragraph.at(cut - 1))
                ++found.splitInseparables;
        }
        if (!line.lastOfParagraph && std::abs(line.right() - lineWidth) > tolerance)
            ++found.unjustifiedLines;
    }
    return found;
}
