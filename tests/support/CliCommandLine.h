#pragma once
// What quorvane-cli makes of a command line, without running a command: the
// help or the version it shows, its error message, or (through `describe`) the
// options a command reads from the parsed line.

#include "cli/CliTable.h"
#include "cli/CliTool.h"
#include "cli/drawing/BuiltInDrawing.h"

#include <QBuffer>

#include <functional>

namespace quorvane {

// `describe` gets the command and its parsed line; it returns the options as
// text, or "quorvane-cli: " and what is wrong with them.
inline QString
commandLineOutcome(const QStringList &arguments,
                   const std::function<QString(const CliCommand &, const QCommandLineParser &)> &describe)
{
    const CliCommand *command = findCliCommand(arguments.value(0));
    if (!command) {
        // The tool itself answers: help, version, or an error.
        QBuffer input, output, errors;
        input.open(QIODevice::ReadOnly);
        output.open(QIODevice::WriteOnly);
        errors.open(QIODevice::WriteOnly);
        CliTool(input, output, errors).run(arguments);
        if (!output.data().isEmpty())
            return QString::fromLocal8Bit(output.data());
        return QString::fromLocal8Bit(errors.data()).section(u'\n', 0, 0);
    }
    QCommandLineParser parser;
    QString problem;
    switch (CliTool::parse(*command, arguments.mid(1), parser, problem)) {
    case CliTool::Parsed::Help:
        return CliTool::commandHelp(*command);
    case CliTool::Parsed::Error:
        return QStringLiteral("quorvane-cli: ") + problem;
    case CliTool::Parsed::Run:
        break;
    }
    return describe(*command, parser);
}

// What a command's entry did with the arguments after its name, run as the tool runs it.
struct CommandOutcome {
    int status = -1;
    QByteArray out, err;
};

inline CommandOutcome runEntry(const CliCommand &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    QString problem;
    CommandOutcome outcome;
    if (CliTool::parse(command, arguments, parser, problem) != CliTool::Parsed::Run) {
        outcome.err = problem.toUtf8();
        return outcome;
    }
    QBuffer input, output, errors;
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    errors.open(QIODevice::WriteOnly);
    CliStreams streams{input, output, errors};
    // plot and report run in this process, not through the drawing module.
    useDrawingCommands(builtInDrawingCommands());
    outcome.status = command.run(parser, streams);
    outcome.out = output.data();
    outcome.err = errors.data();
    return outcome;
}

} // namespace quorvane
