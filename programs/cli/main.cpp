// quorvane-cli: unattended recording, datalogger downloads, CSV export, plots
// and reports, statistics, traverses and MQTT on the command line.

#include "cli/CliTool.h"
#include "cli/DrawingCommands.h"
#include "common/FileName.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <memory>

int main(int argc, char *argv[])
{
    // Without loss: a file name in bytes that are not UTF-8 (Latin-1, say) must
    // still open the file the user named.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << quorvane::FileName::decoded(argv[i]);
    // A reader that went away (quorvane-cli ... | head) ends output, not the process.
    std::signal(SIGPIPE, SIG_IGN);

    QFile input, output, errors;
    input.open(stdin, QIODevice::ReadOnly);
    // Closed by the tool once the command has run, so that an error of the
    // last flush or of the close is seen and reported.
    output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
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
