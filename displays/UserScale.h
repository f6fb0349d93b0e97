#pragma once
// A drawing area's own coordinate system, given by the values at its left, top,
// right and bottom edges, mapped onto the area's size in pixels. Top may be the
// larger value, for a y axis that grows upwards.

#include <QLineF>
#include <QPointF>
#include <QSizeF>

namespace quorvane {

struct UserScale {
    double left = 0;
    double top = 0;
    double right = 1;
    double bottom = 1;
    QSizeF pixels;

    QPointF map(const QPointF &point) const
    {
        return {(point.x() - left) / (right - left) * pixels.width(),
                (point.y() - top) / (bottom - top) * pixels.height()};
    }
    QLineF map(const QLineF &line) const { return {map(line.p1()), map(line.p2())}; }
    // Pixels per user unit across.
    double xFactor() const { return pixels.width() / (right - left); }
};

} // namespace quorvane
