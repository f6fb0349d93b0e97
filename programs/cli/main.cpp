// quorvane-cli: unattended recording, CSV export and plots to images on the command line.

#include "cli/CliTool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // The plot draws its chart with widget classes, which need a QApplication;
    // on the offscreen platform, unless the user chose one, it needs no display.
    const bool plot = argc > 1 && std::strcmp(argv[1], "plot") == 0;
    std::unique_ptr<QCoreApplication> application;
    if (plot) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
    // A reader that went away (quorvane-cli ... | head) ends output, not the process.
    std::signal(SIGPIPE, SIG_IGN);

    QFile input, output, errors;
    input.open(stdin, QIODevice::ReadOnly);
    output.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    quorvane::CliTool tool(input, output, errors);
    return tool.run(QCoreApplication::arguments().mid(1));
}
