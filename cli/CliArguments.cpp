/*
 * Turns the command-line arguments of quorvane-cli into one CliCommand: a parsed command with its
 * options, a help or version text, or an error whose text already holds the message, the usage and
 * a pointer to --help. parse picks the command by the first argument and hands the rest to that
 * command's parser. Each parser builds a list of OptionSpecs whose apply functions write straight
 * into the command's option struct through references. It then runs walk over the arguments and
 * checks what walk leaves: the options that are required and the count of positional arguments.
 * The specs capture the parser's locals by reference, so they are used only inside the parser that
 * made them.
 */
#include "cli/CliArguments.h"

#include "common/Version.h"
#include "plot/ui/ChartRenderer.h"
#include "readout/SampleRules.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

namespace quorvane {

namespace {

// Each usage text starts both the command's help and every error message of that command.
const QString recordUsage = QStringLiteral(
    "Usage: quorvane-cli record --port DEVICE [--sample-time N] [--samples K] [--quiet] FILE\n");
const QString exportUsage = QStringLiteral("Usage: quorvane-cli export-csv FILE [-o OUT]\n");
const QString plotUsage = QStringLiteral(
    "Usage: quorvane-cli plot FILE -o OUT.png|OUT.svg|OUT.pdf [--field value|temperature]\n"
    "         [--from N --to M] [--x-labels time|sequence] [--title T] [--x-title T] [--y-title T]\n"
    "         [--y-min V] [--y-max V] [--grid none|horizontal|vertical|both] [--size WxH]\n"
    "         [--points CSV] [--force]\n");
const QString downloadUsage =
    QStringLiteral("Usage: quorvane-cli download --port PORT [--start-time HH:MM:SS] [--wait SECONDS]\n"
                   "                             [--raw FILE] [--append] [--quiet] LOGFILE\n");
const QString convertLogUsage =
    QStringLiteral("Usage: quorvane-cli convert-log IMAGE [--start-time HH:MM:SS] [--append] LOGFILE\n");
const QString toolUsage = QStringLiteral("Usage: quorvane-cli COMMAND [OPTION]... ARGUMENT...\n"
                                         "       quorvane-cli --help | --version\n");

// Builds the whole error text: the message after the program name, the usage, then a hint. For
// command "plot" the hint reads Try 'quorvane-cli plot --help'; with no command it reads Try
// 'quorvane-cli --help'.
CliCommand error(const QString &message, const QString &usage, const QString &command)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Error;
    c.text = QStringLiteral("quorvane-cli: ") + message + u'\n' + usage +
             QStringLiteral("Try 'quorvane-cli %1--help' for more information.\n")
                 .arg(command.isEmpty() ? QString() : command + u' ');
    return c;
}

// The kind tells the caller to print the text as help rather than as an error.
CliCommand help(const QString &text)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Help;
    c.text = text;
    return c;
}

// One option a command knows: its names, and whether it takes a value.
struct OptionSpec {
    // Every spelling that selects the option, such as -o and --output.
    QStringList names;
    // When true, walk takes the value inline after = or after the letter, or else from the next
    // argument.
    bool takesValue;
    std::function<std::optional<QString>(const QString &value)> apply; // an error message, or nothing
};

// Walks the arguments of a command: options (--name value, --name=value, -o
// value, -oVALUE), "--" before arguments that start with "-", and the rest as
// positional arguments. "--help" anywhere shows the help instead.
std::optional<CliCommand> walk(const QStringList &args, const QList<OptionSpec> &specs,
                               QStringList &positional, const QString &usage, const QString &command,
                               const QString &helpText)
{
    // This first pass looks for help before any option is checked. --help therefore wins even
    // beside an unknown option or a value that is missing, as in "--port --help". The pass stops
    // at "--", after which --help is an ordinary positional argument.
    for (const QString &arg : args) {
        if (arg == u"--")
            break;
        if (arg == u"--help" || arg == u"-h")
            return help(helpText);
    }
    // Once "--" has been seen, every later argument, even one that starts with "-", is positional.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A lone "-" is positional, which lets export-csv read standard input.
        if (optionsEnded || arg == u"-" || !arg.startsWith(u'-')) {
            positional << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        std::optional<QString> inlineValue;
        // --name=value splits at the first "=": --title=a=b gives the name --title and the value
        // a=b.
        if (arg.startsWith(u"--")) {
            const qsizetype eq = arg.indexOf(u'=');
            if (eq > 0) {
                name = arg.left(eq);
                inlineValue = arg.mid(eq + 1);
            }
        } else if (arg.size() > 2) {
            name = arg.left(2);
            inlineValue = arg.mid(2);
        }
        // Names must match exactly, so an abbreviation such as --outp is an unknown option.
        const OptionSpec *option = nullptr;
        for (const OptionSpec &s : specs)
            if (s.names.contains(name))
                option = &s;
        if (!option)
            return error(QStringLiteral("unknown option '%1'").arg(name), usage, command);
        QString value;
        if (option->takesValue) {
            // A value option takes the next argument whatever it looks like: --title -x gives the
            // title "-x". A missing value is reported only when the option is the last argument.
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return error(QStringLiteral("option '%1' needs a value").arg(name), usage, command);
            }
        } else if (inlineValue) {
            return error(QStringLiteral("option '%1' takes no value").arg(name), usage, command);
        }
        // apply runs once for each occurrence, in order, so a repeated option keeps its last
        // value. Its message is prefixed with the option name that was matched.
        if (const std::optional<QString> problem = option->apply(value))
            return error(QStringLiteral("%1: %2").arg(name, *problem), usage, command);
    }
    // No result means the walk ended without help or an error, and the parser goes on to check its
    // positional arguments.
    return std::nullopt;
}

// A number of seconds, "2.5" or "2,5" alike, with a sign or without (a negative
// number is a number too, which the clamping turns into 1); nothing when the text
// is not a number.
std::optional<double> plainNumber(const QString &text)
{
    // One or more digits, then optionally a dot or a comma and more digits, with blanks around
    // allowed. ".5" and "1e3" are refused.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]*)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return QString(text).replace(u',', u'.').trimmed().toDouble();
}

// --port DEVICE, shared by the commands that talk to the meter.
OptionSpec portOption(QString &port, bool &given)
{
    // An empty device is refused. The given flag lets the parser tell a --port that was never
    // given from one that was.
    return {{QStringLiteral("--port")}, true, [&port, &given](const QString &v) -> std::optional<QString> {
                if (v.isEmpty())
                    return QStringLiteral("the device is empty");
                port = v;
                given = true;
                return std::nullopt;
            }};
}

// record needs --port and exactly one file. The sample time, the count and quiet stay as
// RecordOptions holds them unless they are given.
CliCommand parseRecord(const QStringList &args)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Record;
    RecordOptions &o = c.record;
    bool portGiven = false;
    const QList<OptionSpec> specs = {
        portOption(o.port, portGiven),
        {{QStringLiteral("--sample-time")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             // Checked first so that text which is not a number gets this message before anything
             // is clamped.
             if (!plainNumber(v))
                 return QStringLiteral("'%1' is not a number of seconds").arg(v);
             // The same clamping as the window's sample time: 1 to 32767 whole seconds.
             o.sampleSeconds = *sampleSecondsFromAnswer(v.trimmed());
             return std::nullopt;
         }},
        {{QStringLiteral("--samples")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             bool ok = false;
             // ok is false for text that is not a whole number or does not fit an int; 0 and
             // negative counts fail the lower bound.
             const int k = v.toInt(&ok);
             if (!ok || k < 1)
                 return QStringLiteral("'%1' is not a whole number of at least 1").arg(v);
             o.samples = k;
             return std::nullopt;
         }},
        {{QStringLiteral("--quiet")},
         false,
         [&](const QString &) -> std::optional<QString> {
             o.quiet = true;
             return std::nullopt;
         }},
    };
    QStringList positional;
    const QString command = QStringLiteral("record");
    // Help or an error from walk ends the parse at once; otherwise the required parts are checked
    // in turn.
    if (auto early = walk(args, specs, positional, recordUsage, command, CliArguments::recordHelp()))
        return *early;
    // The missing port is reported before a missing file, so only the first problem is shown.
    if (!portGiven)
        return error(QStringLiteral("the port is missing (--port DEVICE)"), recordUsage, command);
    if (positional.isEmpty())
        return error(QStringLiteral("the file to record into is missing"), recordUsage, command);
    // Only the first surplus argument is named in the message.
    if (positional.size() > 1)
        return error(QStringLiteral("unexpected argument '%1'").arg(positional[1]), recordUsage, command);
    o.file = positional[0];
    return c;
}

// export-csv takes one input, which may be "-", and an optional -o or --output.
CliCommand parseExport(const QStringList &args)
{
    CliCommand c;
    c.kind = CliCommand::Kind::ExportCsv;
    ExportOptions &o = c.exportCsv;
    const QList<OptionSpec> specs = {
        {{QStringLiteral("-o"), QStringLiteral("--output")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             if (v.isEmpty())
                 return QStringLiteral("the output file is empty");
             o.output = v;
             return std::nullopt;
         }},
    };
    QStringList positional;
    const QString command = QStringLiteral("export-csv");
    if (auto early = walk(args, specs, positional, exportUsage, command, CliArguments::exportHelp()))
        return *early;
    if (positional.isEmpty())
        return error(QStringLiteral("the file to convert is missing"), exportUsage, command);
    if (positional.size() > 1)
        return error(QStringLiteral("unexpected argument '%1'").arg(positional[1]), exportUsage, command);
    o.file = positional[0];
    return c;
}

// A whole number, signed: the range checks say what is wrong with a negative one.
std::optional<qint64> wholeNumber(const QString &text)
{
    // Up to 15 digits, well inside qint64, so toLongLong cannot overflow. A 16-digit number is
    // refused as not a record number.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]{1,15}\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toLongLong();
}

CliCommand parsePlot(const QStringList &args)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Plot;
    PlotOptions &o = c.plot;
    // Returns the index of an exact, case-sensitive match in names, or -1: "Both" does not match
    // "both".
    auto choice = [](const QString &v, const QStringList &names) -> int { return int(names.indexOf(v)); };
    // Stores any value as given, even an empty one.
    auto text = [](std::optional<QString> &target) {
        return [&target](const QString &v) -> std::optional<QString> {
            target = v;
            return std::nullopt;
        };
    };
    auto number = [](std::optional<QString> &target) {
        return [&target](const QString &v) -> std::optional<QString> {
            // Accepts 12, 1., .5 and -3e2, with blanks around. A comma is refused, so "2,5" is not
            // a number here although plainNumber takes it.
            static const QRegularExpression real(
                QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$"));
            if (!real.match(v).hasMatch())
                return QStringLiteral("'%1' is not a number").arg(v);
            // The trimmed text is stored, not a parsed double.
            target = v.trimmed();
            return std::nullopt;
        };
    };
    auto record = [](std::optional<qint64> &target, QString &typed) {
        return [&target, &typed](const QString &v) -> std::optional<QString> {
            const std::optional<qint64> n = wholeNumber(v);
            if (!n)
                return QStringLiteral("'%1' is not a record number").arg(v);
            // The trimmed text is kept beside the number: " +0012" gives 12 and "+0012".
            target = n;
            typed = v.trimmed();
            return std::nullopt;
        };
    };
    const QList<OptionSpec> specs = {
        {{QStringLiteral("-o"), QStringLiteral("--output")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             // The output is checked by its suffix while parsing, so a bad -o fails before the
             // input file is looked at.
             if (!ChartRenderer::knownFormat(v))
                 return QStringLiteral("'%1' does not end in .png, .svg or .pdf").arg(v);
             o.output = v;
             return std::nullopt;
         }},
        {{QStringLiteral("--field")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             const int i = choice(v, {QStringLiteral("value"), QStringLiteral("temperature")});
             if (i < 0)
                 return QStringLiteral("'%1' is neither value nor temperature").arg(v);
             // value (index 0) leaves temperature false; temperature (index 1) sets it.
             o.temperature = i == 1;
             return std::nullopt;
         }},
        {{QStringLiteral("--from")}, true, record(o.from, o.fromText)},
        {{QStringLiteral("--to")}, true, record(o.to, o.toText)},
        {{QStringLiteral("--x-labels")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             const int i = choice(v, {QStringLiteral("time"), QStringLiteral("sequence")});
             if (i < 0)
                 return QStringLiteral("'%1' is neither time nor sequence").arg(v);
             // time (index 0) leaves sequenceLabels false; sequence (index 1) sets it.
             o.sequenceLabels = i == 1;
             return std::nullopt;
         }},
        {{QStringLiteral("--title")}, true, text(o.title)},
        {{QStringLiteral("--x-title")}, true, text(o.xTitle)},
        {{QStringLiteral("--y-title")}, true, text(o.yTitle)},
        {{QStringLiteral("--y-min")}, true, number(o.yMin)},
        {{QStringLiteral("--y-max")}, true, number(o.yMax)},
        {{QStringLiteral("--grid")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             const int i = choice(v, {QStringLiteral("none"), QStringLiteral("horizontal"),
                                      QStringLiteral("vertical"), QStringLiteral("both")});
             if (i < 0)
                 return QStringLiteral("'%1' is not none, horizontal, vertical or both").arg(v);
             // The index is stored: none 0, horizontal 1, vertical 2, both 3.
             o.grid = i;
             return std::nullopt;
         }},
        {{QStringLiteral("--size")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             // One to five digits on each side of an x or X, with no blanks.
             static const QRegularExpression size(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
             const QRegularExpressionMatch m = size.match(v);
             // Without a match both numbers are 0, and the test below refuses that too. 800x600
             // passes; 50x600 and 20000x600 fail the 100 to 10000 bounds.
             const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
             if (!m.hasMatch() || w < 100 || h < 100 || w > 10000 || h > 10000)
                 return QStringLiteral("'%1' is not WIDTHxHEIGHT in pixels, 100 to 10000 each").arg(v);
             o.size = QSize(w, h);
             return std::nullopt;
         }},
        {{QStringLiteral("--points")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             // An empty path is refused here; any other text is kept as given.
             if (v.isEmpty())
                 return QStringLiteral("the CSV file is empty");
             o.pointsCsv = v;
             return std::nullopt;
         }},
        {{QStringLiteral("--force")},
         false,
         [&](const QString &) -> std::optional<QString> {
             o.force = true;
             return std::nullopt;
         }},
    };
    QStringList positional;
    const QString command = QStringLiteral("plot");
    if (auto early = walk(args, specs, positional, plotUsage, command, CliArguments::plotHelp()))
        return *early;
    if (positional.isEmpty())
        return error(QStringLiteral("the file to plot is missing"), plotUsage, command);
    if (positional.size() > 1)
        return error(QStringLiteral("unexpected argument '%1'").arg(positional[1]), plotUsage, command);
    // -o is required, but it is checked after the positional file, so a missing FILE is reported
    // first.
    if (o.output.isEmpty())
        return error(QStringLiteral("the image to write is missing (-o OUT.png|OUT.svg|OUT.pdf)"), plotUsage,
                     command);
    o.file = positional[0];
    return c;
}

// The time the meter began logging: HH:MM:SS as a time of day.
std::optional<QString> startTimeProblem(const QString &v)
{
    // One or two digits per part, so 7:5:0 is accepted and kept as typed, not padded. 24:00:00 and
    // 12:60:00 are refused.
    static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})$"));
    const QRegularExpressionMatch m = time.match(v);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 ||
        m.captured(3).toInt() > 59)
        return QStringLiteral("'%1' is not a time of day HH:MM:SS (such as 20:06:00)").arg(v);
    return std::nullopt;
}

OptionSpec startTimeOption(QString &startTime)
{
    // The time is stored only after it passes the check, so a refused value leaves the default in
    // place.
    return {{QStringLiteral("--start-time")}, true, [&startTime](const QString &v) -> std::optional<QString> {
                if (auto problem = startTimeProblem(v))
                    return problem;
                startTime = v;
                return std::nullopt;
            }};
}

OptionSpec flagOption(const QString &name, bool &flag)
{
    // Sets its bool to true; giving the flag twice changes nothing.
    return {{name}, false, [&flag](const QString &) -> std::optional<QString> {
                flag = true;
                return std::nullopt;
            }};
}

CliCommand parseDownload(const QStringList &args)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Download;
    DownloadOptions &o = c.download;
    bool portGiven = false;
    const QList<OptionSpec> specs = {
        portOption(o.port, portGiven),
        startTimeOption(o.startTime),
        {{QStringLiteral("--wait")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             const std::optional<double> seconds = plainNumber(v);
             // plainNumber accepts either decimal mark; the value must be above 0 and at most 3600
             // seconds.
             if (!seconds || *seconds <= 0 || *seconds > 3600)
                 return QStringLiteral("'%1' is not a number of seconds above 0 and up to 3600").arg(v);
             // Seconds become milliseconds, rounded to the nearest: "2,5" gives 2500 and 1.2346
             // gives 1235.
             o.waitMs = int(*seconds * 1000 + 0.5);
             return std::nullopt;
         }},
        {{QStringLiteral("--raw")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             if (v.isEmpty())
                 return QStringLiteral("the file is empty");
             o.raw = v;
             return std::nullopt;
         }},
        flagOption(QStringLiteral("--append"), o.append),
        flagOption(QStringLiteral("--quiet"), o.quiet),
    };
    QStringList positional;
    const QString command = QStringLiteral("download");
    if (auto early = walk(args, specs, positional, downloadUsage, command, CliArguments::downloadHelp()))
        return *early;
    // The port is checked before the log file, so only the first problem is reported.
    if (!portGiven)
        return error(QStringLiteral("the port is missing (--port PORT)"), downloadUsage, command);
    if (positional.isEmpty())
        return error(QStringLiteral("the log file is missing"), downloadUsage, command);
    if (positional.size() > 1)
        return error(QStringLiteral("unexpected argument '%1'").arg(positional[1]), downloadUsage, command);
    o.file = positional[0];
    // The two paths are compared only when --raw was given, and only as the texts typed.
    if (!o.raw.isEmpty() && o.raw == o.file)
        return error(QStringLiteral("--raw and the log file must be different files"), downloadUsage,
                     command);
    return c;
}

CliCommand parseConvertLog(const QStringList &args)
{
    CliCommand c;
    c.kind = CliCommand::Kind::ConvertLog;
    ConvertLogOptions &o = c.convertLog;
    const QList<OptionSpec> specs = {startTimeOption(o.startTime),
                                     flagOption(QStringLiteral("--append"), o.append)};
    QStringList positional;
    const QString command = QStringLiteral("convert-log");
    if (auto early = walk(args, specs, positional, convertLogUsage, command, CliArguments::convertLogHelp()))
        return *early;
    // IMAGE and then LOGFILE are both required. The message names what is missing: both when there
    // is no argument, only the log file when there is one.
    if (positional.size() < 2)
        return error(positional.isEmpty() ? QStringLiteral("the image and the log file are missing")
                                          : QStringLiteral("the log file is missing"),
                     convertLogUsage, command);
    if (positional.size() > 2)
        return error(QStringLiteral("unexpected argument '%1'").arg(positional[2]), convertLogUsage, command);
    o.image = positional[0];
    o.file = positional[1];
    // As with download, the two are compared as typed.
    if (o.image == o.file)
        return error(QStringLiteral("the image and the log file must be different files"), convertLogUsage,
                     command);
    return c;
}

} // namespace

// The first argument picks the command. Before the command name, only --help, -h and --version are
// known; every other option is parsed by the command after its name.
CliCommand CliArguments::parse(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return error(QStringLiteral("a command is missing"), toolUsage, QString());
    const QString &first = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (first == u"--help" || first == u"-h")
        return help(toolHelp());
    if (first == u"--version") {
        CliCommand c;
        c.kind = CliCommand::Kind::Version;
        c.text = version();
        return c;
    }
    // help COMMAND gives that command's help text. Any arguments after the command's name are not
    // looked at.
    if (first == u"help") {
        if (rest.isEmpty())
            return help(toolHelp());
        if (rest.first() == u"record")
            return help(recordHelp());
        if (rest.first() == u"export-csv")
            return help(exportHelp());
        if (rest.first() == u"plot")
            return help(plotHelp());
        if (rest.first() == u"download")
            return help(downloadHelp());
        if (rest.first() == u"convert-log")
            return help(convertLogHelp());
        return error(QStringLiteral("unknown command '%1'").arg(rest.first()), toolUsage, QString());
    }
    if (first == u"record")
        return parseRecord(rest);
    if (first == u"export-csv")
        return parseExport(rest);
    if (first == u"plot")
        return parsePlot(rest);
    if (first == u"download")
        return parseDownload(rest);
    if (first == u"convert-log")
        return parseConvertLog(rest);
    // A leading "-" makes this an unknown option rather than an unknown command; only the message
    // differs.
    if (first.startsWith(u'-'))
        return error(QStringLiteral("unknown option '%1'").arg(first), toolUsage, QString());
    return error(QStringLiteral("unknown command '%1'").arg(first), toolUsage, QString());
}

// Each help text begins with its own usage string, so it matches the usage that the errors print.
QString CliArguments::toolHelp()
{
    return toolUsage +
           QStringLiteral("\n"
                          "Records the readings of the anemometer on a serial port without a window,\n"
                          "downloads its datalogger memory, and converts recording files for spreadsheets.\n"
                          "\n"
                          "Commands:\n"
                          "  record       append one line per sample from the meter to a recording file\n"
                          "  export-csv   convert a recording or datalogger file to CSV\n"
                          "  plot         draw one field of a recording or datalogger file to an image\n"
                          "  download     receive the meter's datalogger memory into a log file\n"
                          "  convert-log  convert a kept datalogger image into a log file\n"
                          "  help COMMAND show the help of a command\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "      --version  show the version and exit\n"
                          "\n"
                          "Run 'quorvane-cli COMMAND --help' for the options of a command.\n"
                          "\n"
                          "Exit status: 0 done, 1 bad arguments, 2 the port cannot be opened,\n"
                          "3 a file cannot be read or written, 4 export-csv skipped lines\n"
                          "or plot found no recording line at the start of the file,\n"
                          "5 download or convert-log found no image, or one too short or malformed.\n");
}

// The clamping described here is the one parseRecord applies through sampleSecondsFromAnswer.
QString CliArguments::recordHelp()
{
    return recordUsage +
           QStringLiteral("\n"
                          "Receives the meter's frames on DEVICE as the window program does and appends\n"
                          "one recording line per sample to FILE. FILE is created when it does not\n"
                          "exist; an existing FILE is appended to, never overwritten. Each line is on\n"
                          "the disk before the next sample. Runs until K lines are written, or until\n"
                          "Ctrl+C or SIGTERM, which end it cleanly after the last whole line.\n"
                          "\n"
                          "Options:\n"
                          "      --port DEVICE     the meter's serial device: a path such as /dev/ttyUSB0,\n"
                          "                        or COM1 to COM7 as the window program's COM menu\n"
                          "                        names them (QUORVANE_COM<n> or the n-th serial port)\n"
                          "      --sample-time N   seconds between samples, whole seconds of the clock;\n"
                          "                        below 1 counts as 1, above 32767 as 32767, a fraction\n"
                          "                        is cut (default 1)\n"
                          "      --samples K       stop after K lines\n"
                          "      --quiet           no progress line per sample on standard error\n"
                          "  -h, --help            show this help and exit\n"
                          "\n"
                          "Exit status: 0 done (also when stopped by Ctrl+C or SIGTERM), 1 bad\n"
                          "arguments, 2 the port cannot be opened, 3 the file cannot be written.\n");
}

QString CliArguments::exportHelp()
{
    return exportUsage +
           QStringLiteral("\n"
                          "Converts a recording file (or a datalogger file, which has the same layout)\n"
                          "to CSV (RFC 4180): the header row\n"
                          "  time,unit,range,value,temperature_or_area,function,battery\n"
                          "then one row per line, each field without the blanks that pad it. A line\n"
                          "without the layout is reported on standard error with its line number and\n"
                          "skipped; the other lines are still converted. FILE \"-\" reads standard input.\n"
                          "\n"
                          "Options:\n"
                          "  -o, --output OUT   write the CSV to OUT (replaced when it exists) instead of\n"
                          "                     standard output\n"
                          "  -h, --help         show this help and exit\n"
                          "\n"
                          "Exit status: 0 done, 1 bad arguments, 3 FILE cannot be read or OUT cannot\n"
                          "be written, 4 lines were skipped.\n");
}

// The --from, --to, --size and --grid limits stated here match the checks in parsePlot only where
// those checks make them.
QString CliArguments::plotHelp()
{
    return plotUsage +
           QStringLiteral(
               "\n"
               "Draws one field of a recording file (or a datalogger file) as a line chart into\n"
               "an image, as the plot window does: up to 3599 records one point per record,\n"
               "longer files folded into at most 1800 points of the highest and the lowest value\n"
               "of the records each covers. The format follows OUT's suffix. No display is needed.\n"
               "\n"
               "Options:\n"
               "  -o, --output OUT        the image to write (replaced when it exists)\n"
               "      --field F           value (the default) or temperature (temperature or area)\n"
               "      --from N --to M     plot records N to M (line numbers of the file, at most\n"
               "                          3600 of them), one point per record\n"
               "      --x-labels L        time (the default) or sequence (record numbers)\n"
               "      --title T           the chart's title\n"
               "      --x-title T         the X axis' title\n"
               "      --y-title T         the Y axis' title (default: the file's unit)\n"
               "      --y-min V           lowest Y; without --y-max the highest is the data's\n"
               "      --y-max V           highest Y; without --y-min the lowest is the data's\n"
               "      --grid G            none, horizontal, vertical or both (the default)\n"
               "      --size WxH          image size in pixels (default 1000x500)\n"
               "      --points CSV        also write the chart's points: point,label,max,min\n"
               "      --force             plot a file whose first line is not a recording line\n"
               "  -h, --help              show this help and exit\n"
               "\n"
               "Exit status: 0 done, 1 bad arguments or a range the file does not have, 3 FILE\n"
               "cannot be read or OUT or CSV cannot be written, 4 the first line is not a\n"
               "recording line (see --force).\n");
}

// The --wait and --start-time limits stated here are the ones parseDownload enforces.
QString CliArguments::downloadHelp()
{
    return downloadUsage +
           QStringLiteral(
               "\n"
               "Receives the meter's datalogger memory on PORT, as the window's \"Down Load\"\n"
               "does, and appends one line per stored record to LOGFILE (the layout of a\n"
               "recording file, the battery field without a comma), stamped from the start\n"
               "time on by the meter's sampling interval. Switch the meter's RS-232 output\n"
               "off first (turn it off and on again), start the command, then press the\n"
               "meter's D. LOAD key. The command waits for the image to begin, receives\n"
               "until the line has been silent for 2 seconds, shows the record count as it\n"
               "grows on standard error and prints \"N records received\" on standard output.\n"
               "A failed download creates no LOGFILE and leaves an existing one as it was.\n"
               "\n"
               "Options:\n"
               "      --port PORT             the meter's serial device: a path such as\n"
               "                              /dev/ttyUSB0, or COM1 to COM7 as the window\n"
               "                              program names them\n"
               "      --start-time HH:MM:SS   the time the meter began logging (default\n"
               "                              00:00:00); the first record is one interval later\n"
               "      --wait SECONDS          how long to wait for the image to begin (default 10)\n"
               "      --raw FILE              also keep the bytes exactly as received in FILE\n"
               "                              (replaced when it exists), also when the download\n"
               "                              fails, for convert-log or for a look at them\n"
               "      --append                add the records to an existing LOGFILE; without it\n"
               "                              an existing LOGFILE is an error\n"
               "      --quiet                 no waiting notice and no record count\n"
               "  -h, --help                  show this help and exit\n"
               "\n"
               "Exit status: 0 done, 1 bad arguments or LOGFILE exists without --append,\n"
               "2 the port cannot be opened or went away during the download (the records\n"
               "received before are written), 3 a file cannot be written, 5 no image arrived,\n"
               "or it was too short or malformed (a meter still sending live readings).\n");
}

// convert-log shares --start-time and --append with download through the same option builders.
QString CliArguments::convertLogHelp()
{
    return convertLogUsage +
           QStringLiteral(
               "\n"
               "Converts a datalogger image kept by 'download --raw' the same way download\n"
               "does, and appends the lines to LOGFILE: to stamp the records again with\n"
               "another start time, for example. Prints \"N records converted\".\n"
               "\n"
               "Options:\n"
               "      --start-time HH:MM:SS   the time the meter began logging (default 00:00:00)\n"
               "      --append                add the records to an existing LOGFILE; without it\n"
               "                              an existing LOGFILE is an error\n"
               "  -h, --help                  show this help and exit\n"
               "\n"
               "Exit status: 0 done, 1 bad arguments or LOGFILE exists without --append,\n"
               "3 IMAGE cannot be read or LOGFILE cannot be written, 5 IMAGE is not a\n"
               "datalogger image (it does not begin with CR, or is too short or too long).\n");
}

QString CliArguments::version()
{
    return versionLine(QString::fromLatin1(Program));
}

} // namespace quorvane
