#pragma once
// quorvane-cli as a whole: finds the command in the command table, parses its
// arguments with QCommandLineParser, shows the help made from the table, runs
// the command and gives its exit status. The program's main only builds the streams.

#include "cli/CliCommand.h"

#include <QStringList>

#include <functional>

namespace quorvane {

class CliTool {
public:
    static constexpr const char *Program = "quorvane-cli";

    // `input` is read for "export-csv -".
    CliTool(QIODevice &input, QIODevice &output, QIODevice &errors);

    // The arguments after the program name. `prepare` is called once a command's
    // arguments are taken, before it runs, with whether it draws with widget
    // classes: the program makes its application object then, so that the help
    // and a refused command line need none. The output is flushed and, when it
    // is a file, closed at the end: a write that failed there or while the
    // command ran is said on `errors` and gives FileFailed (a reader that went
    // away does not).
    int run(const QStringList &arguments, const std::function<void(bool needsGui)> &prepare = {});

    enum class Parsed { Run, Help, Error };
    // Takes a command's arguments (after its name) into `parser`; on Error,
    // `problem` says what is wrong.
    static Parsed parse(const CliCommand &command, const QStringList &arguments, QCommandLineParser &parser,
                        QString &problem);

    static QString toolHelp();
    static QString commandHelp(const CliCommand &command);
    static QString usage(const CliCommand &command);
    static QString version();
    // What a status means for the tool as a whole.
    static QString exitStatusMeaning(ExitStatus status);

private:
    int runCommand(const QStringList &arguments, const std::function<void(bool needsGui)> &prepare);

    QIODevice &m_input;
    QIODevice &m_output;
    QIODevice &m_errors;
};

} // namespace quorvane
