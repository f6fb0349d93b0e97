// The drawing module of quorvane-cli: plot and report, loaded by the tool only
// when one of them runs.

#include "cli/drawing/BuiltInDrawing.h"

extern "C" Q_DECL_EXPORT const quorvane::DrawingCommands *quorvane_drawing_commands()
{
    return &quorvane::builtInDrawingCommands();
}
