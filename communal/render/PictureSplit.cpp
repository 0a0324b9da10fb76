#include "communal/render/PictureSplit.h"

#include "communal/TovexError.h"
#include "communal/render/JpegWriter.h"

#include <algorithm>

namespace {
// Where the piece that starts at line `first` ends (the line after its last).
int pieceEnd(const TextPicture& picture, int first, int maxLines, int keepFrom) {
    const int total = picture.displayLines();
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
// A last piece that would hold only the kept lines (the footer) takes the end of the text
// with it: the cut before it moves up to the start of the text's last paragraph that fits
// beside them, or by as many lines as fit where no paragraph starts in reach.
void joinTextToLoneFooter(const TextPicture& picture, std::vector<PicturePiece>& pieces,
                          int maxLines, int keepFrom) {
    if (pieces.size() < 2 || pieces.back().firstLine < keepFrom)
        return;
    PicturePiece& before = pieces[pieces.size() - 2];
    PicturePiece& last = pieces.back();
    const int total = last.firstLine + last.lineCount;
    const int lowest = std::max(before.firstLine + 1, total - maxLines);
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

std::vector<PicturePiece> SplitPicture(const TextPicture& picture, int maxHeight, int keepFrom,
                                       bool numbered) {
    const int total = picture.displayLines();
    int maxLines = 0;
    while (maxLines < std::max(total, 1) && picture.heightOf({0, maxLines + 1, {}}) <= maxHeight)
        ++maxLines;
    if (maxLines == 0)
        throw TovexError(QStringLiteral("one line with the picture's margins is %1 pixels tall, "
                                        "more than the largest piece of %2")
                             .arg(picture.heightOf({0, 1, {}}))
                             .arg(maxHeight));
    std::vector<PicturePiece> pieces;
    int first = 0;
    do {
        const int end = pieceEnd(picture, first, maxLines, keepFrom);
        pieces.push_back({first, end - first, {}});
        first = end;
    } while (first < total);
    joinTextToLoneFooter(picture, pieces, maxLines, keepFrom);
    if (numbered)
        for (size_t i = 0; i < pieces.size(); ++i)
            pieces[i].label = QStringLiteral("%1/%2").arg(i + 1).arg(pieces.size());
    return pieces;
}

std::vector<PicturePiece> SplitForJpeg(const TextPicture& picture, int keepFrom) {
    if (picture.height() <= JpegMaxSide && picture.width() <= JpegMaxSide)
        return {picture.whole()};
    return SplitPicture(picture, JpegMaxSide, keepFrom, false);
}
