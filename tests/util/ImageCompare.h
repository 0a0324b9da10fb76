#pragma once

#include <QImage>
#include <QPoint>

#include <cstdlib>

// Comparing a drawn picture with its golden one while allowing what no two rasterisers
// agree on: where an edge, a curve or a glyph's antialiasing ends. A pixel matches when a
// pixel of the other picture at most one pixel away in each direction has every channel,
// alpha included, within tolerance of it; both pictures must match each other so.
struct ImageMismatch {
    int pixels = 0; // of either picture without a match
    QPoint first{-1, -1};
};

namespace ImageCompareDetail {
inline bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance &&
           std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

inline void unmatched(const QImage& a, const QImage& b, int tolerance, ImageMismatch& found) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = b.rect().contains(x + dx, y + dy) &&
                              near(a.pixel(x, y), b.pixel(x + dx, y + dy), tolerance);
            if (matched)
                continue;
            if (found.pixels++ == 0)
                found.first = QPoint(x, y);
        }
    }
}
} // namespace ImageCompareDetail

// Pictures of different sizes do not match at all.
inline ImageMismatch CompareNearby(const QImage& actual, const QImage& expected, int tolerance) {
    ImageMismatch found;
    if (actual.size() != expected.size()) {
        found.pixels = qMax(actual.width() * actual.height(), 1);
        return found;
    }
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    ImageCompareDetail::unmatched(a, e, tolerance, found);
    ImageCompareDetail::unmatched(e, a, tolerance, found);
    return found;
}
