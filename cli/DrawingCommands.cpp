#include "cli/DrawingCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace quorvane {

namespace {

const DrawingCommands *given = nullptr;

// The folder of the running program, as the system tells it. Qt asks the
// system only through an application object, and the drawing command makes
// its own once the module is loaded: until then a short-lived one answers.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    int argc = 1;
    char name[] = "quorvane-cli";
    char *argv[] = {name, nullptr};
    const QCoreApplication asked(argc, argv);
    return QCoreApplication::applicationDirPath();
}

const DrawingCommands *loadModule(QString &problem)
{
    // Beside the program in a build tree; in the program's private folder once installed.
    QStringList places{programFolder(), QStringLiteral(QUORVANE_PRIVATE_LIBDIR)};
    places.removeDuplicates();
    QStringList tried;
    for (const QString &folder : places) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(QStringLiteral(QUORVANE_DRAWING_MODULE_FILE));
        if (!QFileInfo::exists(path)) {
            tried << path;
            continue;
        }
        // Kept loaded until the process ends: the commands' code lives in it.
        QPluginLoader loader(path);
        const auto *plugin = qobject_cast<DrawingPlugin *>(loader.instance());
        if (!plugin) {
            problem = loader.errorString();
            return nullptr;
        }
        return &plugin->commands();
    }
    problem = QStringLiteral("%1 is missing (looked for %2)")
                  .arg(QStringLiteral(QUORVANE_DRAWING_MODULE_FILE), tried.join(QStringLiteral(" and ")));
    return nullptr;
}

} // namespace

const DrawingCommands *drawingCommands(QString *problem)
{
    static QString loadProblem;
    if (!given && loadProblem.isEmpty())
        given = loadModule(loadProblem);
    if (!given && problem)
        *problem = loadProblem;
    return given;
}

void useDrawingCommands(const DrawingCommands &commands)
{
    given = &commands;
}

int runDrawingCommand(const QString &name, const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    const DrawingCommands *drawing = drawingCommands(&problem);
    if (!drawing) {
        streams.errors.write(QStringLiteral("quorvane-cli: %1 cannot draw: %2; reinstall quorvane\n")
                                 .arg(name, problem)
                                 .toLocal8Bit());
        return FileFailed;
    }
    return (name == u"plot" ? drawing->plot : drawing->report)(parser, streams);
}

} // namespace quorvane
