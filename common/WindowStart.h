#pragma once
// The few options of the window program, read before any window exists (so that
// --version and --help work without a display), and the move into the per-user
// data folder that a start from the desktop menu asks for. Options the program
// does not know are left alone: Qt reads its own (-platform, -style, ...).

#include <QString>
#include <QStringList>

namespace quorvane {

struct WindowStart {
    bool version = false;
    bool help = false;
    // Work in the per-user data folder instead of the folder the program was started in.
    bool dataFolder = false;

    static constexpr const char *DataFolderOption = "--data-folder";

    // `arguments` without the program name.
    static WindowStart parse(const QStringList &arguments);
    static QString helpText(const QString &program);

    // Creates `folder` when missing and makes it the working folder; on failure
    // the working folder stays as it was and `error` says why.
    static bool enterFolder(const QString &folder, QString *error);
};

} // namespace quorvane
