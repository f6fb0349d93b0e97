#pragma once
// quorvane-cli stats: the statistics of a recording or datalogger file, or of a
// record range, as text, JSON or CSV. The options it shares with `report`
// (field, range, limits, date) are read here for both.

#include "cli/CliCommand.h"
#include "stats/StatsReader.h"

#include <optional>

namespace quorvane {

CliCommand statsCommand();

// --field, --from, --to, --upper, --lower, --date: the options of every command
// that takes statistics.
QList<QCommandLineOption> statsRangeOptions();

struct StatsRequest {
    QString file;
    StatsOptions options;
    QString fromText, toText; // as typed, for the range messages
};

// The file and the shared options, or nothing with `problem` saying what is wrong.
std::optional<StatsRequest> statsRequest(const QCommandLineParser &parser, QString &problem);

// Reads the statistics; on failure says why on `errors` ("quorvane-cli: ...")
// and gives the exit status in `status`. Lines without the recording layout are
// reported on `errors` as they are read, and make `status` InputRejected.
// `alsoEachLine` gets every line of the same pass (the report's chart).
std::optional<RecordingStatistics> readStatistics(const StatsRequest &request, const QString &command,
                                                  CliStreams &streams, int &status,
                                                  const StatsReader::LineSink &alsoEachLine = {});

} // namespace quorvane
