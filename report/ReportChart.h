#pragma once
// The chart of a report: the field of the file or of a record range, points
// and folding as the plot window makes them, but without the samples the
// statistics leave out; drawn with the plot window's renderer, the limits as
// dashed lines.

#include "plot/ChartModel.h"
#include "stats/StatsTypes.h"

#include <QDate>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace quorvane {

class ReportChart {
public:
    // The chart of the records of `unit` (as the statistics name their rows;
    // empty: the first unit of the range) among records from..to of the file
    // (a heading line not counted): one unit at a time, so that a CMM value
    // does not flatten a m/s one. The Y title is the unit; the caller sets the
    // others. With `days`, the time labels say the day of their record ("day 2
    // 06:00", or the date above the time when `date`, that of the file's first
    // line, is known), counted as the statistics count days. False with the
    // reason in `problem` when the file cannot be read or has no record of the
    // unit there.
    static bool load(const QString &path, StatsField field, qint64 from, qint64 to, ChartModel &chart,
                     QString *problem, const QString &unit = QString(), bool days = false,
                     const std::optional<QDate> &date = std::nullopt);

    // Draws the chart into `target`, laid out as if `layoutSize` pixels large,
    // with the limits given as horizontal lines inside the Y range.
    static void paint(const ChartModel &chart, QPainter &painter, const QRectF &target, QSizeF layoutSize,
                      std::optional<double> upper, std::optional<double> lower);
};

} // namespace quorvane
