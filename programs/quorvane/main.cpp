// The Quorvane window program.

#include "app/Startup.h"
#include "common/Clock.h"
#include "meter/QtSerialComm.h"
#include "platform/QtDialogs.h"
#include "platform/QtPrinter.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));

    quorvane::SystemClock clock;
    quorvane::QtSerialComm comm;
    quorvane::QtDialogs dialogs;
    quorvane::QtPrinter printer(dialogs);
    quorvane::Startup startup(
        {comm, clock, dialogs, printer, &quorvane::PortNames::fromSystem, QDir::currentPath()});
    startup.Main();
    return application.exec();
}
