#pragma once
// quorvane-cli report's work: the options checked, the statistics and the
// chart of a recording (or a traverse file's result) laid out into the PDF.
// Needs a QApplication: the chart is drawn with widget classes.

#include "cli/CliCommand.h"

namespace quorvane {

// The report command's run on its parsed command line.
int runReport(const QCommandLineParser &parser, CliStreams &streams);

} // namespace quorvane
