// quorvane-cli: unattended recording and CSV export on the command line.

#include "cli/CliTool.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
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
