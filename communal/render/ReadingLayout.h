#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// Chinese text set the way a book designer sets it (the W3C's "Requirements for Chinese
// Text Layout", clreq), for pictures read on a phone:
//  - every line of a paragraph but its last is justified to the measure;
//  - no closing punctuation starts a line and no opening punctuation ends one (避头尾):
//    the line takes the punctuation in by compressing it (挤进) when half an em makes room,
//    else gives a character to the next line (推出);
//  - adjacent full-width punctuation is compressed (标点挤压): "。」", "，“", "）。" take
//    one and a half ems, and an opening bracket at a line's start half an em;
//  - a quarter em between hanzi and Latin letters or digits, added by the layout alone;
//  - "……" and "——" never split; Latin words break only where a line cannot hold them.
// The setter knows characters and advances only: what draws them is the caller's.

// How a character takes part in the rules.
enum class ReadingClass {
    Ideograph, // hanzi, kana, full-width letters: a break may fall on either side
    Opening,   // （《「“ ...: full width, ink in its right half; never ends a line
    Closing, // ）》」” 、，。：；！？ ...: full width, ink in its left half; never starts one
    Middle,      // · ・: never starts a line
    Inseparable, // … —: a run of them is one unit
    Space,       // a space between words: a break, dropped at a line's end
    Latin,       // letters, digits, Western punctuation: runs of them are words
};
ReadingClass ClassOf(char32_t c);

// One unit of a line: characters [begin, end) of the paragraph, drawn with their pen at x
// (from the line's start), taking `advance` of the line. A compressed opening bracket is
// drawn half an em left of its place (drawOffset), so that its ink stays where it was.
struct SetUnit {
    int begin = 0;
    int end = 0;
    qreal x = 0;
    qreal advance = 0;
    qreal drawOffset = 0;
    ReadingClass kind = ReadingClass::Ideograph;
    bool compressed = false; // half an em of its blank side taken away
};

struct SetLine {
    std::vector<SetUnit> units;
    bool lastOfParagraph = false;
    bool justified = false;
    // Where the last unit ends: the measure for a justified line.
    qreal right() const { return units.empty() ? 0 : units.back().x + units.back().advance; }
};

struct ReadingMeasure {
    qreal em = 0;        // the font's size: what full-width punctuation takes
    qreal lineWidth = 0; // the measure
    // The advance of a run of characters drawn together (one unit).
    std::function<qreal(QStringView)> advance;
    bool justify = true; // a title is set ragged
};

// Sets one paragraph (no line breaks in it) into lines. An empty paragraph is one empty
// line.
std::vector<SetLine> SetParagraph(const QString& paragraph, const ReadingMeasure& measure);

// Where a setting breaks the rules, counted for the tests.
struct ReadingViolations {
    int closingAtLineStart = 0;
    int openingAtLineEnd = 0;
    int splitInseparables = 0;
    int unjustifiedLines = 0; // a line that is not its paragraph's last and ends short
};
ReadingViolations CheckSetting(const QString& paragraph, const std::vector<SetLine>& lines,
                               qreal lineWidth, qreal tolerance = 1);
