#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <vector>

// What playing one metafile may cost, kept apart from the drawing: the pixels its drawing
// touches and the work the rasteriser does for them, bounded by
// PictureLimits::MaxMetafileDrawnPixels, and the brush patterns it keeps, bounded like one
// picture's pixels by PictureLimits::MaxPixels. Each charge throws TovexError
// "Picture is too large (...)" once the budget is used up, so that a hostile file is
// refused in well under a second instead of being drawn.
class MetafileBudget {
public:
    // The budget of drawing onto a picture of this size (device pixels).
    explicit MetafileBudget(QSize picture);

    void charge(qint64 pixels);
    // The picture's part of an area in device pixels, plus one: what drawing it costs.
    qint64 visibleArea(const QRectF& deviceArea) const;
    // A fill touches its visible bounds, and the rasteriser sorts the edges on each row.
    void chargeFill(const std::vector<QPolygonF>& outlines, const QRectF& bounds);
    // A stroke along mapped (device pixels) with a pen penPixels wide (0: one pixel).
    void chargeStroke(const QPolygonF& mapped, bool closed, double penPixels);
    // A brush pattern that is kept as long as its brush.
    void keepPattern(const QImage& pattern);

private:
    double scanWork(const std::vector<QPolygonF>& outlines, bool closed, double inflate,
                    int perEdge) const;

    QRect m_picture;
    qint64 m_drawnPixels = 0;
    qint64 m_patternPixels = 0;
};
