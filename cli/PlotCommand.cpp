/*
 * Builds the plot entry of the command table: its options, help text and exit statuses. All the
 * work is handed to runDrawingCommand under the same name the entry carries, so the entry and the
 * drawing code never disagree on which command is running. The options only describe what the user
 * may type; reading and checking their values is left to the drawing code.
 */
#include "cli/PlotCommand.h"

#include "cli/DrawingCommands.h"

namespace quorvane {

namespace {

// Used both as the entry's name and as the argument to runDrawingCommand.
const QString Name = QStringLiteral("plot");

} // namespace

CliCommand plotCommand()
{
    // The local pointer shortens each call; as used below, valueOption takes an option name, a
    // value name and help text as plain strings.
    const auto option = &valueOption;
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("draw one field of a recording or datalogger file to an image");
    // Only -o/--output, which has the short alias o, and --force, which takes no value, are built
    // directly; the other options all go through valueOption.
    c.options = {
        QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                           QStringLiteral("the image to write, .png, .svg or .pdf (replaced when it exists)"),
                           QStringLiteral("OUT")),
        option("field", "F", "value (the default) or temperature (temperature or area)"),
        option("unit", "U",
               "plot the records in unit U (m/s, ft/min, CMM ...; for the temperature field C, F, m2 "
               "or ft2); default: the file's first unit"),
        option("from", "N",
               "plot records N to M (line numbers of the file, at most 3600 of them), one point "
               "per record"),
        option("to", "M", "the last record to plot (see --from)"),
        option("x-labels", "L", "time (the default) or sequence (record numbers)"),
        option("title", "T", "the chart's title"),
        option("x-title", "T", "the X axis' title"),
        option("y-title", "T", "the Y axis' title (default: the file's unit)"),
        option("y-min", "V", "lowest Y; without --y-max the highest is the data's"),
        option("y-max", "V", "highest Y; without --y-min the lowest is the data's"),
        option("grid", "G", "none, horizontal, vertical or both (the default)"),
        option("size", "WxH", "image size in pixels (default 1000x500)"),
        option("points", "CSV", "also write the chart's points: point,label,max,min"),
        QCommandLineOption(QStringLiteral("force"), QStringLiteral("plot a file whose first line is not a "
                                                                   "recording line")),
    };
    // FILE is the single positional argument.
    c.positionals = {
        {QStringLiteral("FILE"), QStringLiteral("the recording or datalogger file to plot"), {}}};
    c.description =
        QStringLiteral("Draws one field of a recording file (or a datalogger file) as a line chart into\n"
                       "an image, as the plot window does: up to 3599 records one point per record,\n"
                       "longer files folded into at most 1800 points of the highest and the lowest value\n"
                       "of the records each covers. A file whose unit changes is plotted one unit at a\n"
                       "time, its first unit unless --unit says which. The format follows OUT's suffix.\n"
                       "No display is needed.\n"
                       "\n"
                       "Examples:\n"
                       "  quorvane-cli plot run.txt -o run.png\n"
                       "  quorvane-cli plot run.txt -o part.svg --from 100 --to 400 --field temperature\n"
                       "  quorvane-cli plot run.txt -o run.pdf --points run-points.csv --grid horizontal\n"
                       "  quorvane-cli plot mixed.txt -o flow.png --unit CMM\n");
    // Marks plot as needing Qt's GUI classes for drawing; the description still tells the user
    // that no display is needed.
    c.needsGui = true;
    // The lambda only forwards the parser and streams; option checks, reading the file and drawing
    // all happen in runDrawingCommand, whose return value is the exit status.
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        return runDrawingCommand(Name, parser, streams);
    };
    // InputRejected appears here because plot refuses a file whose first line is not a recording
    // line unless --force is given.
    c.exitStatuses = {
        {Done, QStringLiteral("done")},
        {BadArguments, QStringLiteral("bad arguments, or a range the file does not have")},
        {FileFailed, QStringLiteral("FILE cannot be read, or OUT or CSV cannot be written")},
        {InputRejected, QStringLiteral("the first line is not a recording line (see --force)")},
    };
    return c;
}

} // namespace quorvane
