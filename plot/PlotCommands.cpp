/*
 * Helpers for the plot commands that set the Y limits, the X labels and the zoomed record range,
 * working on a PlotState and a ChartModel. Typed answers are turned into numbers by answerValue
 * and then bounded: a Y limit to the float range of the chart's limits, a record number to a whole
 * number within ±1e15. Setting either Y limit marks it as the user's and, while the other limit is
 * not the user's, refills that other one from the data. The zoom checks return the message to
 * show, or nothing when the value is accepted.
 */
#include "plot/PlotCommands.h"

#include "common/NumberText.h"
#include "plot/PlotFileReader.h"

namespace quorvane {

QString yLimitDefault(const ChartModel &chart, YLimit which)
{
    return which == YLimit::Min ? generalNumber(chart.yAxisMin) : numberText(chart.yAxisMax);
}

void applyYLimit(PlotState &state, ChartModel &chart, YLimit which, const QString &answer)
{
    // An empty answer keeps the axis style and the old limit, yet still marks that limit as the
    // user's.
    const bool given = !answer.isEmpty();
    if (which == YLimit::Min) {
        if (given) {
            chart.yAxisStyle = ChartModel::YAxisFixed;
            chart.yAxisMin = ChartModel::limitValue(answerValue(answer));
        }
        state.userYMin = true;
        // The other limit follows the data until the user sets it as well; e.g. a minimum of 5 on
        // values from 2 to 40 gives the range 5 to 40.
        if (!state.userYMax)
            chart.yAxisMax = chart.highest();
    } else {
        if (given) {
            chart.yAxisStyle = ChartModel::YAxisFixed;
            chart.yAxisMax = ChartModel::limitValue(answerValue(answer));
        }
        state.userYMax = true;
        if (!state.userYMin)
            chart.yAxisMin = chart.lowest();
    }
}

void applyXLabels(const PlotState &state, ChartModel &chart, XLabels which)
{
    const qint64 k = state.labelInterval;
    // There is one label per time label, at points 1, 1 + k, 1 + 2k, ...; with k = 10 they fall on
    // points 1, 11 and 21.
    for (qsizetype i = 1; i <= state.timeLabels.size(); ++i) {
        const qint64 point = 1 + k * (i - 1);
        // Without a stored record number, the first label is the offset plus 1 and each later one
        // is the point times the records per point plus the offset; e.g. point 11 with 3 records
        // per point and an offset of 0 reads 33.
        QString text;
        if (which == XLabels::Time)
            text = state.timeLabels[i - 1];
        else if (i <= state.labelRecords.size()) // records of other units left out between the points
            text = QString::number(state.labelRecords[i - 1]);
        else if (i == 1)
            text = QString::number(qint64(state.sequenceOffset) + 1);
        else
            text = QString::number(point * state.recordsPerPoint + state.sequenceOffset);
        // setLabel drops any label that falls past the chart's last point.
        chart.setLabel(int(point), text);
    }
}

qint64 recordNumber(const QString &answer)
{
    const double value = answerValue(answer);
    // Far beyond any file: keeps the arithmetic of the checks in range.
    constexpr double limit = 1e15;
    // The clamp keeps the value passed to nearestWhole near ±1e15, even for an answer such as
    // 1e30.
    return nearestWhole(std::clamp(value, -limit, limit));
}

QString zoomTitle(qint32 recordCount)
{
    return QStringLiteral("Total ") + QString::number(recordCount) + QStringLiteral(" records");
}

std::optional<QString> zoomStartProblem(qint64 start, qint32 recordCount)
{
    if (start < 0)
        return QStringLiteral("Negative number is not allowed");
    // A start equal to the total passes this check, but then no end can pass zoomEndProblem.
    if (start > recordCount)
        return QStringLiteral("start record > total records");
    return std::nullopt;
}

std::optional<QString> zoomEndProblem(qint64 start, qint64 end, qint32 recordCount, const QString &startText,
                                      const QString &endText)
{
    if (end < 0)
        return QStringLiteral("Negative number is not allowed");
    if (start >= end)
        return QStringLiteral("End record <= Start record");
    if (end > recordCount)
        return QStringLiteral("End record > total records");
    // The span counts both ends: records 100 to 3700 make 3601 points, one more than MaxPoints
    // allows.
    const qint64 n = end - start + 1;
    if (n > ChartModel::MaxPoints)
        return QStringLiteral("Starting record ") + startText + QStringLiteral(", ending record ") + endText +
               QStringLiteral(", total records ") + QString::number(n) + QStringLiteral(" > 3600");
    return std::nullopt;
}

} // namespace quorvane
