#pragma once
// The plot window's File, Report...: the report dialog for the file or the
// range on the screen, then the statistics, the chart and the PDF, with what
// went wrong said through the dialogs seam. Also the one-line statistics
// summary the window shows under its chart.

#include "plot/PlotReportSource.h"

#include <QString>

class QWidget;

namespace quorvane {

class Dialogs;
struct ReportRequest;

class PlotReport {
public:
    // Asks with the report dialog, then where to save it (the recording's name
    // with .pdf proposed), and writes the report; false when the user cancelled
    // or it could not be made (the reason shown).
    static bool run(QWidget *parent, const PlotReportSource &source, Dialogs &dialogs);

    // Reads the file, once for the statistics and the chart together, and
    // writes the report the request asks for; false with the reason in
    // `problem`. `bytesRead` gets the bytes taken from the file.
    static bool write(const PlotReportSource &source, const ReportRequest &request, QString *problem,
                      qint64 *bytesRead = nullptr);
};

} // namespace quorvane
