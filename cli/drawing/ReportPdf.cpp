/*
 * Runs the report command, writing a PDF for either a traverse file or a recording. runReport
 * parses the shared statistics request and the report's own options, gathers the project fields
 * with reportDetails and sends a traverse file to reportTraverse, which refuses recording-only
 * options. For a recording it checks --design, --tolerance and --interval, reads the statistics
 * and the chart lines in one pass and writes the PDF. The merged fields in `keep` are remembered
 * only after a PDF was written.
 */
#include "cli/drawing/ReportPdf.h"

#include "cli/OptionValues.h"
#include "cli/StatsCommand.h"
#include "common/OutputFile.h"
#include "report/RecordingReport.h"
#include "report/ReportChart.h"
#include "report/TraverseReport.h"
#include "traverse/TraverseFile.h"

#include <QApplication>
#include <QDateTime>

namespace quorvane {

namespace {

// The command's name, passed to badArguments.
const QString Name = QStringLiteral("report");

void say(CliStreams &streams, const QString &text)
{
    streams.errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// Where the project fields' options (see reportCommand()) go.
const std::pair<const char *, QString ReportDetails::*> TextFields[] = {
    {"title", &ReportDetails::title},           {"project", &ReportDetails::project},
    {"location", &ReportDetails::location},     {"point", &ReportDetails::point},
    {"instrument", &ReportDetails::instrument}, {"serial", &ReportDetails::serial},
    {"calibrated", &ReportDetails::calibrated}, {"operator", &ReportDetails::operatorName},
    {"notes", &ReportDetails::notes},
};

// The options that choose or judge samples of a recording; a traverse file has
// none of those (its design flow and tolerance are part of the file).
constexpr const char *RecordingOnly[] = {"field", "from",     "to",     "upper",     "lower",
                                         "date",  "interval", "design", "tolerance", "unit"};

// The report's fields: those given, and the remembered ones not given (each
// said on standard error, unless --no-remembered leaves them out). `keep` gets
// what the next report remembers: the remembered fields with the given ones
// over them, so that --no-remembered forgets nothing.
ReportDetails reportDetails(const QCommandLineParser &parser, ReportDetails &keep, QStringList &used)
{
    const ReportDetails remembered = ReportDetails::remembered();
    ReportDetails details;
    // The paper starts as the remembered one; runReport replaces it when --paper is given.
    details.paper = remembered.paper;
    // A text field given on the command line is copied as typed, even when empty.
    for (const auto &[name, member] : TextFields)
        if (parser.isSet(QLatin1StringView(name)))
            details.*member = parser.value(QLatin1StringView(name));
    keep = remembered;
    const bool useRemembered = !parser.isSet(QStringLiteral("no-remembered"));
    for (const ReportDetails::RememberedField &f : ReportDetails::rememberedFields()) {
        const QString option = QLatin1StringView(f.name);
        // A field given on the command line replaces the remembered one in `keep` and is not
        // filled from memory.
        if (parser.isSet(option)) {
            keep.*f.member = details.*f.member;
            continue;
        }
        const QString value = remembered.*f.member;
        // Blank remembered values are never used, and --no-remembered skips them all while `keep`
        // still holds them.
        if (!useRemembered || value.trimmed().isEmpty())
            continue;
        details.*f.member = value;
        used << QStringLiteral("Using remembered %1: %2 (--%1 to change it, --no-remembered to leave "
                               "the remembered fields out)")
                    .arg(option, value.trimmed());
    }
    return details;
}

void sayUsed(CliStreams &streams, const QStringList &used)
{
    for (const QString &line : used)
        say(streams, line);
}

// True when the application is a QApplication; otherwise it says so, and the caller returns
// FileFailed.
bool needsApplication(CliStreams &streams)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    say(streams, QStringLiteral("report needs the program's graphics set up (QApplication)"));
    return false;
}

// Returns BadArguments for a recording-only option or an output that is the file, FileFailed
// without a QApplication or on a failed write, InputRejected when the file cannot be loaded or
// rows were left out, and Done otherwise.
int reportTraverse(const QCommandLineParser &parser, const QString &file, const QString &output,
                   const ReportDetails &details, const ReportDetails &keep, const QStringList &used,
                   CliStreams &streams)
{
    for (const char *name : RecordingOnly)
        if (parser.isSet(QLatin1StringView(name)))
            return badArguments(
                streams, Name,
                QStringLiteral("--%1 is for a recording; %2 is a traverse file, whose report takes the "
                               "project fields and --paper only (its design flow and tolerance come from "
                               "the file: quorvane-cli traverse --design V --tolerance P)")
                    .arg(QLatin1StringView(name), OutputFile::shown(file)));
    // Checked before loading so the PDF cannot be written over the traverse file.
    if (OutputFile::sameFile(output, file))
        return badArguments(
            streams, Name,
            QStringLiteral("-o %1 is the traverse file itself: choose another name for the PDF")
                .arg(OutputFile::shown(output)));
    if (!needsApplication(streams))
        return int(FileFailed);
    const TraverseFile::Loaded loaded = TraverseFile::load(file);
    if (!loaded.traverse) {
        say(streams, loaded.error);
        return int(InputRejected);
    }
    if (loaded.badRows > 0)
        say(streams, QStringLiteral("%1: %2 row(s) that are not points of the plan left out")
                         .arg(OutputFile::shown(file))
                         .arg(loaded.badRows));
    // The remembered-field notices are printed only once the file has loaded, so a failed load
    // shows none.
    sayUsed(streams, used);
    TraverseReportInput input;
    input.file = file;
    input.traverse = *loaded.traverse;
    input.badRows = loaded.badRows;
    input.details = details;
    input.madeAt = QDateTime::currentDateTime();
    QString problem;
    if (!TraverseReport::write(input, output, &problem)) {
        say(streams, QStringLiteral("cannot write %1: %2 (choose a folder you can write to)")
                         .arg(OutputFile::shown(output), problem));
        return int(FileFailed);
    }
    // Remembered only after the PDF was written; a report with rows left out is still remembered
    // and returns InputRejected.
    keep.remember();
    return loaded.badRows > 0 ? int(InputRejected) : int(Done);
}

} // namespace

// Returns the status of the first failing step, or on success the status readStatistics left in
// `status`.
int runReport(const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    // The shared statistics options are parsed first, giving the file and the sampling options.
    std::optional<StatsRequest> request = statsRequest(parser, problem);
    if (!request)
        return badArguments(streams, Name, problem);
    const QString output = parser.value(QStringLiteral("output"));
    if (output.isEmpty())
        return badArguments(streams, Name, QStringLiteral("the PDF to write is missing (-o OUT.pdf)"));
    ReportDetails keep;
    QStringList used;
    ReportDetails details = reportDetails(parser, keep, used);
    if (parser.isSet(QStringLiteral("paper"))) {
        const QString v = parser.value(QStringLiteral("paper"));
        if (v != u"a4" && v != u"letter")
            return badArguments(streams, Name,
                                QStringLiteral("--paper: '%1' is neither a4 nor letter").arg(v));
        details.paper = v == u"a4" ? QPageSize::A4 : QPageSize::Letter;
    }
    // A traverse file branches off before the recording checks; reportTraverse refuses those
    // options itself.
    if (TraverseReport::isTraverseFile(request->file))
        return reportTraverse(parser, request->file, output, details, keep, used, streams);
    // name[0] picks the target; each value must pass isRealNumber and is stored as a double.
    for (const char *name : {"design", "tolerance"}) {
        const QString key = QLatin1StringView(name);
        if (!parser.isSet(key))
            continue;
        const QString v = parser.value(key);
        if (!isRealNumber(v))
            return badArguments(
                streams, Name,
                QStringLiteral("--%1: '%2' is not a number (with a decimal point)").arg(key, v));
        (name[0] == 'd' ? details.design : details.tolerance) = v.trimmed().toDouble();
    }
    // Design and tolerance must be given together or not at all.
    if (details.design.has_value() != details.tolerance.has_value())
        return badArguments(streams, Name, QStringLiteral("--design and --tolerance go together"));
    // Only zero is refused, since the difference is a percentage of the design; a negative design
    // passes.
    if (details.design && *details.design == 0)
        return badArguments(
            streams, Name,
            QStringLiteral("--design: the design value cannot be 0 (the difference is a percentage of it)"));
    if (details.tolerance && *details.tolerance < 0)
        return badArguments(streams, Name, QStringLiteral("--tolerance: a percentage of 0 or more"));
    if (parser.isSet(QStringLiteral("interval"))) {
        const QString v = parser.value(QStringLiteral("interval"));
        // names and seconds are parallel, so the index of the exact name picks its length: 15m
        // gives 900 seconds.
        const QStringList names{QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("15m"),
                                QStringLiteral("1h"), QStringLiteral("1d")};
        const qint64 seconds[] = {60, 300, 900, 3600, 86400};
        const qsizetype i = names.indexOf(v);
        if (i < 0)
            return badArguments(streams, Name,
                                QStringLiteral("--interval: '%1' is not 1m, 5m, 15m, 1h or 1d").arg(v));
        request->options.intervalSeconds = seconds[i];
    }
    // A PDF written over the recording would lose it.
    if (OutputFile::sameFile(output, request->file))
        return badArguments(
            streams, Name,
            QStringLiteral("-o %1 is the recording itself: choose another name for the PDF").arg(output));
    if (!needsApplication(streams))
        return int(FileFailed);

    // readStatistics sets status; when it returns nothing, that status is returned as it stands.
    int status = Done;
    // The statistics and the chart from one pass over the file.
    ReportChart::Lines chartLines(request->options.field);
    const std::optional<RecordingStatistics> statistics =
        readStatistics(*request, Name, streams, status, chartLines.sink());
    if (!statistics)
        return status;
    sayUsed(streams, used);
    RecordingReportInput input;
    input.file = request->file;
    input.statistics = *statistics;
    input.details = details;
    input.madeAt = QDateTime::currentDateTime();
    // loadChart builds the chart from the collected lines; its failure is reported as a failure to
    // read the recording.
    if (!RecordingReport::loadChart(input, chartLines, &problem)) {
        say(streams, QStringLiteral("cannot read %1: %2").arg(request->file, problem));
        return int(FileFailed);
    }
    if (!RecordingReport::write(input, output, &problem)) {
        say(streams,
            QStringLiteral("cannot write %1: %2 (choose a folder you can write to)").arg(output, problem));
        return int(FileFailed);
    }
    // Reached only after the PDF was written, so a failed run leaves the remembered fields as they
    // were.
    keep.remember();
    return status;
}

} // namespace quorvane
