/*
 * Builds the table entry for the report command: its name, help text, options and exit statuses.
 * The actual work is handed to runDrawingCommand under the same name. The range, limit and date
 * options come from statsRangeOptions, so report and stats share those option names, and the
 * project-field options are generated from TextOptions. The command is marked as needing the GUI
 * because the report is drawn, though no display is required.
 */
#include "cli/ReportCommand.h"

#include "cli/DrawingCommands.h"
#include "cli/StatsCommand.h"

namespace quorvane {

namespace {

// Used both as the command's name and as the name passed to runDrawingCommand.
const QString Name = QStringLiteral("report");

// One free-text option: its name on the command line, the placeholder shown after it in the help,
// and its help line.
struct TextOption {
    const char *name;
    const char *valueName;
    const char *help;
};

// The report's fields; project to operator (not calibrated) are remembered between reports (ReportDetails).
constexpr TextOption TextOptions[] = {
    {"title", "T", "the report's title (default: Measurement report, or Duct traverse report)"},
    {"project", "T", "the project"},
    {"location", "T", "the site or building"},
    {"point", "T", "the duct or measuring point"},
    {"instrument", "T", "the instrument"},
    {"serial", "T", "the instrument's serial number"},
    {"calibrated", "D", "the instrument's calibration date"},
    {"operator", "T", "who measured"},
    {"notes", "T", "notes under the project fields"},
};

} // namespace

CliCommand reportCommand()
{
    // Shorthand for valueOption, called below with a name, a placeholder and a help text.
    const auto option = &valueOption;
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral(
        "a PDF report of a recording (chart, statistics) or of a duct traverse (drawing, points, flow)");
    // Two names, -o and --output, for one option; the third argument makes it take a value, OUT.
    c.options << QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("the PDF to write (replaced when it exists)"),
                                    QStringLiteral("OUT"));
    c.options << statsRangeOptions();
    // Each entry of TextOptions becomes one value option, in table order, from --title to --notes.
    for (const TextOption &t : TextOptions)
        c.options << option(t.name, t.valueName, t.help);
    // --design and --tolerance work together: --design 2.5 --tolerance 10 passes a mean from 2.25
    // to 2.75.
    c.options << option("design", "V", "the design value the mean is checked against (with --tolerance)")
              << option("tolerance", "P", "the tolerance in percent either side of --design: PASS or FAIL")
              << option("interval", "I",
                        "the interval table's step: 1m, 5m, 15m, 1h or 1d (default: at most 50 rows)")
              << option("paper", "P", "a4 or letter (default: letter in a US locale, else a4)");
    // This option has no value name, so it is a switch that is either set or not.
    c.options << QCommandLineOption(
        QStringLiteral("no-remembered"),
        QStringLiteral("leave the remembered project fields out: only the fields given are printed"));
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
        "following pages. The design value and the limits are in one unit: --unit, by\n"
        "default the first unit of the range; when the meter's unit changed, the chart\n"
        "shows that unit and the rows of the others get no verdict and no time above\n"
        "or below. Every page has a footer with the program, its version, when\n"
        "the report was made and \"page N of M\". The text is real, selectable text with\n"
        "the fonts embedded; numbers use a decimal point whatever the locale. OUT is\n"
        "written beside and renamed at the end: a failed report leaves no half PDF.\n"
        "The fields that stay the same from one point to the next (--project,\n"
        "--location, --instrument, --serial, --operator) are remembered for the next\n"
        "report, here and in the window's report dialog; one not given is taken from\n"
        "there and said on standard error (\"Using remembered ...\"), an empty one\n"
        "(--operator \"\") clears it, and --no-remembered leaves them all out of this\n"
        "report. The title, the point, the calibration date and the notes are never\n"
        "remembered: a report carries them only when they are given. No display is\n"
        "needed.\n"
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
        "--from, --to, --upper, --lower, --date, --unit, --interval, --design,\n"
        "--tolerance) are refused with a traverse file.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli report run.txt -o run.pdf --project \"Clinic wing B\" --point \"AHU-2 supply\"\n"
        "  quorvane-cli report run.txt -o run.pdf --design 2.5 --tolerance 10 --upper 3 --lower 2\n"
        "  quorvane-cli report log.txt -o week.pdf --date 2026-03-01 --interval 1h --paper letter\n"
        "  quorvane-cli report ahu2.csv -o ahu2.pdf --project \"Clinic wing B\" --operator \"J. Doe\"\n");
    // needsGui is set because the report's chart and drawings are rendered; run only forwards the
    // parser and streams.
    c.needsGui = true;
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        return runDrawingCommand(Name, parser, streams);
    };
    // InputRejected has two meanings here: nothing is written for an empty or broken file, or a
    // report is written with lines left out.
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
