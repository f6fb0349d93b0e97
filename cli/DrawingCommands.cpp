#include "cli/DrawingCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace quorvane {

namespace {

const DrawingCommands *given = nullptr;

const DrawingCommands *loadModule(QString &problem)
{
    // Beside the program in a build tree; in the program's private folder once installed.
    // (The program's folder is read from the system: no application object may exist yet.)
    QStringList places{QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(),
                       QStringLiteral(QUORVANE_PRIVATE_LIBDIR)};
    places.removeDuplicates();
    QStringList tried;
    for (const QString &folder : places) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(QLatin1StringView(DrawingModuleName));
        if (!QFileInfo::exists(path)) {
            tried << path;
            continue;
        }
        // Kept loaded until the process ends: the commands' code lives in it.
        QLibrary library(path);
        const auto entry = reinterpret_cast<DrawingModuleEntryFunction>(library.resolve(DrawingModuleEntry));
        if (!entry) {
            problem = library.errorString();
            return nullptr;
        }
        return entry();
    }
    problem = QStringLiteral("%1 is missing (looked for %2)")
                  .arg(QLatin1StringView(DrawingModuleName), tried.join(QStringLiteral(" and ")));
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
