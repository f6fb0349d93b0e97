#pragma once
// Reads a recording or datalogger file through the statistics accumulator, one
// line at a time: the window and the command-line tool share it. Opening or
// reading failures come back as a problem text, never half a result.

#include "stats/StatsAccumulator.h"
#include "stats/StatsTypes.h"

#include <QString>

namespace quorvane {

struct StatsReadResult {
    bool read = false;
    QString problem; // why the file could not be read
    RecordingStatistics statistics;
};

class StatsReader {
public:
    static StatsReadResult read(const QString &path, const StatsOptions &options,
                                const StatsAccumulator::SkippedLineReport &onSkipped = {});
};

} // namespace quorvane
