// How a text is set, measured from the layout: reading_report TEXT prints, for the box
// style (the text box's own line breaking at its width) and for the reading style, the
// figures bench/reading_compare.sh sets beside Chromium's:
//   lines of a paragraph but its last that end within a pixel of the measure,
//   closing marks at a line's start, opening marks at a line's end,
//   "……" and "——" split between lines,
//   the width of the pairs "。」" "，“" "）。" in ems where no other mark touches them (1.5
//   is clreq's; a justified line adds its share of spacing),
//   the gap between hanzi and a Latin word or number that touch, in ems (0.25 is clreq's).
// The same definitions are in reading_chromium.js, for the browser's layout.
#include "communal/Fonts.h"
#include "communal/render/MemoMetrics.h"
#include "communal/render/ReadingLayout.h"
#include "communal/render/ReadingPicture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include <cstdio>
#include <map>
#include <vector>

namespace {
// A character's box on a line: where its pen starts and how far it goes.
struct Box {
    int index = 0;
    qreal x = 0;
    qreal advance = 0;
};
using Lines = std::vector<std::vector<Box>>; // one paragraph's lines

struct Figures {
    int lines = 0;
    int flush = 0;
    int closingAtStart = 0;
    int openingAtEnd = 0;
    int splitInseparables = 0;
    std::map<QString, std::vector<qreal>> pairs;
    std::vector<qreal> gaps;
};

bool isClass(const QString& p, int i, ReadingClass kind) {
    return i >= 0 && i < p.size() && ClassOf(p.at(i).unicode()) == kind;
}

bool isPunctuation(const QString& p, int i) {
    return isClass(p, i, ReadingClass::Opening) || isClass(p, i, ReadingClass::Closing);
}

void measure(const QString& p, const Lines& lines, qreal measure, qreal em, Figures& f) {
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::vector<Box>& line = lines[l];
        if (line.empty())
            continue;
        const bool last = l + 1 == lines.size();
        if (!last) {
            ++f.lines;
            const Box& end = line.back();
            f.flush += std::abs(end.x + end.advance - measure) <= 1 ? 1 : 0;
            f.openingAtEnd += isClass(p, end.index, ReadingClass::Opening) ? 1 : 0;
            const int next = lines[l + 1].empty() ? -1 : lines[l + 1].front().index;
            f.splitInseparables += next > 0 && isClass(p, next, ReadingClass::Inseparable) &&
                                           p.at(next) == p.at(next - 1)
                                       ? 1
                                       : 0;
        }
        if (l > 0)
            f.closingAtStart += isClass(p, line.front().index, ReadingClass::Closing) ? 1 : 0;
        for (size_t b = 0; b + 1 < line.size(); ++b) {
            const Box& a = line[b];
            const Box& c = line[b + 1];
            if (c.index != a.index + 1)
                continue;
            // A pair alone: in a chain of marks each is compressed further.
            const QString pair = p.mid(a.index, 2);
            const bool alone = !isPunctuation(p, a.index - 1) && !isPunctuation(p, c.index + 1);
            if (alone && (pair == QStringLiteral("。」") || pair == QStringLiteral("，“") ||
                          pair == QStringLiteral("）。")))
                f.pairs[pair].push_back((c.x + c.advance - a.x) / em);
            const bool hanThenLatin = isClass(p, a.index, ReadingClass::Ideograph) &&
                                      isClass(p, c.index, ReadingClass::Latin) &&
                                      p.at(c.index).isLetterOrNumber();
            const bool latinThenHan = isClass(p, c.index, ReadingClass::Ideograph) &&
                                      isClass(p, a.index, ReadingClass::Latin) &&
                                      p.at(a.index).isLetterOrNumber();
            if (hanThenLatin || latinThenHan)
                f.gaps.push_back((c.x - (a.x + a.advance)) / em);
        }
    }
}

// The box: Qt's line breaking at the box's width, as the text box sets each paragraph.
Lines boxLines(const QString& paragraph, const QFont& font, qreal width) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(MemoWrapMode);
    layout.setTextOption(option);
    layout.beginLayout();
    Lines lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        std::vector<Box> boxes;
        const int end = line.textStart() + line.textLength();
        for (int i = line.textStart(); i < end; ++i) {
            if (paragraph.at(i).isLowSurrogate() || paragraph.at(i) == QLatin1Char(' '))
                continue;
            const qreal x = line.cursorToX(i);
            boxes.push_back({i, x, line.cursorToX(i + 1) - x});
        }
        lines.push_back(boxes);
    }
    layout.endLayout();
    return lines;
}

// The reading style: each unit's box, a word's as its first letter's.
Lines readingLines(const ReadingPicture& picture, int paragraph) {
    Lines lines;
    for (const ReadingPicture::Line& line : picture.lines()) {
        if (line.paragraph != paragraph)
            continue;
        std::vector<Box> boxes;
        for (const SetUnit& unit : line.set.units)
            if (unit.kind != ReadingClass::Space)
                boxes.push_back({unit.begin, unit.x, unit.advance});
        if (!boxes.empty() && line.set.units.back().end - line.set.units.back().begin > 1) {
            // A word's end: its last character's box ends where the word does.
            Box& last = boxes.back();
            last.index = line.set.units.back().end - 1;
        }
        lines.push_back(boxes);
    }
    return lines;
}

void print(const char* style, const Figures& f) {
    std::printf("%s: lines flush %d of %d; closing at start %d; opening at end %d; split "
                "dashes/ellipses %d;",
                style, f.flush, f.lines, f.closingAtStart, f.openingAtEnd, f.splitInseparables);
    for (const auto& [pair, widths] : f.pairs) {
        qreal sum = 0;
        for (const qreal w : widths)
            sum += w;
        std::printf(" %s %.2f em;", pair.toUtf8().constData(), sum / qreal(widths.size()));
    }
    std::vector<qreal> gaps = f.gaps;
    std::sort(gaps.begin(), gaps.end());
    std::printf(" hanzi-Latin gap %.2f em (median of %zu)\n",
                gaps.empty() ? 0.0 : gaps[gaps.size() / 2], gaps.size());
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: reading_report TEXT\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    ReadingSource source;
    source.text = QString::fromUtf8(file.readAll());
    const ReadingPicture reading(source);

    EnsureTahoma();
    const QFont box = DefaultTextBoxFont();
    Figures boxFigures;
    Figures readingFigures;
    for (int p = 0; p < reading.paragraphs().size(); ++p) {
        const QString& paragraph = reading.paragraphs()[p];
        measure(paragraph, boxLines(paragraph, box, MemoTextAreaWidth()), MemoTextAreaWidth(),
                QFontMetricsF(box).horizontalAdvance(QChar(0x6C49)), boxFigures);
        measure(paragraph, readingLines(reading, p), reading.geometry().lineWidth,
                reading.geometry().em, readingFigures);
    }
    print("box", boxFigures);
    print("reading", readingFigures);
    return 0;
}
