#pragma once
// quorvane-cli record: its entry in the command table, and its options read
// from a parsed command line.

#include "cli/CliCommand.h"
#include "cli/Recorder.h"

#include <optional>

namespace quorvane {

CliCommand recordCommand();

// The options, or nothing with `problem` saying what is wrong with them.
std::optional<RecordOptions> recordOptions(const QCommandLineParser &parser, QString &problem);

} // namespace quorvane
