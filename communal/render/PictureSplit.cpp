#include "communal/render/PictureSplit.h"

#include "communal/TovexError.h"
#include "communal/render/JpegWriter.h"

#include <algorithm>

namespace {
// How many lines from `first` on fit into one piece (at most the lines left, at least 0).
// Lines may differ in height (a title, the space between paragraphs), so it depends on
// where the piece starts.
int linesThatFit(const LinedPicture& picture, int first, int maxHeight) {
    const int left = picture.displayLines() - first;
    int lines = 0;
    while (lines < left && picture.heightOf({first, lines + 1, {}}) <= maxHeight)
        ++lines;
    return lines;
}

[[noreturn]] void throwLineTooTall(const LinedPicture& picture, int line, int maxHeight) {
    throw TovexError(QStringLiteral("one line with the picture's margins is %1 pixels tall, "
                                    "more than the largest piece of %2")
                         .arg(picture.heightOf({line, 1, {}}))
                         .arg(maxHeight));
}

// Where the piece that starts at line `first` ends (the line after its last).
int pieceEnd(const LinedPicture& picture, int first, int maxHeight, int keepFrom) {
    const int total = picture.displayLines();
    const int maxLines = linesThatFit(picture, first, maxHeight);
    if (maxLines == 0)
        throwLineTooTall(picture, first, maxHeight);
    if (total - first <= maxLines)
        return total;
    const int limit = std::min(first + maxLines, keepFrom);
    if (limit <= first)
        throw TovexError(QStringLiteral("the footer's %1 lines do not fit into one piece")
                             .arg(total - keepFrom));
    const int lastQuarter = first + (3 * maxLines + 3) / 4;
    for (int end = limit; end >= std::max(lastQuarter, first + 1); --end)
        if (picture.endsParagraph(end - 1))
            return end;
    return limit;
}

// The first line of the longest run of lines up to the text's end that fits into one piece.
int earliestStartOfLastPiece(const LinedPicture& picture, int maxHeight) {
    const int total = picture.displayLines();
    int start = total;
    while (start > 0 && picture.heightOf({start - 1, total - start + 1, {}}) <= maxHeight)
        --start;
    return start;
}

// A last piece that would hold only the kept lines (the footer) takes the end of the text
// with it: the cut before it moves up to the start of the text's last paragraph that fits
// beside them, or by as many lines as fit where no paragraph starts in reach.
void joinTextToLoneFooter(const LinedPicture& picture, std::vector<PicturePiece>& pieces,
                          int maxHeight, int keepFrom) {
    if (pieces.size() < 2 || pieces.back().firstLine < keepFrom)
        return;
    PicturePiece& before = pieces[pieces.size() - 2];
    PicturePiece& last = pieces.back();
    const int total = last.firstLine + last.lineCount;
    const int lowest = std::max(before.firstLine + 1, earliestStartOfLastPiece(picture, maxHeight));
    if (lowest >= keepFrom)
        return; // the kept lines alone fill a piece
    int cut = lowest;
    for (int end = keepFrom - 1; end >= lowest; --end)
        if (picture.endsParagraph(end - 1)) {
            cut = end;
            break;
        }
    before.lineCount = cut - before.firstLine;
    last = {cut, total - cut, {}};
}
} // namespace

std::vector<PicturePiece> SplitPicture(const LinedPicture& picture, int maxHeight, int keepFrom,
                                       bool numbered) {
    const int total = picture.displayLines();
    if (total == 0 && picture.heightOf({0, 0, {}}) > maxHeight)
        throwLineTooTall(picture, 0, maxHeight);
    std::vector<PicturePiece> pieces;
    int first = 0;
    do {
        const int end = total == 0 ? 0 : pieceEnd(picture, first, maxHeight, keepFrom);
        pieces.push_back({first, end - first, {}});
        first = end;
    } while (first < total);
    joinTextToLoneFooter(picture, pieces, maxHeight, keepFrom);
    if (numbered)
        for (size_t i = 0; i < pieces.size(); ++i)
            pieces[i].label = QStringLiteral("%1/%2").arg(i + 1).arg(pieces.size());
    return pieces;
}

std::vector<PicturePiece> SplitForJpeg(const LinedPicture& picture, int keepFrom) {
    if (picture.height() <= JpegMaxSide && picture.width() <= JpegMaxSide)
        return {picture.whole()};
    return SplitPicture(picture, JpegMaxSide, keepFrom, false);
}
