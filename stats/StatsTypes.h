#pragma once
// The values the statistics of a recording are made of: time stamps counted
// from the midnight before the first line, one statistics row per unit, the
// gaps and the interval table. Plain values, filled by StatsAccumulator.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// Tenths of a second since the midnight before the file's first line; a day
// is added each time a line's time of day is earlier than the line before.
using Tenths = qint64;
constexpr Tenths TenthsPerDay = 864000;

enum class StatsField { Value, TemperatureOrArea };

struct StatsOptions {
    StatsField field = StatsField::Value;
    qint64 from = 1;             // first record (a heading line not counted)
    std::optional<qint64> to;    // last record, the file's last when not given
    std::optional<double> upper; // limits: samples above / below are counted and timed
    std::optional<double> lower;
    // The unit the limits (and a report's design value) belong to: a value in
    // another unit is another quantity. The first unit of the range when not given.
    std::optional<QString> unit;
    std::optional<QDate> date;  // the date of the file's first line
    qint64 intervalSeconds = 0; // the interval table's step; 0 chooses one
};

// Why samples were left out.
struct SkippedSamples {
    qint64 overload = 0;             // "OL" or "-OL" in the field
    qint64 noCom = 0;                // "NO COM": the meter was silent
    qint64 hold = 0;                 // "HOLD" in the unit field
    qint64 empty = 0;                // the field holds no text
    qint64 notNumber = 0;            // the field holds another text ("?")
    qint64 notRecording = 0;         // a line without the recording layout or without a readable time
    QList<qint64> notRecordingLines; // the first MaxListedLines of them, line numbers from 1
    static constexpr int MaxListedLines = 100;

    qint64 total() const { return overload + noCom + hold + empty + notNumber + notRecording; }
};

// The statistics of the samples of one unit.
struct UnitStatistics {
    QString unit;
    qint64 samples = 0;
    int decimals = 0; // the meter's resolution: the most decimals a sample of this unit had
    double minimum = 0, maximum = 0;
    Tenths minimumAt = 0, maximumAt = 0; // first occurrence
    double mean = 0;
    double standardDeviation = 0; // sample (n - 1); 0 for one sample
    double median = 0, p5 = 0, p95 = 0;
    qint64 distinctValues = 0;
    bool limited = false; // the unit the limits belong to; the others are not judged
    qint64 aboveSamples = 0, belowSamples = 0;
    double aboveSeconds = 0, belowSeconds = 0; // each sample stands until the next time stamp
};

struct Gap {
    Tenths start = 0;  // time stamp of the sample before the gap
    Tenths length = 0; // to the next sample
};

struct IntervalRow {
    Tenths start = 0; // aligned to the clock
    QString unit;
    qint64 samples = 0;
    double minimum = 0, mean = 0, maximum = 0;
    int decimals = 0;
};

struct RecordingStatistics {
    StatsOptions options;
    qint64 lines = 0;         // lines of the file
    qint64 records = 0;       // records of the file (lines, without a heading line)
    bool headingLine = false; // the first line is a heading, not a record
    qint64 firstRecord = 0;   // the range taken
    qint64 lastRecord = 0;
    qint64 timedLines = 0; // lines of the range with the layout and a readable time
    Tenths first = 0, last = 0;
    Tenths duration() const { return last - first; }
    qint64 samples = 0; // used, all units
    SkippedSamples skipped;
    QList<UnitStatistics> units;
    double medianInterval = 0; // seconds between time stamps; 0 without two timed lines
    QList<Gap> gaps;           // every gap longer than GapFactor median intervals (the longest MaxGaps)
    qint64 gapCount = 0;
    qint64 intervalSeconds = 0; // of the interval table
    QList<IntervalRow> intervals;

    // The unit the limits and the design value belong to; null without samples.
    const UnitStatistics *limitedUnit() const
    {
        for (const UnitStatistics &u : units)
            if (u.limited)
                return &u;
        return nullptr;
    }

    static constexpr int GapFactor = 10;
    static constexpr int MaxGaps = 1000;
};

} // namespace quorvane
