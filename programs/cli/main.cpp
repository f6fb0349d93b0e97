// quorvane-cli: unattended recording, datalogger downloads, CSV export and plots
// to images on the command line.

#include "cli/CliTool.h"

#include <QApplication>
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
        // A command that draws with widget classes needs a QApplication; on the
        // offscreen platform, unless the user chose one, it needs no display.
        if (needsGui) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            application = std::make_unique<QApplication>(argc, argv);
        } else {
            application = std::make_unique<QCoreApplication>(argc, argv);
        }
        QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
    };
    quorvane::CliTool tool(input, output, errors);
    return tool.run(arguments, prepare);
}
