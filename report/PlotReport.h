#pragma once
// The plot window's File, Report...: the report dialog for the file or the
// range on the screen, then the statistics, the chart and the PDF, with what
// went wrong said through the dialogs seam. Also the one-line statistics
// summary the window shows under its chart.

#include "stats/StatsTypes.h"

#include <QString>

#include <optional>

class QWidget;

namespace quorvane {

class Dialogs;
struct ReportRequest;

struct PlotReportSource {
    QString file;
    StatsField field = StatsField::Value;
    qint64 from = 1;
    std::optional<qint64> to; // the file's last record when not given
    QString unit;             // the unit on the screen, proposed for the limits and the design value
};

class PlotReport {
public:
    // Asks with the report dialog, then where to save it (the recording's name
    // with .pdf proposed), and writes the report; false when the user cancelled
    // or it could not be made (the reason shown).
    static bool run(QWidget *parent, const PlotReportSource &source, Dialogs &dialogs);

    // Reads the file and writes the report the request asks for; false with
    // the reason in `problem`.
    static bool write(const PlotReportSource &source, const ReportRequest &request, QString *problem);
};

} // namespace quorvane
