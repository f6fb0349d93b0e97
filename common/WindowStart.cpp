/*
 * Reads the window program's options, builds its usage text and moves the process into a data
 * folder. parse scans the arguments in order, sets a flag for each option it knows and passes over
 * every other argument; enterFolder creates the folder, then makes it current, and reports the
 * first step that fails.
 */
#include "common/WindowStart.h"

#include <QDir>

namespace quorvane {

WindowStart WindowStart::parse(const QStringList &arguments)
{
    WindowStart start;
    for (const QString &argument : arguments) {
        // Arguments after "--" are not read, so "-- --help" does not ask for help.
        if (argument == u"--")
            break;
        if (argument == u"--version")
            start.version = true;
        else if (argument == u"--help" || argument == u"-h")
            start.help = true;
        else if (argument == QLatin1StringView(DataFolderOption))
            start.dataFolder = true;
    }
    return start;
}

QString WindowStart::helpText(const QString &program)
{
    // Every %1 in the text, three in all, is filled with the program name by the one arg call.
    return QStringLiteral("Usage: %1 [--data-folder]\n"
                          "       %1 --help | --version\n"
                          "\n"
                          "Shows the anemometer's readings on a serial port, records them, downloads its\n"
                          "datalogger, and views, prints and plots recording files.\n"
                          "\n"
                          "The saved port (commport.dat) and files named without a folder are in the\n"
                          "folder the program is started in.\n"
                          "\n"
                          "Options:\n"
                          "      --data-folder  work in the per-user data folder instead (usually\n"
                          "                     ~/.local/share/Quorvane); the desktop menu starts the\n"
                          "                     program this way\n"
                          "  -h, --help         show this help and exit\n"
                          "      --version      show the version and exit\n")
        .arg(program);
}

bool WindowStart::enterFolder(const QString &folder, QString *error)
{
    // error is written only on a failing path, so a caller may pass it unused when every step
    // succeeds.
    if (folder.isEmpty()) {
        *error = QStringLiteral("the system names no per-user data folder");
        return false;
    }
    // mkpath also succeeds when the folder already exists, so an existing data folder is entered
    // as it is.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("%1 cannot be created").arg(folder);
        return false;
    }
    // Reached only after the folder exists, so this failure means it exists but cannot be made
    // current.
    if (!QDir::setCurrent(folder)) {
        *error = QStringLiteral("%1 cannot be entered").arg(folder);
        return false;
    }
    return true;
}

} // namespace quorvane
