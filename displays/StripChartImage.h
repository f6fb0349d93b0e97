#pragma once
// The strip chart's drawing, kept in an image so that it survives repaints,
// covering and minimising. A layout starts a new image; each sample then adds
// a fixed, small amount of drawing to it. Drawn without antialiasing at the
// given pixel ratio, so a logical pixel covers whole device pixels.

#include "displays/StripChartGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>

namespace quorvane {

class StripChartImage {
public:
    struct Look {
        QColor background; // the window's ground around the plot
        QColor foreground; // axes, labels and samples
        QFont font;        // axis and time labels
    };

    // Width and height of a text as this image prints it.
    static QSizeF textSize(const QFont &font, const QString &text);

    // An empty chart: ground, axes, ticks, axis labels and the white plot area.
    void layout(const QSize &area, qreal pixelRatio, const PlotBox &box, const QList<AxisLabel> &labels,
                const Look &look);
    // One sample's erase box, grid, line and time mark; `gridColor` for the grid
    // and the marks, `timeLabel` printed under a long mark.
    void drawSample(const SampleDrawing &sample, const QColor &gridColor, const QString &timeLabel);

    const QImage &image() const { return m_image; }

private:
    QImage m_image;
    PlotBox m_box;
    Look m_look;
};

} // namespace quorvane
