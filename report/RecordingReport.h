#pragma once
// The PDF report of a recording: title and project fields, the source, the
// chart, the statistics (with the design check when a design value is given),
// what was left out, the gaps, and the interval table on the following pages.
// Numbers are written with a decimal point whatever the locale, as in the
// files and the command-line output, so a report reads the same everywhere.

#include "plot/ChartModel.h"
#include "report/ReportChart.h"
#include "report/ReportDetails.h"
#include "stats/StatsTypes.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvane {

class ReportLayout;

struct RecordingReportInput {
    QString file; // the recording, as named by the user
    RecordingStatistics statistics;
    ChartModel chart;
    ReportDetails details;
    QDateTime madeAt; // for the footer
};

struct DesignCheck {
    double mean = 0;       // as the report shows it
    double difference = 0; // percent of the design value
    bool pass = false;
};

class RecordingReport {
public:
    // The measured mean against the design value and tolerance; nothing without both.
    static std::optional<DesignCheck> designCheck(const UnitStatistics &unit, const ReportDetails &details);

    // The chart of the statistics' range, of the unit the limits are in, its
    // time labels with the day (or the date) when the range spans several days,
    // from the lines the statistics' pass gave `lines`; false with the reason
    // in `problem`.
    static bool loadChart(RecordingReportInput &input, const ReportChart::Lines &lines, QString *problem);

    // Adds the recording's pages to a layout.
    static void lay(const RecordingReportInput &input, ReportLayout &layout);

    // The whole report into `path` (a PDF), written beside it and renamed at the end.
    static bool write(const RecordingReportInput &input, const QString &path, QString *problem);
};

} // namespace quorvane
