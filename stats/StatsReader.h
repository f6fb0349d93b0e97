#pragma once
// Reads a recording or datalogger file through the statistics accumulator, one
// line at a time: the window and the command-line tool share it. Opening or
// reading failures come back as a problem text, never half a result.

#include "stats/StatsAccumulator.h"
#include "stats/StatsTypes.h"

#include <QString>

#include <functional>

namespace quorvane {

struct StatsReadResult {
    bool read = false;
    QString problem; // why the file could not be read
    RecordingStatistics statistics;
    qint64 bytesRead = 0; // bytes taken from the file: its size, each byte read once
};

class StatsReader {
public:
    // Each line once the accumulator has taken it: a reader that makes more of
    // the same pass (the report's chart) asks the accumulator where the line stands.
    using LineSink = std::function<void(QByteArrayView line, const StatsAccumulator &accumulator)>;

    static StatsReadResult read(const QString &path, const StatsOptions &options,
                                const StatsAccumulator::SkippedLineReport &onSkipped = {},
                                const LineSink &alsoEachLine = {});
};

} // namespace quorvane
