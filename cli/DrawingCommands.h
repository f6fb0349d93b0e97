#pragma once
// plot and report draw with Qt's graphics and widget classes. They are built
// into a module of their own, loaded only when one of them runs, so that every
// other command (record, stats, export-csv ...) starts without those libraries:
// in a third of the time and half the memory.

#include "cli/CliCommand.h"

#include <QString>
#include <QtPlugin>

class QCoreApplication;

namespace quorvane {

struct DrawingCommands {
    // The application object the drawing commands need: a QApplication, on the
    // offscreen platform unless the user chose one.
    QCoreApplication *(*makeApplication)(int &argc, char **argv);
    int (*plot)(const QCommandLineParser &parser, CliStreams &streams);
    int (*report)(const QCommandLineParser &parser, CliStreams &streams);
};

// What the drawing module's plugin object offers.
class DrawingPlugin {
public:
    virtual ~DrawingPlugin() = default;
    virtual const DrawingCommands &commands() const = 0;
};

// The drawing commands: those given to useDrawingCommands(), else the module's,
// loaded on first use from beside the program, then from the folder it is
// installed in. Nothing, with the reason in `problem`, when it cannot be loaded.
const DrawingCommands *drawingCommands(QString *problem = nullptr);

// For a program or a test linked with the drawing commands themselves.
void useDrawingCommands(const DrawingCommands &commands);

// Runs the drawing command `name` (plot or report), or says why it cannot and
// returns FileFailed.
int runDrawingCommand(const QString &name, const QCommandLineParser &parser, CliStreams &streams);

} // namespace quorvane

#define QuorvaneDrawingPluginIid "org.quorvane.quorvane-cli.DrawingPlugin/1"
Q_DECLARE_INTERFACE(quorvane::DrawingPlugin, QuorvaneDrawingPluginIid)
