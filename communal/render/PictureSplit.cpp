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
