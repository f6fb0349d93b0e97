/*
 * Drives the report from the plot window. run checks that a file is open, reads the range once to
 * offer its units in the report dialog, asks where to save, and hands the request to write. write
 * refuses to write over the recording and reads the file in a single pass that feeds both the
 * statistics and the chart lines. It then rejects empty or unusable ranges, builds the chart and
 * writes the PDF. Every failure comes back as text in `problem`, which run shows in a message box.
 */
#include "report/PlotReport.h"

#include "common/OutputFile.h"
#include "platform/Dialogs.h"
#include "report/RecordingReport.h"
#include "report/ReportDialog.h"
#include "stats/StatsFormat.h"
#include "stats/StatsReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quorvane {

namespace {

// Records count from 1, so a `from` of 0 or below is raised to 1; `to` is passed as given.
StatsOptions optionsFor(const PlotReportSource &source)
{
    StatsOptions options;
    options.field = source.field;
    options.from = std::max<qint64>(1, source.from);
    options.to = source.to;
    return options;
}

} // namespace

bool PlotReport::write(const PlotReportSource &source, const ReportRequest &request, QString *problem,
                       qint64 *bytesRead)
{
    // A PDF written over the recording would lose it.
    if (OutputFile::sameFile(request.output, source.file)) {
        *problem = QStringLiteral("%1 is the recording itself: choose another name for the report.")
                       .arg(request.output);
        return false;
    }
    // The request's date, limits and unit go into the reader's options, so the statistics are
    // computed against what the user asked for.
    StatsOptions options = optionsFor(source);
    options.date = request.date;
    options.upper = request.upper;
    options.lower = request.lower;
    options.unit = request.unit;
    // The lines reach `chartLines` through its sink during the same read, so the file is read once
    // for both the statistics and the chart; `chartLines` keeps them until loadChart below builds
    // the points.
    ReportChart::Lines chartLines(options.field);
    const StatsReadResult read = StatsReader::read(source.file, options, {}, chartLines.sink());
    // `bytesRead` is optional, and it is set even when the read fails.
    if (bytesRead)
        *bytesRead = read.bytesRead;
    if (!read.read) {
        *problem = QStringLiteral("%1 cannot be read: %2").arg(source.file, read.problem);
        return false;
    }
    const RecordingStatistics &s = read.statistics;
    // An empty file is tested before the sample count so that it gets its own message rather than
    // the one about unusable samples.
    if (s.lines == 0) {
        *problem = QStringLiteral("%1 is empty: open a recording or datalogger file.").arg(source.file);
        return false;
    }
    if (s.samples == 0) {
        *problem =
            QStringLiteral("%1 has no usable sample in records %2 to %3 (all of them OL, NO COM, HOLD, "
                           "empty or not recording lines): choose another file, field or range.")
                .arg(source.file)
                .arg(s.firstRecord)
                .arg(s.lastRecord);
        return false;
    }
    // With a unit asked for, a null limitedUnit means the range holds no statistics in that unit,
    // and the report cannot judge anything.
    if (request.unit && !s.limitedUnit()) {
        *problem = QStringLiteral("%1 has no sample in %2 in records %3 to %4: choose another unit.")
                       .arg(source.file, *request.unit)
                       .arg(s.firstRecord)
                       .arg(s.lastRecord);
        return false;
    }
    RecordingReportInput input;
    input.file = source.file;
    input.statistics = s;
    input.details = request.details;
    input.madeAt = QDateTime::currentDateTime();
    // loadChart fills `input.chart` from the collected lines; its reason passes through to the
    // caller unchanged.
    if (!RecordingReport::loadChart(input, chartLines, problem))
        return false;
    // The writer's reason goes into `why` so that it can be wrapped with the output path.
    QString why;
    if (!RecordingReport::write(input, request.output, &why)) {
        *problem = QStringLiteral("%1 cannot be written: %2. Choose a folder you can write to.")
                       .arg(request.output, why);
        return false;
    }
    return true;
}

bool PlotReport::run(QWidget *parent, const PlotReportSource &source, Dialogs &dialogs)
{
    // An empty name means nothing is open, so nothing is read.
    if (source.file.isEmpty()) {
        dialogs.messageBox(parent, QStringLiteral("Open a recording first (File, Open)."),
                           Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    ReportRequest initial;
    initial.details = ReportDetails::remembered();
    if (!source.unit.isEmpty())
        initial.unit = source.unit;
    // The units of the range, for the unit the limits and the design value are in.
    QStringList units;
    // This read only gathers the units for the dialog and passes no chart sink. If it fails, the
    // list stays empty and the dialog still opens; the read in write then reports the error.
    const StatsReadResult read = StatsReader::read(source.file, optionsFor(source));
    if (read.read)
        for (const UnitStatistics &u : read.statistics.units)
            units << u.unit;
    ReportDialog dialog(initial, units, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ReportRequest request = dialog.request();
    // The details are remembered as soon as the dialog is accepted, even if the save dialog is
    // then cancelled.
    request.details.remember();
    const QFileInfo info(source.file);
    // The proposed name is the recording's folder and complete base name with .pdf, e.g.
    // /data/run.2.txt gives /data/run.2.pdf, since completeBaseName drops only the last suffix.
    request.output = dialogs.saveFileName(
        parent, QStringLiteral("Save Report"), QStringLiteral("PDF documents (*.pdf)"),
        QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".pdf")));
    if (request.output.isEmpty())
        return false;
    // A name typed without an extension gets .pdf, e.g. "report" becomes "report.pdf"; "report.v1"
    // keeps its suffix as it is.
    if (QFileInfo(request.output).suffix().isEmpty())
        request.output += QStringLiteral(".pdf");
    QString problem;
    if (!write(source, request, &problem)) {
        dialogs.messageBox(parent, problem, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace quorvane
