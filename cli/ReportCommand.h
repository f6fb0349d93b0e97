#pragma once
// quorvane-cli report: the PDF report of a recording or datalogger file (or a
// record range) with the project fields, chart, statistics, design check and
// interval table, or of a traverse file with its drawing, points and flow; drawn
// offscreen. The project fields that stay the same from point to point are
// remembered in the program's settings for the next report, the window's and
// the tool's.

#include "cli/CliCommand.h"

namespace quorvane {

CliCommand reportCommand();

} // namespace quorvane
