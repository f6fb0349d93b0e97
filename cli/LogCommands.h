#pragma once
// quorvane-cli download and convert-log as entries of the command table: their
// options and help, and their options read from a parsed command line. The
// work itself is DownloadCommand's.

#include "cli/CliCommand.h"
#include "cli/DownloadCommand.h"

#include <optional>

namespace quorvane {

CliCommand downloadCommand();
CliCommand convertLogCommand();

// The options, or nothing with `problem` saying what is wrong with them.
std::optional<DownloadOptions> downloadOptions(const QCommandLineParser &parser, QString &problem);
std::optional<ConvertLogOptions> convertLogOptions(const QCommandLineParser &parser, QString &problem);

} // namespace quorvane
