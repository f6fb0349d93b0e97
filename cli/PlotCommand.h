#pragma once
// quorvane-cli plot: a recording or datalogger file drawn to a PNG, SVG or PDF
// with the plot window's reader, rules and renderer, without a window. The
// drawing itself is done by the drawing module (cli/drawing/PlotImage), on the
// offscreen platform, so no display is needed.

#include "cli/CliCommand.h"

namespace quorvane {

CliCommand plotCommand();

} // namespace quorvane
