#include "stats/StatsReader.h"

#include "recording/FileLines.h"
#include "recording/RecordingFile.h"

namespace quorvane {

namespace {

// Enough of a line to tell its length in a skipped-line report; a file without
// line ends is never taken into memory whole.
constexpr qsizetype KeptLineBytes = 4096;

} // namespace

StatsReadResult StatsReader::read(const QString &path, const StatsOptions &options,
                                  const StatsAccumulator::SkippedLineReport &onSkipped,
                                  const LineSink &alsoEachLine)
{
    StatsReadResult result;
    FileLines lines;
    if (!lines.open(path)) {
        result.problem = lines.errorString();
        return result;
    }
    StatsAccumulator accumulator(options, onSkipped);
    QByteArrayView line;
    while (lines.readLine(line, KeptLineBytes)) {
        accumulator.addLine(line);
        if (alsoEachLine)
            alsoEachLine(line, accumulator);
    }
    result.bytesRead = lines.bytesRead();
    if (lines.error() != 0) {
        result.problem = lines.errorString();
        return result;
    }
    result.statistics = accumulator.finish();
    result.read = true;
    return result;
}

} // namespace quorvane
