#include "cli/ReportCommand.h"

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

const QString Name = QStringLiteral("report");

void say(CliStreams &streams, const QString &text)
{
    streams.errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

struct TextOption {
    const char *name;
    const char *valueName;
    const char *help;
    QString ReportDetails::*member;
};

constexpr TextOption TextOptions[] = {
    {"title", "T", "the report's title (default: Measurement report, or Duct traverse report)",
     &ReportDetails::title},
    {"project", "T", "the project", &ReportDetails::project},
    {"location", "T", "the site or building", &ReportDetails::location},
    {"point", "T", "the duct or measuring point", &ReportDetails::point},
    {"instrument", "T", "the instrument", &ReportDetails::instrument},
    {"serial", "T", "the instrument's serial number", &ReportDetails::serial},
    {"calibrated", "D", "the instrument's calibration date", &ReportDetails::calibrated},
    {"operator", "T", "who measured", &ReportDetails::operatorName},
    {"notes", "T", "notes under the project fields", &ReportDetails::notes},
};

// The options that choose or judge samples of a recording; a traverse file has
// none of those (its design flow and tolerance are part of the file).
constexpr const char *RecordingOnly[] = {"field", "from",     "to",     "upper",    "lower",
                                         "date",  "interval", "design", "tolerance"};

bool needsApplication(CliStreams &streams)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    say(streams, QStringLiteral("report needs the program's graphics set up (QApplication)"));
    return false;
}

int reportTraverse(const QCommandLineParser &parser, const QString &file, const QString &output,
                   const ReportDetails &details, CliStreams &streams)
{
    for (const char *name : RecordingOnly)
        if (parser.isSet(QLatin1StringView(name)))
            return badArguments(
                streams, Name,
                QStringLiteral("--%1 is for a recording; %2 is a traverse file, whose report takes the "
                               "project fields and --paper only (its design flow and tolerance come from "
                               "the file: quorvane-cli traverse --design V --tolerance P)")
                    .arg(QLatin1StringView(name), OutputFile::shown(file)));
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
    details.remember();
    return loaded.badRows > 0 ? int(InputRejected) : int(Done);
}

} // namespace

CliCommand reportCommand()
{
    const auto option = &valueOption;
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral(
        "a PDF report of a recording (chart, statistics) or of a duct traverse (drawing, points, flow)");
    c.options << QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("the PDF to write (replaced when it exists)"),
                                    QStringLiteral("OUT"));
    c.options << statsRangeOptions();
    for (const TextOption &t : TextOptions)
        c.options << option(t.name, t.valueName, t.help);
    c.options << option("design", "V", "the design value the mean is checked against (with --tolerance)")
              << option("tolerance", "P", "the tolerance in percent either side of --design: PASS or FAIL")
              << option("interval", "I",
                        "the interval table's step: 1m, 5m, 15m, 1h or 1d (default: at most 50 rows)")
              << option("paper", "P", "a4 or letter (default: letter in a US locale, else a4)");
    c.positionals = {
        {QStringLiteral("FILE"), QStringLiteral("the recording, datalogger or traverse file"), {}}};
    c.description = QStringLiteral(
        "Writes a PDF report of one field of FILE: a title and the project fields, the\n"
        "source (file, record range, first and last time, duration, samples), the chart\n"
        "drawn with the plot window's renderer (the samples left out not drawn) and the\n"
        "limits as dashed lines, the\n"
        "statistics as `quorvane-cli stats` gives them (one row per unit), with\n"
        "--design and --tolerance the measured mean against the design value and PASS\n"
        "or FAIL, the samples left out and the gaps, and the interval table on the\n"
        "following pages. Every page has a footer with the program, its version, when\n"
        "the report was made and \"page N of M\". The text is real, selectable text with\n"
        "the fonts embedded; numbers use a decimal point whatever the locale. OUT is\n"
        "written beside and renamed at the end: a failed report leaves no half PDF.\n"
        "The project fields given (--title to --notes) are remembered for the next\n"
        "report, here and in the window's report dialog; a field not given is taken\n"
        "from there, and an empty one (--notes \"\") clears it. No display is needed.\n"
        "\n"
        "A traverse file (as `quorvane-cli traverse` and the Traverse window save it) is\n"
        "recognised by its first line and gets a report of its own: the same title,\n"
        "project fields and footer, the traverse's duct, method and times, the duct's\n"
        "cross-section with the points coloured by velocity (a heat map), the point\n"
        "table (line, point, depth, mean velocity, spread, samples) and the result: mean\n"
        "velocity, area, air flow, lowest and highest point, standard deviation,\n"
        "coefficient of variation, the points more than 20 % from the mean, the mean\n"
        "temperature, and the design flow with PASS or FAIL when the traverse has one.\n"
        "It takes the project fields and --paper; the options of a recording (--field,\n"
        "--from, --to, --upper, --lower, --date, --interval, --design, --tolerance) are\n"
        "refused with a traverse file.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli report run.txt -o run.pdf --project \"Clinic wing B\" --point \"AHU-2 supply\"\n"
        "  quorvane-cli report run.txt -o run.pdf --design 2.5 --tolerance 10 --upper 3 --lower 2\n"
        "  quorvane-cli report log.txt -o week.pdf --date 2026-03-01 --interval 1h --paper letter\n"
        "  quorvane-cli report ahu2.csv -o ahu2.pdf --project \"Clinic wing B\" --operator \"J. Doe\"\n");
    c.needsGui = true;
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        QString problem;
        std::optional<StatsRequest> request = statsRequest(parser, problem);
        if (!request)
            return badArguments(streams, Name, problem);
        const QString output = parser.value(QStringLiteral("output"));
        if (output.isEmpty())
            return badArguments(streams, Name, QStringLiteral("the PDF to write is missing (-o OUT.pdf)"));
        ReportDetails details = ReportDetails::remembered();
        for (const TextOption &t : TextOptions)
            if (parser.isSet(QLatin1StringView(t.name)))
                details.*t.member = parser.value(QLatin1StringView(t.name));
        if (parser.isSet(QStringLiteral("paper"))) {
            const QString v = parser.value(QStringLiteral("paper"));
            if (v != u"a4" && v != u"letter")
                return badArguments(streams, Name,
                                    QStringLiteral("--paper: '%1' is neither a4 nor letter").arg(v));
            details.paper = v == u"a4" ? QPageSize::A4 : QPageSize::Letter;
        }
        if (TraverseReport::isTraverseFile(request->file))
            return reportTraverse(parser, request->file, output, details, streams);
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
        if (details.design.has_value() != details.tolerance.has_value())
            return badArguments(streams, Name, QStringLiteral("--design and --tolerance go together"));
        if (details.design && *details.design == 0)
            return badArguments(
                streams, Name,
                QStringLiteral(
                    "--design: the design value cannot be 0 (the difference is a percentage of it)"));
        if (details.tolerance && *details.tolerance < 0)
            return badArguments(streams, Name, QStringLiteral("--tolerance: a percentage of 0 or more"));
        if (parser.isSet(QStringLiteral("interval"))) {
            const QString v = parser.value(QStringLiteral("interval"));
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

        int status = Done;
        const std::optional<RecordingStatistics> statistics = readStatistics(*request, Name, streams, status);
        if (!statistics)
            return status;
        RecordingReportInput input;
        input.file = request->file;
        input.statistics = *statistics;
        input.details = details;
        input.madeAt = QDateTime::currentDateTime();
        if (!ReportChart::load(request->file, request->options.field, statistics->firstRecord,
                               statistics->lastRecord, input.chart, &problem)) {
            say(streams, QStringLiteral("cannot read %1: %2").arg(request->file, problem));
            return int(FileFailed);
        }
        input.chart.leftTitle = RecordingReport::chartTitle(*statistics);
        if (!RecordingReport::write(input, output, &problem)) {
            say(streams, QStringLiteral("cannot write %1: %2 (choose a folder you can write to)")
                             .arg(output, problem));
            return int(FileFailed);
        }
        details.remember();
        return status;
    };
    c.exitStatuses = {
        {Done, QStringLiteral("done")},
        {BadArguments,
         QStringLiteral("bad arguments, a range the file does not have, a field it does not hold, or "
                        "an option of a recording given with a traverse file")},
        {FileFailed, QStringLiteral("FILE cannot be read or OUT cannot be written (no PDF is left behind)")},
        {InputRejected,
         QStringLiteral("FILE is empty, has no usable sample or is a broken traverse file (no PDF "
                        "written), or lines without the recording layout or rows that are not "
                        "points of the traverse were left out (the report of the rest written)")},
    };
    return c;
}

} // namespace quorvane
