/*
 * Runs one quorvane-cli command line and builds every help text from the command table. run hands
 * the arguments to runCommand, which answers the tool's own --help, --version and help COMMAND
 * itself. Otherwise it finds the named entry, checks its options and positional count with a fresh
 * QCommandLineParser, calls the optional prepare hook with the entry's needsGui, and runs the
 * entry. Afterwards run flushes and closes standard output when it is a file, and turns a lost
 * write into FileFailed. Help is made of a usage line and two-column tables of arguments, options
 * and exit statuses, folded to 79 columns.
 */
#include "cli/CliTool.h"

#include "cli/CliTable.h"
#include "common/Version.h"

#include <QFileDevice>
#include <QRegularExpression>

#include <cerrno>

namespace quorvane {

namespace {

constexpr qsizetype LineWidth = 79;
// A name longer than this does not widen the column; table puts its text on the next line instead.
constexpr qsizetype WidestNameColumn = 28;

// The order in which the tool's help, and a command without its own list, show the exit statuses.
const QList<ExitStatus> allStatuses = {Done,       BadArguments,  ConnectionFailed,
                                       FileFailed, InputRejected, DownloadFailed};

// `text` folded into lines of at most `width` characters, each line after the
// first indented by `indent`; a newline in `text` starts a new line.
QString wrapped(const QString &text, qsizetype indent, qsizetype width)
{
    // Greedy fill: with width 4, "a bb ccc" gives "a" and then "a bb" (1+1+2 is not over 4), then
    // "ccc" starts a new line. A word longer than width stays whole on a line of its own, and an
    // empty paragraph gives an empty line.
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines.join(u'\n' + QString(indent, u' '));
}

// Two columns: names, then their text folded beside them.
QString table(const QList<std::pair<QString, QString>> &rows)
{
    // The column is the widest name of at most 28 characters plus 4. With names "FILE" and one of
    // 30 characters, it is 8: "  FILE" is padded to 8, while the long name overflows and its text
    // starts on the next line after 8 spaces, folded to 71.
    qsizetype column = 0;
    for (const auto &[name, text] : rows)
        if (name.size() <= WidestNameColumn)
            column = qMax(column, name.size());
    column += 4; // two before the name, two after
    QString out;
    for (const auto &[name, text] : rows) {
        QString line = QStringLiteral("  ") + name;
        if (line.size() + 2 > column)
            line += u'\n' + QString(column, u' ');
        else
            line = line.leftJustified(column);
        out += line + wrapped(text, column, LineWidth - column) + u'\n';
    }
    return out;
}

// An option without a one-letter name is indented by four spaces, the width of "-h, ", so that
// long names line up. For example {"h","help"} gives "-h, --help", and "port" with value name PORT
// gives "    --port PORT".
QString optionNames(const QCommandLineOption &option)
{
    QStringList names;
    bool hasShort = false;
    for (const QString &name : option.names()) {
        hasShort = hasShort || name.size() == 1;
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    QString text = (hasShort ? QString() : QStringLiteral("    ")) + names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

// Puts the dashes back on a name reported by the parser: one dash for a single letter, two
// otherwise.
QString typedName(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

const QCommandLineOption &helpOption()
{
    // The one help option, added to every command's parser and listed last in each option table.
    static const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("show this help and exit"));
    return help;
}

// QCommandLineParser's own words for a bad option, in the tool's wording.
QString optionProblem(const QCommandLineParser &parser)
{
    // Only the first unknown option is reported. The two patterns rewrite the parser's error
    // wording; any other wording is passed on as it stands.
    if (!parser.unknownOptionNames().isEmpty())
        return QStringLiteral("unknown option '%1'").arg(typedName(parser.unknownOptionNames().constFirst()));
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    QString text = parser.errorText();
    if (const QRegularExpressionMatch m = missing.match(text); m.hasMatch())
        return QStringLiteral("option '%1' needs a value").arg(m.captured(1));
    if (const QRegularExpressionMatch m = unexpected.match(text); m.hasMatch())
        return QStringLiteral("option '%1' takes no value").arg(m.captured(1));
    return text;
}

void write(QIODevice &device, const QString &text)
{
    // The result of the write is not checked here; a file device keeps the error, and finishOutput
    // reports it after the command.
    device.write(text.toLocal8Bit());
}

// Why output to a file (standard output) was lost, or nothing: a write that
// failed while the command ran, else the last flush or the close, where a full
// disk shows at the latest. The file keeps the first failure of a write.
QString finishOutput(QIODevice &output, bool &failedWhileRunning)
{
    // Only an open QFileDevice is checked; any other device gives no reason and failedWhileRunning
    // stays false.
    failedWhileRunning = false;
    auto *file = qobject_cast<QFileDevice *>(&output);
    if (!file || !file->isOpen())
        return QString();
    // Only an error that was already there before the flush counts as a failure while the command
    // ran.
    failedWhileRunning = file->error() != QFileDevice::NoError;
    QString reason = failedWhileRunning ? file->errorString() : QString();
    // The reason found first is kept: a write error during the run, else the flush, else the
    // close.
    const bool flushed = file->flush();
    if (reason.isEmpty() && !flushed)
        reason = file->errorString();
    file->close();
    if (reason.isEmpty() && file->error() != QFileDevice::NoError)
        reason = file->errorString();
    return reason;
}

} // namespace

// An empty command gives "Try 'quorvane-cli --help'"; with "plot" it gives "Try 'quorvane-cli plot
// --help'".
int badArguments(CliStreams &streams, const QString &command, const QString &message)
{
    write(streams.errors,
          QStringLiteral("quorvane-cli: %1\nTry 'quorvane-cli %2--help' for more information.\n")
              .arg(message, command.isEmpty() ? QString() : command + u' '));
    return BadArguments;
}

CliTool::CliTool(QIODevice &input, QIODevice &output, QIODevice &errors)
    : m_input(input), m_output(output), m_errors(errors)
{
}

CliTool::Parsed CliTool::parse(const CliCommand &command, const QStringList &arguments,
                               QCommandLineParser &parser, QString &problem)
{
    // With these modes, "-qv" is read as -q -v, and options after a positional are still taken as
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(command.options);
    parser.addOption(helpOption());
    // QCommandLineParser treats the first element as the program name, so the name is put in front
    // of the arguments.
    const bool parsed = parser.parse(QStringList{QString::fromLatin1(Program)} + arguments);
    // --help wins over anything else wrong on the line.
    if (parser.isSet(helpOption()))
        return Parsed::Help;
    if (!parsed) {
        problem = optionProblem(parser);
        return Parsed::Error;
    }
    // Every positional counts toward most, and one whose syntax does not start with '[' also
    // counts toward least. Any syntax ending in "..." lifts the upper bound. For FILE and
    // "[OUTPUT]", least is 1 and most is 2: no argument reports that FILE is missing, and three
    // report the third as unexpected.
    const QStringList given = parser.positionalArguments();
    qsizetype least = 0, most = 0;
    bool unbounded = false;
    for (const CliPositional &p : command.positionals) {
        const QString syntax = p.syntax.isEmpty() ? p.name : p.syntax;
        unbounded = unbounded || syntax.endsWith(QStringLiteral("..."));
        least += syntax.startsWith(u'[') ? 0 : 1;
        ++most;
    }
    if (given.size() < least) {
        // The index is in range because given.size() < least, and least is at most the number of
        // positionals.
        const CliPositional &p = command.positionals[given.size()];
        problem = QStringLiteral("%1 is missing (%2)").arg(p.name, p.description);
        return Parsed::Error;
    }
    if (!unbounded && given.size() > most) {
        // given[most] is the first argument past the last one the command takes.
        problem = QStringLiteral("unexpected argument '%1'").arg(given[most]);
        return Parsed::Error;
    }
    return Parsed::Run;
}

int CliTool::run(const QStringList &arguments, const std::function<void(bool needsGui)> &prepare)
{
    // The output is finished whatever status the command returned, so a late flush or close
    // failure still changes the result.
    const int status = runCommand(arguments, prepare);
    bool toldWhileRunning = false;
    const QString reason = finishOutput(m_output, toldWhileRunning);
    if (reason.isEmpty())
        return status;
    // A reader that went away (quorvane-cli ... | head) wanted no more.
    if (reason == qt_error_string(EPIPE))
        return status;
    // A command that stopped on the failed write has said so.
    if (!(toldWhileRunning && status == FileFailed))
        write(m_errors, QStringLiteral("quorvane-cli: cannot write standard output: %1\n").arg(reason));
    return FileFailed;
}

int CliTool::runCommand(const QStringList &arguments, const std::function<void(bool needsGui)> &prepare)
{
    CliStreams streams{m_input, m_output, m_errors};
    // Only the first argument is checked for --help, -h, --version and help. After "help COMMAND",
    // any further arguments are ignored.
    if (arguments.isEmpty())
        return badArguments(streams, QString(), QStringLiteral("a command is missing"));
    const QString &first = arguments.first();
    if (first == u"--help" || first == u"-h") {
        write(m_output, toolHelp());
        return Done;
    }
    if (first == u"--version") {
        write(m_output, version());
        return Done;
    }
    if (first == u"help") {
        if (arguments.size() == 1) {
            write(m_output, toolHelp());
            return Done;
        }
        if (const CliCommand *command = findCliCommand(arguments[1])) {
            write(m_output, commandHelp(*command));
            return Done;
        }
        return badArguments(streams, QString(), QStringLiteral("unknown command '%1'").arg(arguments[1]));
    }
    const CliCommand *command = findCliCommand(first);
    // An unknown first word that starts with '-' is reported as an option, and anything else as a
    // command.
    if (!command)
        return badArguments(streams, QString(),
                            (first.startsWith(u'-') ? QStringLiteral("unknown option '%1'")
                                                    : QStringLiteral("unknown command '%1'"))
                                .arg(first));

    // The parser lives until the command returns, because run reads the options from it.
    QCommandLineParser parser;
    QString problem;
    switch (parse(*command, arguments.mid(1), parser, problem)) {
    case Parsed::Help:
        write(m_output, commandHelp(*command));
        return Done;
    case Parsed::Error:
        return badArguments(streams, command->name, problem);
    case Parsed::Run:
        break;
    }
    // prepare is called only once the arguments are accepted, so help and argument errors return
    // without it.
    if (prepare)
        prepare(command->needsGui);
    return command->run(parser, streams);
}

QString CliTool::usage(const CliCommand &command)
{
    // "[OPTION]..." appears only when the command has options of its own, though --help is
    // accepted by every command. For example, export-csv with options and "[FILE]" gives "Usage:
    // quorvane-cli export-csv [OPTION]... [FILE]".
    QString line = QStringLiteral("Usage: quorvane-cli %1").arg(command.name);
    if (!command.options.isEmpty())
        line += QStringLiteral(" [OPTION]...");
    for (const CliPositional &p : command.positionals)
        line += u' ' + (p.syntax.isEmpty() ? p.name : p.syntax);
    return line + u'\n';
}

QString CliTool::exitStatusMeaning(ExitStatus status)
{
    switch (status) {
    case Done:
        return QStringLiteral("done");
    case BadArguments:
        return QStringLiteral("bad arguments: an option or argument is wrong, or names what the file does "
                              "not have");
    case ConnectionFailed:
        return QStringLiteral("the port (or the broker) cannot be opened, or was lost");
    case FileFailed:
        return QStringLiteral("a file cannot be read or written");
    case InputRejected:
        return QStringLiteral("the input is not what the command takes: lines without the recording "
                              "layout skipped, not a recording, or no usable sample");
    case DownloadFailed:
        return QStringLiteral("no datalogger image arrived, or it was too short, malformed or live readings");
    }
    // A value outside the enumerators gets an empty meaning.
    return {};
}

QString CliTool::commandHelp(const CliCommand &command)
{
    // The summary as a sentence.
    QString summary = command.summary;
    // The first letter is raised and a full stop added, so "record readings" becomes "Record
    // readings.".
    if (!summary.isEmpty())
        summary[0] = summary[0].toUpper();
    if (!summary.endsWith(u'.'))
        summary += u'.';
    // The sections come in this order: usage, summary, Arguments (only with positionals), Options
    // (always, help last), the description, and Exit status.
    QString help = usage(command) + u'\n' + wrapped(summary, 0, LineWidth) + u'\n';
    if (!command.positionals.isEmpty()) {
        QList<std::pair<QString, QString>> rows;
        for (const CliPositional &p : command.positionals)
            rows.append({p.name, p.description});
        help += QStringLiteral("\nArguments:\n") + table(rows);
    }
    QList<std::pair<QString, QString>> rows;
    for (const QCommandLineOption &option : command.options)
        rows.append({optionNames(option), option.description()});
    rows.append({optionNames(helpOption()), helpOption().description()});
    help += QStringLiteral("\nOptions:\n") + table(rows);
    // The description is given a trailing newline if it lacks one, so that the blank line before
    // "Exit status:" stays single.
    if (!command.description.isEmpty())
        help += u'\n' + command.description +
                (command.description.endsWith(u'\n') ? QString() : QStringLiteral("\n"));

    QList<std::pair<QString, QString>> statuses;
    // A command with its own list shows only those entries, in its order; otherwise it shows the
    // whole list.
    if (command.exitStatuses.isEmpty())
        for (ExitStatus s : allStatuses)
            statuses.append({QString::number(int(s)), exitStatusMeaning(s)});
    for (const CliExitStatus &s : command.exitStatuses)
        statuses.append({QString::number(int(s.status)), s.meaning});
    return help + QStringLiteral("\nExit status:\n") + table(statuses);
}

QString CliTool::toolHelp()
{
    QString help =
        QStringLiteral("Usage: quorvane-cli COMMAND [OPTION]... [ARGUMENT]...\n"
                       "  or:  quorvane-cli help COMMAND\n"
                       "  or:  quorvane-cli --help | --version\n"
                       "\n"
                       "Records the readings of the anemometer on a serial port without a window,\n"
                       "downloads its datalogger memory, and converts and plots recording files.\n"
                       "\n"
                       "Commands:\n");
    QList<std::pair<QString, QString>> commands;
    for (const CliCommand &command : cliCommands())
        commands.append({command.name, command.summary});
    // The help row is added after the table's commands, so it is listed last and its name also
    // sets the column width.
    commands.append({QStringLiteral("help COMMAND"), QStringLiteral("show the help of a command")});
    help += table(commands);
    help += QStringLiteral("\nOptions:\n") +
            table({{optionNames(helpOption()), helpOption().description()},
                   {QStringLiteral("    --version"), QStringLiteral("show the version and exit")}});
    help += QStringLiteral("\nRun 'quorvane-cli COMMAND --help' for the options of a command.\n");
    QList<std::pair<QString, QString>> statuses;
    for (ExitStatus s : allStatuses)
        statuses.append({QString::number(int(s)), exitStatusMeaning(s)});
    return help + QStringLiteral("\nExit status:\n") + table(statuses);
}

QString CliTool::version()
{
    // The version line is built from the program name by versionLine.
    return versionLine(QString::fromLatin1(Program));
}

} // namespace quorvane
