#pragma once

#include <QColor>
#include <QString>

class QImage;

// A run of display lines shown as a picture of its own, as the whole picture shows the
// whole text: the top margin, the lines, then the bottom band; and what to write small at
// the band's right end ("2/5"), if anything.
struct PicturePiece {
    int firstLine = 0;
    int lineCount = 0;
    QString label;
    // Device pixels: a shorter piece is filled up to this height with the background below
    // its bottom band (a card of a fixed shape).
    int minHeight = 0;
};

// A text set in display lines and painted band by band, so that a tall picture never
// exists whole in memory: the text box's picture (TextPicture) and the reading style's
// (ReadingPicture). Cutting into pieces, numbering and the encoders work on this alone.
// Sizes and rows are device pixels.
class LinedPicture {
public:
    virtual ~LinedPicture() = default;

    virtual int displayLines() const = 0;
    virtual int width() const = 0;
    // The piece with its margins, at least its minHeight.
    virtual int heightOf(const PicturePiece& piece) const = 0;
    // Whether the display line is the last of its paragraph.
    virtual bool endsParagraph(int line) const = 0;
    // The display line where the text's last `count` paragraphs start (an empty line after
    // a final break is no paragraph).
    virtual int firstLineOfLastParagraphs(int count) const = 0;
    // The characters that no installed face draws (at most ten): they show as boxes.
    virtual QString undrawableCharacters() const = 0;
    virtual QColor backgroundColor() const = 0;

    // What a band holds before it is painted.
    enum class BandStart {
        Anything,   // paintBand fills it with the background first
        Background, // every pixel has the background colour already
    };
    // Paints the rows top .. top + band.height() - 1 of the piece into band
    // (Format_RGB32, as wide as the picture). Where the piece is cut from the text, nothing
    // of the lines beyond the cut shows.
    virtual void paintBand(QImage& band, int top, const PicturePiece& piece,
                           BandStart start = BandStart::Anything) const = 0;

    PicturePiece whole() const { return {0, displayLines(), {}}; }
    int height() const { return heightOf(whole()); }

protected:
    LinedPicture() = default;
    LinedPicture(const LinedPicture&) = default;
    LinedPicture& operator=(const LinedPicture&) = default;
};
