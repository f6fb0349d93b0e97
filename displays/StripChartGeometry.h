#pragma once
// The strip chart's geometry as plain numbers: the plot box for a drawing area,
// the axes, ticks and axis labels of a layout, and everything one sample draws
// (its column, the erase box ahead of it, the grid, the sample's line and the
// time mark). Coordinates are pixels of the drawing area, y growing downwards.
// Boxes are inclusive of both corners; lines include both end points.

#include <QLine>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvane {

struct PlotBox {
    int left = 40;      // x of the first sample column
    int base = 0;       // y of the baseline (the axis minimum)
    int width = 0;      // number of sample columns, a multiple of 30
    int height = 0;     // pixels from the baseline up to the axis maximum
    int areaHeight = 0; // height of the whole drawing area
};

// The plot box for a drawing area of `area` pixels.
PlotBox plotBox(const QSize &area);
// The smallest drawing area that still gives a plot of 30 columns and a usable height.
QSize smallestChartArea();

// The white plot area, filled at every layout.
QRect plotArea(const PlotBox &box);
// The two axes, drawn two pixels wide.
QLine yAxis(const PlotBox &box);
QLine xAxis(const PlotBox &box);
// Nine short ticks at the eighths, then five longer ones at the quarters.
QList<QLine> axisTicks(const PlotBox &box);

// The picture pattern of the axis labels and of a Y end set by command.
QString axisPattern(int decimalPlaces);

struct AxisLabel {
    QString text;
    QPointF topLeft;
};
// The five labels from the minimum to the maximum, each centred at x 18 on its
// long tick, or ending at the edge of the labels' room when it is too wide for
// that. `textSize` measures a text in the font it is printed in.
QList<AxisLabel> axisLabels(const PlotBox &box, double yMin, float yMax, int decimalPlaces,
                            const std::function<QSizeF(const QString &)> &textSize);
// The texts of those labels.
QStringList axisLabelTexts(double yMin, float yMax, int decimalPlaces);
// Pixels from the area's left side to the right end of the labels' room, left
// of the ticks: the labels' font must fit their texts into it.
int axisLabelRoom(const PlotBox &box);

// The column after `pointIndex`, back to 0 after the last one.
int nextPointIndex(int pointIndex, const PlotBox &box);
// x of a column.
int columnX(const PlotBox &box, int pointIndex);
// Cleared ahead of the sample at x: that column and the five to its right, from
// 5 pixels above the top down to 3 pixels below the baseline.
QRect eraseBox(const PlotBox &box, int x);
// The dotted quarter lines across the whole plot.
QList<QLine> gridLines(const PlotBox &box);

// Pixels above the baseline for a value text. Values above the axis (and "OL")
// stand 5 pixels above the top, values below it (and "-OL") 3 pixels below the
// baseline. An axis whose two ends are equal puts its one value on the baseline.
int sampleHeight(const PlotBox &box, const QString &value, double yMin, float yMax);

struct TimeMark {
    enum class Kind { None, Short, Long };
    Kind kind = Kind::None;
    QLine line;            // solid for Short, dotted for Long
    bool labelled = false; // Long marks carry the time of day under the axis
};
// The mark of a column: a short solid one every 30 columns, a long dotted one
// every 60 (column 0 included).
TimeMark timeMark(const PlotBox &box, int pointIndex);
// Where the time label of the column at x goes, `halfWidth` being half its text
// width: the box cleared for it (down to the bottom of the area) and its top left.
QRect timeLabelBox(const PlotBox &box, int x, int halfWidth);
// The first eight characters of the time box: hours, minutes and seconds.
QString timeLabelText(const QString &timeBox);

// What the chart keeps between two samples.
struct ChartCursor {
    int pointIndex = -1; // column of the last sample; -1 after a layout
    int prevX = 0;       // x of the last sample's point; 0: no previous point
    int prevY = 0;
};

// Everything one sample draws, in this order.
struct SampleDrawing {
    int pointIndex = 0;
    int x = 0;
    QRect erase;
    QList<QLine> grid;
    std::optional<QLine> sample; // none under "NO COM" and for the first DOT point
    TimeMark mark;
    ChartCursor next;
};
SampleDrawing sampleDrawing(const PlotBox &box, const ChartCursor &cursor, const QString &value, double yMin,
                            float yMax, bool barMode, bool noCom);

} // namespace quorvane
