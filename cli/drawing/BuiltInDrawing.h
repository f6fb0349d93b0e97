#pragma once
// The drawing commands as this library has them: what the drawing module
// exports, and what a program or test linked with this library passes to
// useDrawingCommands().

#include "cli/DrawingCommands.h"

namespace quorvane {

const DrawingCommands &builtInDrawingCommands();

} // namespace quorvane
