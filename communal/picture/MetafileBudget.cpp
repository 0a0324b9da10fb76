#include "communal/picture/MetafileBudget.h"

#include "communal/picture/PictureLimits.h"

#include "communal/TovexError.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Steps of the rasteriser's edge sorting that cost as much as drawing one pixel.
constexpr double ScanWorkPerPixel = 4;
} // namespace

MetafileBudget::MetafileBudget(QSize picture)
    : m_picture(QPoint(0, 0), picture) {}

void MetafileBudget::charge(qint64 pixels) {
    m_drawnPixels += qMax<qint64>(pixels, 0);
    if (m_drawnPixels > PictureLimits::MaxMetafileDrawnPixels)
        throw TovexError(QStringLiteral("Picture is too large (the metafile draws more than "
                                        "%1 pixels)")
                             .arg(PictureLimits::MaxMetafileDrawnPixels));
}

qint64 MetafileBudget::visibleArea(const QRectF& deviceArea) const {
    const QRectF visible = deviceArea.normalized().intersected(QRectF(m_picture));
    return 1 + qint64(std::ceil(visible.width()) * std::ceil(visible.height()));
}

// The rasteriser keeps the edges that cross a row in order, and a row crossed by n edges
// costs it about n * n: the sum of that over the picture's rows, for edges that reach
// inflate beyond their ends, each counted perEdge times.
double MetafileBudget::scanWork(const std::vector<QPolygonF>& outlines, bool closed, double inflate,
                                int perEdge) const {
    std::vector<std::pair<int, int>> events; // row, change of the edges crossing it
    const double lastRow = m_picture.height() - 1;
    for (const QPolygonF& outline : outlines) {
        const qsizetype edges = closed ? outline.size() : outline.size() - 1;
        for (qsizetype i = 0; i < edges; ++i) {
            const QPointF a = outline[i];
            const QPointF b = outline[(i + 1) % outline.size()];
            const double top = qMax(0.0, std::floor(qMin(a.y(), b.y()) - inflate));
            const double bottom = qMin(lastRow, std::ceil(qMax(a.y(), b.y()) + inflate));
            if (top > bottom)
                continue;
            events.emplace_back(int(top), perEdge);
            events.emplace_back(int(bottom) + 1, -perEdge);
        }
    }
    std::sort(events.begin(), events.end());
    double work = 0;
    double crossing = 0;
    int row = 0;
    for (const auto& [at, change] : events) {
        work += crossing * crossing * (at - row);
        row = at;
        crossing += change;
    }
    return work;
}

// A fill touches its visible bounds, and the rasteriser sorts the edges on each row.
void MetafileBudget::chargeFill(const std::vector<QPolygonF>& outlines, const QRectF& bounds) {
    const double work = scanWork(outlines, true, 0, 1) / ScanWorkPerPixel;
    charge(visibleArea(bounds) +
           qint64(qMin(work, double(PictureLimits::MaxMetafileDrawnPixels) + 1)));
}

// A stroke covers about its length times its width on each segment, and no more than the
// visible part of the segment's bounds. A wide pen's stroke is then filled as an outline
// with two long edges per segment.
void MetafileBudget::chargeStroke(const QPolygonF& mapped, bool closed, double penPixels) {
    if (mapped.isEmpty())
        return;
    const double width = penPixels + 1;
    const qsizetype segments = closed ? mapped.size() : mapped.size() - 1;
    for (qsizetype i = 0; i < segments; ++i) {
        const QPointF a = mapped[i];
        const QPointF b = mapped[(i + 1) % mapped.size()];
        const QRectF bounds = QRectF(a, b).normalized().adjusted(-width, -width, width, width);
        const QRectF visible = bounds.intersected(QRectF(m_picture));
        if (visible.isEmpty()) {
            charge(1);
            continue;
        }
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        const double visibleLength = qMin(length, std::hypot(visible.width(), visible.height()));
        charge(qMin(visibleArea(visible), 1 + qint64((visibleLength + width) * width)));
    }
    if (penPixels > 0) {
        const double work = scanWork({mapped}, closed, width / 2, 2) / ScanWorkPerPixel;
        charge(qint64(qMin(work, double(PictureLimits::MaxMetafileDrawnPixels) + 1)));
    }
}

void MetafileBudget::keepPattern(const QImage& pattern) {
    m_patternPixels += qint64(pattern.width()) * pattern.height();
    if (m_patternPixels > PictureLimits::MaxPixels)
        throw TovexError(QStringLiteral("Picture is too large (the metafile's brush patterns "
                                        "exceed %1 pixels)")
                             .arg(PictureLimits::MaxPixels));
}
