#pragma once
// The statistics of a recording or datalogger file, fed one line at a time in
// file order: memory does not grow with the file's length, only with the
// distinct values of a unit (the exact percentiles count them: at most about 40
// bytes each, and a meter has a few thousand).
// finish() gives the result once the last line has been added.

#include "stats/StatsTypes.h"

#include <QByteArrayView>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

class StatsAccumulator {
public:
    // A line of the range left out for want of the recording layout, as soon as it is added.
    using SkippedLineReport = std::function<void(qint64 lineNumber, const QString &problem)>;

    explicit StatsAccumulator(const StatsOptions &options, SkippedLineReport onSkipped = {});
    ~StatsAccumulator();
    StatsAccumulator(const StatsAccumulator &) = delete;
    StatsAccumulator &operator=(const StatsAccumulator &) = delete;

    // The next line of the file, without its line end.
    void addLine(QByteArrayView line);
    // True once every later line is past the range (they are only counted).
    bool pastRange() const;

    // Of the line added last, for a reader that makes more of the same pass:
    // its record number (0 for the heading line), whether it is in the range,
    // and its day (from 0, a time earlier than the line before's being the
    // next day's; kept up to the range's end).
    qint64 record() const { return m_record; }
    bool inRange() const { return m_inRange; }
    qint64 day() const { return m_day; }

    // What a field of a line with the recording layout gives the statistics:
    // a sample, or why it is left out. Every reader that leaves samples out
    // the way the statistics do asks this.
    enum class SampleKind { Usable, Hold, NoCom, Empty, Overload, NotNumber };
    struct Sample {
        SampleKind kind = SampleKind::Usable;
        double value = 0;
        qint64 key = 0; // the digits, the decimals and the sign, exact
        int decimals = 0;
        QByteArrayView unit; // the unit the sample is in, a view into the line
    };
    static Sample sampleOf(QByteArrayView line, StatsField field);

    RecordingStatistics finish();

    // "hh:mm:ss.s" (the tenths may be missing) as tenths of a second since midnight.
    static std::optional<Tenths> timeOfDay(QByteArrayView text);
    // The heading line some files start with ("TIME" at characters 7 to 10).
    static bool isHeading(QByteArrayView line);
    // The number a field starts with and how many decimals it is written with;
    // `rest` gets what follows it. Nothing when the text does not start with one.
    static std::optional<double> number(QByteArrayView text, int *decimals, QByteArrayView *rest);

    // The statistics of values with their counts, as finish() makes them: the
    // mean, the sample standard deviation and the percentiles by linear
    // interpolation between the two nearest ranks (numpy's and a spreadsheet's
    // PERCENTILE.INC).
    static double percentile(const std::vector<std::pair<double, qint64>> &sortedCounts, qint64 n, double p);

private:
    struct Unit;
    struct Level;
    struct Number {
        double value = 0;
        qint64 key = 0; // the digits, the decimals and the sign, exact
        int decimals = 0;
        qsizetype length = 0; // characters taken
    };
    static std::optional<Number> parse(QByteArrayView text);
    void addSample(Unit &unit, int unitIndex, double value, qint64 key, int decimals, Tenths at);
    int unitIndex(QByteArrayView unit);

    StatsOptions m_options;
    SkippedLineReport m_onSkipped;
    RecordingStatistics m_result;
    qint64 m_lineNumber = 0;
    qint64 m_record = 0;
    bool m_inRange = false;
    Tenths m_previousTime = -1; // time of day of the last timed line, any record
    qint64 m_day = 0;
    bool m_haveTimed = false; // a timed line of the range seen
    Tenths m_lastTimed = 0;
    int m_pendingUnit = -1; // the sample waiting for the next time stamp to know its length
    bool m_pendingAbove = false, m_pendingBelow = false;
    std::map<Tenths, qint64> m_intervals;
    qint64 *m_intervalCount = nullptr; // the count of the last interval's length
    Tenths m_lastLength = 0;
    std::vector<Gap> m_longest; // a min-heap of the longest intervals
    std::vector<std::unique_ptr<Unit>> m_units;
    int m_lastUnit = -1;
    std::vector<std::unique_ptr<Level>> m_levels;
};

} // namespace quorvane
