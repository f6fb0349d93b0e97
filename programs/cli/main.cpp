// quorvane-cli: unattended recording, datalogger downloads, CSV export, plots
// and reports, statistics, traverses and MQTT on the command line.

#include "cli/CliTool.h"
#include "cli/DrawingCommands.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A reader that went away (quorvane-cli ... | head) ends output, not the process.
    std::signal(SIGPIPE, SIG_IGN);

    QFile input, output, errors;
    input.open(stdin, QIODevice::ReadOnly);
    output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    std::unique_ptr<QCoreApplication> application;
    const auto prepare = [&](bool needsGui) {
        // A drawing command gets its QApplication from the drawing module; when
        // that cannot be loaded, the command says so.
        if (const quorvane::DrawingCommands *drawing = needsGui ? quorvane::drawingCommands() : nullptr)
            application.reset(drawing->makeApplication(argc, argv));
        else
            application = std::make_unique<QCoreApplication>(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
    };
    quorvane::CliTool tool(input, output, errors);
    return tool.run(arguments, prepare);
}
