#include "cli/drawing/BuiltInDrawing.h"

#include "cli/drawing/PlotImage.h"
#include "cli/drawing/ReportPdf.h"

#include <QApplication>

namespace quorvane {

namespace {

QCoreApplication *makeApplication(int &argc, char **argv)
{
    // Drawn offscreen unless the user chose a platform: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

} // namespace

const DrawingCommands &builtInDrawingCommands()
{
    static const DrawingCommands commands{&makeApplication, &runPlot, &runReport};
    return commands;
}

} // namespace quorvane
