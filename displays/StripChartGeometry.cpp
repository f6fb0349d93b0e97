/*
 * Computes the strip chart's pixel geometry as functions of a PlotBox, which plotBox derives from
 * the drawing area's size at each layout. Ticks, quarter lines and short time marks take their
 * rows from rowAt, so they line up with one another. sampleDrawing is the step for each sample: it
 * moves the caller's ChartCursor on by one column, wrapping at the plot width, and returns the
 * cursor to keep for the next sample along with everything that sample draws.
 */
#include "displays/StripChartGeometry.h"

#include "common/NumberText.h"
#include "common/PatternFormat.h"
#include "meter/ReadingText.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

constexpr int PlotLeft = 40;
constexpr int TimeMarkEvery = 30;

// A fraction of the plot height in whole pixels. The product is taken first, so
// the eighths and quarters fall on the same rows as the ticks.
int heightPart(const PlotBox &box, int numerator, int denominator)
{
    // With a height of 100, 3/8 gives lround(300 / 8.0) = lround(37.5) = 38, with only one
    // rounding step.
    return int(std::lround(double(numerator * box.height) / denominator));
}

int rowAt(const PlotBox &box, int numerator, int denominator)
{
    return box.base - heightPart(box, numerator, denominator);
}

} // namespace

PlotBox plotBox(const QSize &area)
{
    PlotBox box;
    box.left = PlotLeft;
    box.base = area.height() - 27;
    const int across = area.width() - PlotLeft;
    // Rounds the columns down to a multiple of 30: an area 405 wide leaves 365 across, giving a
    // width of 360.
    box.width = across - across % TimeMarkEvery;
    // The top of the plot is at base - height = 13, which leaves 27 pixels below the baseline for
    // the x axis and the time labels.
    box.height = area.height() - 40;
    box.areaHeight = area.height();
    return box;
}

QSize smallestChartArea()
{
    // Two time marks across and a plot high enough for its eighths to differ.
    return {PlotLeft + 2 * TimeMarkEvery + 8, 40 + 40};
}

QRect plotArea(const PlotBox &box)
{
    return QRect(QPoint(box.left, box.base - box.height), QPoint(box.left + box.width, box.base));
}

QLine yAxis(const PlotBox &box)
{
    return {box.left - 2, box.base + 5, box.left - 2, box.base - box.height};
}

QLine xAxis(const PlotBox &box)
{
    return {box.left - 2, box.base + 6, box.left + box.width + 2, box.base + 6};
}

QList<QLine> axisTicks(const PlotBox &box)
{
    QList<QLine> ticks;
    for (int i = 0; i <= 8; ++i) {
        const int y = rowAt(box, i, 8);
        ticks << QLine(box.left - 2, y, box.left - 7, y);
    }
    // The quarter ticks are added after the short ones and reach 8 pixels out, so they lie over
    // the short ticks at the same rows.
    for (int i = 0; i <= 8; i += 2) {
        const int y = rowAt(box, i, 8);
        ticks << QLine(box.left - 2, y, box.left - 10, y);
    }
    return ticks;
}

QString axisPattern(int decimalPlaces)
{
    // Any count other than 1, 2 or 3 uses the whole-number pattern.
    switch (decimalPlaces) {
    case 1:
        return QStringLiteral("##0.#;\\-##0.#");
    case 2:
        return QStringLiteral("#0.##;\\-#0.##");
    case 3:
        return QStringLiteral("0.###;\\-0.###");
    default:
        return QStringLiteral("###0;\\-###0");
    }
}

QList<AxisLabel> axisLabels(const PlotBox &box, double yMin, float yMax, int decimalPlaces,
                            const std::function<QSizeF(const QString &)> &textSize)
{
    const QStringList texts = axisLabelTexts(yMin, yMax, decimalPlaces);
    const double room = axisLabelRoom(box);
    QList<AxisLabel> labels;
    for (int i = 0; i <= 4; ++i) {
        const QSizeF size = textSize(texts[i]);
        // Centred on x 18 while that keeps it clear of the ticks; a wider text
        // ends where the room does.
        const double left = std::min(box.left - 22 - size.width() / 2, room - size.width());
        labels << AxisLabel{texts[i],
                            QPointF(left, box.base - size.height() / 2 - double(i * box.height) / 4)};
    }
    return labels;
}

QStringList axisLabelTexts(double yMin, float yMax, int decimalPlaces)
{
    const QString pattern = axisPattern(decimalPlaces);
    QStringList texts;
    for (int i = 0; i <= 4; ++i)
        texts << formatPattern(yMin + (double(yMax) - yMin) * i / 4, pattern);
    return texts;
}

int axisLabelRoom(const PlotBox &box)
{
    // Two pixels clear of the long ticks.
    return box.left - 12;
}

int nextPointIndex(int pointIndex, const PlotBox &box)
{
    const int next = pointIndex + 1;
    // With a width of 360, column 359 is followed by column 0; the -1 cursor left by a layout also
    // leads to column 0.
    return next >= box.width ? 0 : next;
}

int columnX(const PlotBox &box, int pointIndex)
{
    return box.left + pointIndex;
}

QRect eraseBox(const PlotBox &box, int x)
{
    return QRect(QPoint(x, box.base - box.height - 5), QPoint(x + 5, box.base + 3));
}

QList<QLine> gridLines(const PlotBox &box)
{
    QList<QLine> lines;
    for (int quarter = 1; quarter <= 3; ++quarter) {
        const int y = rowAt(box, quarter, 4);
        lines << QLine(box.left, y, box.left + box.width, y);
    }
    return lines;
}

int sampleHeight(const PlotBox &box, const QString &value, double yMin, float yMax)
{
    const double v = numericValue(value);
    const ReadingState state = ReadingText::shownValue(value).state;
    // The overload tests come before the span test, so an off-axis value is pinned to an edge even
    // when both ends of the axis are equal.
    if (float(v) > yMax || state == ReadingState::OverloadHigh)
        return box.height + 5;
    if (v < yMin || state == ReadingState::OverloadLow)
        return -3;
    const double span = double(yMax) - yMin;
    if (span <= 0)
        return 0;
    // With a height of 100, an axis from 0 to 2 and a value of 0.5, the result is lround(100 * 0.5
    // / 2) = 25.
    return int(std::lround(box.height * (v - yMin) / span));
}

TimeMark timeMark(const PlotBox &box, int pointIndex)
{
    TimeMark mark;
    // Column -1 and any column that is not a multiple of 30 get no mark.
    if (pointIndex < 0 || pointIndex % TimeMarkEvery != 0)
        return mark;
    const int x = columnX(box, pointIndex);
    // Column 30 gets a short mark between the 3/8 and 5/8 rows; columns 0, 60 and 120 get long
    // marks that span the whole plot.
    if (pointIndex % (2 * TimeMarkEvery) != 0) {
        mark.kind = TimeMark::Kind::Short;
        mark.line = QLine(x, rowAt(box, 3, 8), x, rowAt(box, 5, 8));
    } else {
        mark.kind = TimeMark::Kind::Long;
        mark.line = QLine(x, box.base, x, box.base - box.height);
        mark.labelled = true;
    }
    return mark;
}

QRect timeLabelBox(const PlotBox &box, int x, int halfWidth)
{
    return QRect(QPoint(x - halfWidth, box.base + 10), QPoint(x + halfWidth, box.areaHeight));
}

QString timeLabelText(const QString &timeBox)
{
    return timeBox.left(8);
}

SampleDrawing sampleDrawing(const PlotBox &box, const ChartCursor &cursor, const QString &value, double yMin,
                            float yMax, bool barMode, bool noCom)
{
    SampleDrawing d;
    d.pointIndex = nextPointIndex(cursor.pointIndex, box);
    d.x = columnX(box, d.pointIndex);
    d.erase = eraseBox(box, d.x);
    d.grid = gridLines(box);
    const int y = box.base - sampleHeight(box, value, yMin, yMax);
    if (!noCom) {
        if (barMode)
            d.sample = QLine(d.x, box.base, d.x, y);
        else if (cursor.prevX != 0 && d.pointIndex != 0)
            d.sample = QLine(cursor.prevX, cursor.prevY, d.x, y);
    }
    d.mark = timeMark(box, d.pointIndex);
    // The point's y is kept even when no line was drawn, so the next DOT sample can join on to it.
    d.next = {d.pointIndex, d.x, y};
    return d;
}

} // namespace quorvane
