#include "cli/CliArguments.h"

#include "common/Version.h"
#include "readout/SampleRules.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

namespace quorvane {

namespace {

const QString recordUsage = QStringLiteral(
    "Usage: quorvane-cli record --port DEVICE [--sample-time N] [--samples K] [--quiet] FILE\n");
const QString exportUsage = QStringLiteral("Usage: quorvane-cli export-csv FILE [-o OUT]\n");
const QString toolUsage = QStringLiteral("Usage: quorvane-cli COMMAND [OPTION]... ARGUMENT...\n"
                                         "       quorvane-cli --help | --version\n");

CliCommand error(const QString &message, const QString &usage, const QString &command)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Error;
    c.text = QStringLiteral("quorvane-cli: ") + message + u'\n' + usage +
             QStringLiteral("Try 'quorvane-cli %1--help' for more information.\n")
                 .arg(command.isEmpty() ? QString() : command + u' ');
    return c;
}

CliCommand help(const QString &text)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Help;
    c.text = text;
    return c;
}

// One option a command knows: its names, and whether it takes a value.
struct OptionSpec {
    QStringList names;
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
    for (const QString &arg : args) {
        if (arg == u"--")
            break;
        if (arg == u"--help" || arg == u"-h")
            return help(helpText);
    }
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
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
        const OptionSpec *option = nullptr;
        for (const OptionSpec &s : specs)
            if (s.names.contains(name))
                option = &s;
        if (!option)
            return error(QStringLiteral("unknown option '%1'").arg(name), usage, command);
        QString value;
        if (option->takesValue) {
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
        if (const std::optional<QString> problem = option->apply(value))
            return error(QStringLiteral("%1: %2").arg(name, *problem), usage, command);
    }
    return std::nullopt;
}

// A number of seconds, "2.5" or "2,5" alike, with a sign or without (a negative
// number is a number too, which the clamping turns into 1); nothing when the text
// is not a number.
std::optional<double> plainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]*)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return QString(text).replace(u',', u'.').trimmed().toDouble();
}

CliCommand parseRecord(const QStringList &args)
{
    CliCommand c;
    c.kind = CliCommand::Kind::Record;
    RecordOptions &o = c.record;
    bool portGiven = false;
    const QList<OptionSpec> specs = {
        {{QStringLiteral("--port")},
         true,
         [&](const QString &v) -> std::optional<QString> {
             if (v.isEmpty())
                 return QStringLiteral("the device is empty");
             o.port = v;
             portGiven = true;
             return std::nullopt;
         }},
        {{QStringLiteral("--sample-time")},
         true,
         [&](const QString &v) -> std::optional<QString> {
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
    if (auto early = walk(args, specs, positional, recordUsage, command, CliArguments::recordHelp()))
        return *early;
    if (!portGiven)
        return error(QStringLiteral("the port is missing (--port DEVICE)"), recordUsage, command);
    if (positional.isEmpty())
        return error(QStringLiteral("the file to record into is missing"), recordUsage, command);
    if (positional.size() > 1)
        return error(QStringLiteral("unexpected argument '%1'").arg(positional[1]), recordUsage, command);
    o.file = positional[0];
    return c;
}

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

} // namespace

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
    if (first == u"help") {
        if (rest.isEmpty())
            return help(toolHelp());
        if (rest.first() == u"record")
            return help(recordHelp());
        if (rest.first() == u"export-csv")
            return help(exportHelp());
        return error(QStringLiteral("unknown command '%1'").arg(rest.first()), toolUsage, QString());
    }
    if (first == u"record")
        return parseRecord(rest);
    if (first == u"export-csv")
        return parseExport(rest);
    if (first.startsWith(u'-'))
        return error(QStringLiteral("unknown option '%1'").arg(first), toolUsage, QString());
    return error(QStringLiteral("unknown command '%1'").arg(first), toolUsage, QString());
}

QString CliArguments::toolHelp()
{
    return toolUsage +
           QStringLiteral("\n"
                          "Records the readings of the anemometer on a serial port without a window,\n"
                          "and converts recording files for spreadsheets.\n"
                          "\n"
                          "Commands:\n"
                          "  record       append one line per sample from the meter to a recording file\n"
                          "  export-csv   convert a recording or datalogger file to CSV\n"
                          "  help COMMAND show the help of a command\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "      --version  show the version and exit\n"
                          "\n"
                          "Run 'quorvane-cli COMMAND --help' for the options of a command.\n"
                          "\n"
                          "Exit status: 0 done, 1 bad arguments, 2 the port cannot be opened,\n"
                          "3 a file cannot be read or written, 4 export-csv skipped lines.\n");
}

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

QString CliArguments::version()
{
    return versionLine(QString::fromLatin1(Program));
}

} // namespace quorvane
