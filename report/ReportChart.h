#pragma once
// The chart of a report: the field of the file or of a record range, points
// and folding as the plot window makes them, but without the samples the
// statistics leave out; drawn with the chart renderer, the limits as
// dashed lines. Its points come from the statistics' pass over the file
// (ReportChart::Lines), so that a report reads its file once.

#include "plot/ChartModel.h"
#include "plot/PlotFileReader.h"
#include "stats/StatsReader.h"
#include "stats/StatsTypes.h"

#include <QByteArray>
#include <QDate>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace quorvane {

class ReportChart {
public:
    // What the chart keeps of each line of the statistics' pass. The fold
    // needs the count of the unit's records, known at the end only, and its
    // points need not fall on any earlier fold's: each record of the range is
    // kept (its usable sample, unit, day and time, 32 bytes), the lines
    // before the range only for the unit they bring.
    class Lines {
    public:
        explicit Lines(StatsField field);
        // Feeds StatsReader::read; the object must outlive the read.
        StatsReader::LineSink sink();
        void add(QByteArrayView line, const StatsAccumulator &accumulator);

        // The chart of `unit`'s records among those of the range (`from`..`to`
        // are the range's first and last, for the messages); as load() below.
        bool make(ChartModel &chart, QString *problem, qint64 from, qint64 to,
                  const QString &unit = QString(), bool days = false,
                  const std::optional<QDate> &date = std::nullopt) const;

    private:
        struct Record {
            double value = 0; // NaN: no usable sample
            qint32 day = 0;
            qint16 unit = -1; // index into the filter's units; -1 before any
            quint8 timeLength = 0;
            char time[10] = {};
        };
        StatsField m_field;
        int m_column;
        UnitFilter m_units;
        std::vector<Record> m_records;
    };

    // The chart of the records of `unit` (as the statistics name their rows;
    // empty: the first unit of the range) among records from..to of the file
    // (a heading line not counted): one unit at a time, so that a CMM value
    // does not flatten a m/s one. The Y title is the unit; the caller sets the
    // others. With `days`, the time labels say the day of their record ("day 2
    // 06:00", or the date above the time when `date`, that of the file's first
    // line, is known), counted as the statistics count days. False with the
    // reason in `problem` when the file cannot be read or has no record of the
    // unit there. Reads the file once, through the statistics' reader.
    static bool load(const QString &path, StatsField field, qint64 from, qint64 to, ChartModel &chart,
                     QString *problem, const QString &unit = QString(), bool days = false,
                     const std::optional<QDate> &date = std::nullopt);

    // Draws the chart into `target`, laid out as if `layoutSize` pixels large,
    // with the limits given as horizontal lines inside the Y range.
    static void paint(const ChartModel &chart, QPainter &painter, const QRectF &target, QSizeF layoutSize,
                      std::optional<double> upper, std::optional<double> lower);
};

} // namespace quorvane
