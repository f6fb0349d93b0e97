#pragma once
// One command of quorvane-cli as an entry of the tool's command table: its name,
// summary, options and arguments (the help and the man page are made from these)
// and the function that runs it on the parsed command line.

#include "cli/ExitStatus.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>

namespace quorvane {

// The streams a command reads and writes; the program passes stdin, stdout, stderr.
struct CliStreams {
    QIODevice &input;
    QIODevice &output;
    QIODevice &errors;
};

struct CliPositional {
    QString name;        // as the help shows it: FILE, LOGFILE
    QString description; // one line
    QString syntax;      // in the usage line, when not the name alone: "[FILE]", "FILE..."
};

// What one exit status means for one command, for its help.
struct CliExitStatus {
    ExitStatus status;
    QString meaning;
};

struct CliCommand {
    QString name;        // record, export-csv, ...
    QString summary;     // one line, for `quorvane-cli --help`
    QString description; // shown by `COMMAND --help` under the options: details and examples
    QList<QCommandLineOption> options;
    QList<CliPositional> positionals;
    bool needsGui = false; // draws with widget classes: the program makes an (offscreen) QApplication
    // Runs on a parser that has already taken the command's arguments; reads the
    // options with parser.value()/isSet(), checks them itself, returns an ExitStatus.
    std::function<int(const QCommandLineParser &parser, CliStreams &streams)> run;
    // The statuses the command gives, each with what it means here; when empty, its
    // help shows the tool's whole list.
    QList<CliExitStatus> exitStatuses;
};

// An option that takes a value: --NAME VALUENAME, with its help text.
inline QCommandLineOption valueOption(const char *name, const char *valueName, const char *text)
{
    return QCommandLineOption(QLatin1StringView(name), QLatin1StringView(text), QLatin1StringView(valueName));
}

// For a command's own checks of its values: writes "quorvane-cli: MESSAGE" and
// "Try 'quorvane-cli COMMAND --help' for more information." and returns BadArguments.
int badArguments(CliStreams &streams, const QString &command, const QString &message);

} // namespace quorvane
