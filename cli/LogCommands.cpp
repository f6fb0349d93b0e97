/*
 * Builds the download and convert-log entries of the command table and turns a parsed command line
 * into DownloadOptions or ConvertLogOptions. Each options reader checks its values in a fixed
 * order and stops at the first wrong one, leaving one message in `problem` and returning nothing.
 * Each command's run lambda hands that message to badArguments, or else passes the options to a
 * DownloadCommand writing to the streams' output and errors. The --start-time and --append options
 * come from shared helpers, so both commands spell and check them alike.
 */
#include "cli/LogCommands.h"

#include "cli/OptionValues.h"
#include "cli/PortArgument.h"
#include "meter/QtSerialComm.h"

namespace quorvane {

namespace {

// The help text is a parameter because download and convert-log word the default differently; the
// value name HH:MM:SS is the form startTimeProblem checks.
QCommandLineOption startTimeOption(const QString &text)
{
    return QCommandLineOption(QStringLiteral("start-time"), text, QStringLiteral("HH:MM:SS"));
}

// Both commands read this option only as set or not set, never as a value.
QCommandLineOption appendOption()
{
    return QCommandLineOption(QStringLiteral("append"),
                              QStringLiteral("add the records to an existing LOGFILE; without it an existing "
                                             "LOGFILE is an error"));
}

// --start-time as given, or nothing with `problem` set.
std::optional<QString> startTime(const QCommandLineParser &parser, QString &problem)
{
    // An absent option gives an empty QString rather than nothing, so leaving --start-time out is
    // not an error; only a malformed value returns nullopt.
    if (!parser.isSet(QStringLiteral("start-time")))
        return QString();
    const QString v = parser.value(QStringLiteral("start-time"));
    // The value is checked but returned exactly as typed: "8:30:0" passes, since each part may
    // have one or two digits, and comes back unchanged.
    if (const std::optional<QString> wrong = startTimeProblem(v)) {
        problem = QStringLiteral("--start-time: ") + *wrong;
        return std::nullopt;
    }
    return v;
}

} // namespace

// The checks run in order: port, start time, wait, raw, then the file comparison. The first
// failure returns, so `problem` holds a single message.
std::optional<DownloadOptions> downloadOptions(const QCommandLineParser &parser, QString &problem)
{
    DownloadOptions o;
    // portValue sets `problem` itself when --port is missing or empty.
    const std::optional<QString> port = portValue(parser, problem);
    if (!port)
        return std::nullopt;
    o.port = *port;
    const std::optional<QString> start = startTime(parser, problem);
    if (!start)
        return std::nullopt;
    o.startTime = *start;
    // Without --wait, waitMs keeps the default it has in DownloadOptions.
    if (parser.isSet(QStringLiteral("wait"))) {
        const QString v = parser.value(QStringLiteral("wait"));
        const std::optional<double> seconds = plainNumber(v);
        // For example, "2,5" reads as 2.5 and passes; "0", "-1" and "3601" are refused; "3600" is
        // the largest accepted value.
        if (!seconds || *seconds <= 0 || *seconds > 3600) {
            problem = QStringLiteral("--wait: '%1' is not a number of seconds above 0 and up to 3600").arg(v);
            return std::nullopt;
        }
        // Seconds become whole milliseconds rounded to nearest: 2.5 becomes 2500, and 3600 becomes
        // 3600000.
        o.waitMs = qRound(*seconds * 1000);
    }
    if (parser.isSet(QStringLiteral("raw"))) {
        o.raw = parser.value(QStringLiteral("raw"));
        // An empty value is refused because an empty o.raw means "no raw file" in the comparison
        // below and, presumably, to DownloadCommand.
        if (o.raw.isEmpty()) {
            problem = QStringLiteral("--raw: the file is empty");
            return std::nullopt;
        }
    }
    o.append = parser.isSet(QStringLiteral("append"));
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    // value(0) yields an empty string when there is no positional argument.
    o.file = parser.positionalArguments().value(0);
    // The two paths are compared as typed strings; the test only runs when --raw was given.
    if (!o.raw.isEmpty() && o.raw == o.file) {
        problem = QStringLiteral("--raw and the log file must be different files");
        return std::nullopt;
    }
    return o;
}

// Reads the same start time and --append as download, but no port; IMAGE is the first positional
// argument and LOGFILE the second.
std::optional<ConvertLogOptions> convertLogOptions(const QCommandLineParser &parser, QString &problem)
{
    ConvertLogOptions o;
    const std::optional<QString> start = startTime(parser, problem);
    if (!start)
        return std::nullopt;
    o.startTime = *start;
    o.append = parser.isSet(QStringLiteral("append"));
    o.image = parser.positionalArguments().value(0);
    o.file = parser.positionalArguments().value(1);
    // As in downloadOptions, the comparison is between the strings as typed.
    if (o.image == o.file) {
        problem = QStringLiteral("the image and the log file must be different files");
        return std::nullopt;
    }
    return o;
}

// Fills a CliCommand with download's name, options, help text, run function and the exit statuses
// it can return.
CliCommand downloadCommand()
{
    CliCommand c;
    c.name = QStringLiteral("download");
    c.summary = QStringLiteral("receive the meter's datalogger memory into a log file");
    c.options = {
        portOption(),
        startTimeOption(QStringLiteral("the time the meter began logging (default 00:00:00); the first "
                                       "record is one interval later")),
        QCommandLineOption(QStringLiteral("wait"),
                           QStringLiteral("how long to wait for the image to begin (default 10)"),
                           QStringLiteral("SECONDS")),
        QCommandLineOption(QStringLiteral("raw"),
                           QStringLiteral("also keep the bytes exactly as received in FILE (replaced when it "
                                          "exists), also when the download fails, for convert-log or for a "
                                          "look at them"),
                           QStringLiteral("FILE")),
        appendOption(),
        QCommandLineOption(QStringLiteral("quiet"), QStringLiteral("no waiting notice and no record count")),
    };
    c.positionals = {{QStringLiteral("LOGFILE"), QStringLiteral("the log file to write the records to"), {}}};
    c.description =
        QStringLiteral("Receives the meter's datalogger memory on DEVICE, as the window's \"Down Load\"\n"
                       "does, and appends one line per stored record to LOGFILE (the layout of a\n"
                       "recording file, the battery field without a comma), stamped from the start\n"
                       "time on by the meter's sampling interval. Switch the meter's RS-232 output\n"
                       "off first (turn it off and on again), start the command, then press the\n"
                       "meter's D. LOAD key. The command waits for the image to begin, receives\n"
                       "until the line has been silent for 2 seconds, shows the record count as it\n"
                       "grows on standard error and prints \"N records received\" on standard output.\n"
                       "A failed download creates no LOGFILE and leaves an existing one as it was.\n"
                       "\n"
                       "Examples:\n"
                       "  quorvane-cli download --port /dev/ttyUSB0 --start-time 20:06:00 log.txt\n"
                       "  quorvane-cli download --port COM1 --raw memory.bin --append log.txt\n");
    // The options are read first, so bad arguments return before any serial link is made.
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        QString problem;
        const std::optional<DownloadOptions> options = downloadOptions(parser, problem);
        if (!options)
            return badArguments(streams, QStringLiteral("download"), problem);
        // For "COM3" the link gets the system's port list and number 3; for "ttyUSB0" a list
        // holding only a device path, and number 1.
        QtSerialComm comm(portNamesFor(options->port));
        comm.setPortNumber(portNumberFor(options->port));
        // The value DownloadCommand::download returns is the command's exit status, one of those
        // listed below.
        return DownloadCommand(streams.output, streams.errors).download(*options, comm);
    };
    c.exitStatuses = {
        {Done, QStringLiteral("done")},
        {BadArguments, QStringLiteral("bad arguments, or LOGFILE exists without --append")},
        {ConnectionFailed, QStringLiteral("the port cannot be opened or went away during the download (the "
                                          "records received before are written)")},
        {FileFailed, QStringLiteral("a file cannot be written")},
        {DownloadFailed, QStringLiteral("no image arrived, or it was too short or malformed (a meter still "
                                        "sending live readings)")},
    };
    return c;
}

// Like downloadCommand, but convert-log reads a kept image file and so takes no --port.
CliCommand convertLogCommand()
{
    CliCommand c;
    c.name = QStringLiteral("convert-log");
    c.summary = QStringLiteral("convert a kept datalogger image into a log file");
    c.options = {
        startTimeOption(QStringLiteral("the time the meter began logging (default 00:00:00)")),
        appendOption(),
    };
    c.positionals = {{QStringLiteral("IMAGE"), QStringLiteral("the image kept by download --raw"), {}},
                     {QStringLiteral("LOGFILE"), QStringLiteral("the log file to write the records to"), {}}};
    c.description =
        QStringLiteral("Converts a datalogger image kept by 'download --raw' the same way download\n"
                       "does, and appends the lines to LOGFILE: to stamp the records again with\n"
                       "another start time, for example. Prints \"N records converted\".\n"
                       "A failed conversion creates no LOGFILE and leaves an existing one as it was.\n"
                       "\n"
                       "Example:\n"
                       "  quorvane-cli convert-log --start-time 08:30:00 memory.bin log.txt\n");
    // Same shape as download's run lambda, but no serial link is made: convertLog works from the
    // IMAGE file only.
    c.run = [](const QCommandLineParser &parser, CliStreams &streams) {
        QString problem;
        const std::optional<ConvertLogOptions> options = convertLogOptions(parser, problem);
        if (!options)
            return badArguments(streams, QStringLiteral("convert-log"), problem);
        return DownloadCommand(streams.output, streams.errors).convertLog(*options);
    };
    c.exitStatuses = {
        {Done, QStringLiteral("done")},
        {BadArguments, QStringLiteral("bad arguments, or LOGFILE exists without --append")},
        {FileFailed, QStringLiteral("IMAGE cannot be read or LOGFILE cannot be written")},
        {DownloadFailed, QStringLiteral("IMAGE is not a datalogger image (it does not begin with CR, or is "
                                        "too short or too long)")},
    };
    return c;
}

} // namespace quorvane
