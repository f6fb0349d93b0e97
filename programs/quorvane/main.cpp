// The Quorvane window program.

#include "app/Startup.h"
#include "common/Clock.h"
#include "common/Version.h"
#include "meter/QtSerialComm.h"
#include "platform/QtDialogs.h"
#include "platform/QtPrinter.h"
#include "platform/WindowStart.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Read before the application exists: --version and --help need no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const quorvane::WindowStart start = quorvane::WindowStart::parse(arguments);
    if (start.help || start.version) {
        const QString text = start.help ? quorvane::WindowStart::helpText(QStringLiteral("quorvane"))
                                        : quorvane::versionLine(QStringLiteral("quorvane"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    quorvane::WindowStart::keepWindowsOnScreen();

    quorvane::SystemClock clock;
    quorvane::QtSerialComm comm;
    quorvane::QtDialogs dialogs;

    // The desktop menu starts programs in the home folder; commport.dat and files
    // named without a folder belong in the program's own data folder instead.
    if (start.dataFolder) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QString error;
        if (!quorvane::WindowStart::enterFolder(folder, &error))
            dialogs.messageBox(nullptr,
                               QStringLiteral("The data folder cannot be used; Quorvane works in %1 instead.")
                                   .arg(QDir::toNativeSeparators(QDir::currentPath())),
                               quorvane::Dialogs::Buttons::Ok, quorvane::Dialogs::Icon::Exclamation, error);
    }

    quorvane::QtPrinter printer(dialogs);
    quorvane::Startup startup(
        {comm, clock, dialogs, printer, &quorvane::PortNames::fromSystem, QDir::currentPath()});
    startup.Main();
    return application.exec();
}
