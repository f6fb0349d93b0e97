#include "stats/StatsAccumulator.h"

#include "common/RecordedValue.h"
#include "recording/RecordingFile.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quorvane {

namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// The steps the interval table chooses from, finest first, in seconds.
constexpr std::array<qint64, 5> TableSteps{60, 300, 900, 3600, 86400};
// A chosen step leaves at most this many rows (the coarsest step takes any number).
constexpr int MaxTableRows = 50;

// Comparisons made on every line, written out so that they are inlined.
template <qsizetype N> bool is(QByteArrayView text, const char (&literal)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

bool startsWithOverload(QByteArrayView t)
{
    const qsizetype at = !t.isEmpty() && t[0] == '-' ? 1 : 0;
    return t.size() >= at + 2 && t[at] == 'O' && t[at + 1] == 'L';
}

bool gapIsShorter(const Gap &a, const Gap &b)
{
    // The heap's top is the shortest kept interval; of equal ones the latest.
    return a.length != b.length ? a.length > b.length : a.start < b.start;
}

// Counts of the distinct values, by the digits and decimals they were written
// with: an open-addressing table, as one is looked up for every sample. Its
// memory is what the statistics hold per unit: 16 bytes a slot, at most 2 slots
// (3 while it grows) for each distinct value, and the table itself becomes the
// sorted values at the end, without a copy.
class ValueCounts {
public:
    ValueCounts() : m_slots(16) {}

    void add(qint64 key)
    {
        size_t i = slot(key);
        for (;;) {
            Slot &s = m_slots[i];
            if (s.second == 0) {
                s.first = std::bit_cast<double>(key);
                s.second = 1;
                // Filled to three quarters: linear probing still finds a value in a few steps.
                if (++m_used * 4 > m_slots.size() * 3)
                    grow();
                return;
            }
            if (std::bit_cast<qint64>(s.first) == key) {
                ++s.second;
                return;
            }
            i = (i + 1) & (m_slots.size() - 1);
        }
    }

    // Values and counts in ascending order; "1.2" and "1.20" are one value. The
    // table is used up.
    std::vector<std::pair<double, qint64>> takeSorted()
    {
        size_t n = 0;
        for (const Slot &s : m_slots) {
            if (s.second == 0)
                continue;
            const qint64 key = std::bit_cast<qint64>(s.first);
            const qint64 magnitude = key < 0 ? -key : key;
            // The key is the mantissa times 16 plus the count of decimals.
            const qint64 mantissa = magnitude / 16;
            const qint64 decimals = magnitude % 16;
            const double value = double(mantissa) / PowersOfTen[decimals];
            m_slots[n++] = {key < 0 ? -value : value, s.second};
        }
        m_slots.resize(n);
        std::sort(m_slots.begin(), m_slots.end());
        size_t merged = 0;
        for (size_t i = 0; i < n; ++i) {
            if (merged > 0 && m_slots[merged - 1].first == m_slots[i].first)
                m_slots[merged - 1].second += m_slots[i].second;
            else
                m_slots[merged++] = m_slots[i];
        }
        m_slots.resize(merged);
        m_used = 0;
        return std::move(m_slots);
    }

private:
    // Key (its bits, while counting) and count side by side: one look-up touches one cache line.
    using Slot = std::pair<double, qint64>;

    size_t slot(qint64 key) const
    {
        return size_t((quint64(key) * 0x9E3779B97F4A7C15ULL) >> 32) & (m_slots.size() - 1);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, Slot(0.0, 0));
        for (const Slot &s : old) {
            if (s.second == 0)
                continue;
            size_t j = slot(std::bit_cast<qint64>(s.first));
            while (m_slots[j].second != 0)
                j = (j + 1) & (m_slots.size() - 1);
            m_slots[j] = s;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};

} // namespace

struct StatsAccumulator::Unit {
    UnitStatistics stats;
    QByteArray key; // the unit's text as the file has it
    ValueCounts counts;
    // Lengths of the intervals that started with a sample above / below the limits.
    std::map<Tenths, qint64> aboveIntervals, belowIntervals;
    bool seen = false;
};

struct StatsAccumulator::Level {
    struct Row {
        Tenths start = 0;
        int unit = 0;
        qint64 samples = 0;
        double minimum = 0, maximum = 0, sum = 0;
    };
    Tenths step = 0;
    bool bounded = true; // dropped when its rows pass MaxTableRows
    bool alive = true;
    std::vector<Row> rows;
};

StatsAccumulator::StatsAccumulator(const StatsOptions &options, SkippedLineReport onSkipped)
    : m_options(options), m_onSkipped(std::move(onSkipped))
{
    m_result.options = options;
    if (options.intervalSeconds > 0) {
        auto level = std::make_unique<Level>();
        level->step = options.intervalSeconds * 10;
        level->bounded = false;
        m_levels.push_back(std::move(level));
    } else {
        for (qint64 seconds : TableSteps) {
            auto level = std::make_unique<Level>();
            level->step = seconds * 10;
            level->bounded = seconds != TableSteps.back();
            m_levels.push_back(std::move(level));
        }
    }
}

StatsAccumulator::~StatsAccumulator() = default;

std::optional<Tenths> StatsAccumulator::timeOfDay(QByteArrayView text)
{
    // hh:mm:ss with an optional fraction, of which the tenths count.
    auto digit = [&](qsizetype i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    auto twoDigits = [&](qsizetype i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    if (text.size() < 8 || !digit(0) || !digit(1) || text[2] != ':' || !digit(3) || !digit(4) ||
        text[5] != ':' || !digit(6) || !digit(7))
        return std::nullopt;
    const int hours = twoDigits(0), minutes = twoDigits(3), seconds = twoDigits(6);
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    int tenths = 0;
    if (text.size() > 8) {
        if (text[8] != '.' || !digit(9))
            return std::nullopt;
        tenths = text[9] - '0';
        for (qsizetype i = 10; i < text.size(); ++i)
            if (!digit(i))
                return std::nullopt;
    }
    return ((Tenths(hours) * 60 + minutes) * 60 + seconds) * 10 + tenths;
}

bool StatsAccumulator::isHeading(QByteArrayView line)
{
    return line.size() >= 10 && line.sliced(6, 4) == QByteArrayView("TIME");
}

std::optional<double> StatsAccumulator::number(QByteArrayView text, int *decimals, QByteArrayView *rest)
{
    const std::optional<Number> n = parse(text);
    if (!n)
        return std::nullopt;
    if (decimals)
        *decimals = n->decimals;
    if (rest)
        *rest = text.sliced(n->length);
    return n->value;
}

std::optional<StatsAccumulator::Number> StatsAccumulator::parse(QByteArrayView text)
{
    const std::optional<RecordedValue> r = recordedValue(text);
    if (!r)
        return std::nullopt;
    Number n;
    n.value = r->value;
    n.decimals = r->decimals;
    n.length = r->length;
    // The digits and their decimals count the value without turning it into a double first.
    n.key = qint64(r->digits) * 16 + r->decimals;
    if (r->negative)
        n.key = -n.key;
    return n;
}

int StatsAccumulator::unitIndex(QByteArrayView unit)
{
    // Nearly every sample has the unit of the one before.
    if (m_lastUnit >= 0) {
        const QByteArray &last = m_units[size_t(m_lastUnit)]->key;
        if (last.size() == unit.size() &&
            std::memcmp(last.constData(), unit.data(), size_t(unit.size())) == 0)
            return m_lastUnit;
    }
    for (size_t i = 0; i < m_units.size(); ++i)
        if (m_units[i]->key == unit)
            return m_lastUnit = int(i);
    auto added = std::make_unique<Unit>();
    added->key = unit.toByteArray();
    added->stats.unit = QString::fromLatin1(unit);
    added->stats.limited = m_options.unit ? added->stats.unit == *m_options.unit : m_units.empty();
    m_units.push_back(std::move(added));
    return m_lastUnit = int(m_units.size() - 1);
}

void StatsAccumulator::addSample(Unit &unit, int index, double value, qint64 key, int decimals, Tenths at)
{
    UnitStatistics &s = unit.stats;
    if (!unit.seen) {
        unit.seen = true;
        s.minimum = s.maximum = value;
        s.minimumAt = s.maximumAt = at;
    } else if (value < s.minimum) {
        s.minimum = value;
        s.minimumAt = at;
    } else if (value > s.maximum) {
        s.maximum = value;
        s.maximumAt = at;
    }
    ++s.samples;
    s.decimals = std::max(s.decimals, decimals);
    unit.counts.add(key);
    ++m_result.samples;

    for (auto &level : m_levels) {
        if (!level->alive)
            continue;
        // Most samples fall in the row before: the division is done only for a new one.
        Level::Row *row = nullptr;
        if (!level->rows.empty() && at >= level->rows.back().start &&
            at < level->rows.back().start + level->step && level->rows.back().unit == index)
            row = &level->rows.back();
        if (!row) {
            const Tenths start = at - at % level->step;
            // A unit that comes back within the interval adds to its row there: one row per unit.
            for (auto r = level->rows.rbegin(); r != level->rows.rend() && r->start == start; ++r)
                if (r->unit == index) {
                    row = &*r;
                    break;
                }
        }
        if (!row) {
            const Tenths start = at - at % level->step;
            if (level->bounded && level->rows.size() >= size_t(MaxTableRows)) {
                level->alive = false;
                level->rows = {};
                continue;
            }
            level->rows.push_back({start, index, 1, value, value, value});
            continue;
        }
        ++row->samples;
        row->sum += value;
        row->minimum = std::min(row->minimum, value);
        row->maximum = std::max(row->maximum, value);
    }
}

bool StatsAccumulator::pastRange() const
{
    const qint64 record = m_lineNumber - (m_result.headingLine ? 1 : 0);
    return m_options.to && record >= *m_options.to;
}

void StatsAccumulator::addLine(QByteArrayView line)
{
    ++m_lineNumber;
    ++m_result.lines;
    m_record = 0;
    m_inRange = false;
    if (m_lineNumber == 1 && isHeading(line)) {
        m_result.headingLine = true;
        return;
    }
    const qint64 record = m_record = ++m_result.records;
    const bool inRange = m_inRange = record >= m_options.from && (!m_options.to || record <= *m_options.to);
    if (!inRange && record > m_options.from)
        return; // past the range: only counted

    // Only the fields the statistics read are taken apart: most of a line is padding.
    QString problem;
    std::optional<Tenths> time;
    if (RecordingFile::hasLayout(line, &problem)) {
        time = timeOfDay(RecordingFile::fieldOf(line, 0));
        if (!time)
            problem = QStringLiteral("no time of day in the first field");
    }
    if (time) {
        // A time earlier than the line before is the next day's.
        if (m_previousTime >= 0 && *time < m_previousTime)
            ++m_day;
        m_previousTime = *time;
    }
    if (!inRange)
        return;
    if (m_result.firstRecord == 0)
        m_result.firstRecord = record;
    m_result.lastRecord = record;

    if (!time) {
        SkippedSamples &skipped = m_result.skipped;
        ++skipped.notRecording;
        if (skipped.notRecordingLines.size() < SkippedSamples::MaxListedLines)
            skipped.notRecordingLines.append(m_lineNumber);
        if (m_onSkipped)
            m_onSkipped(m_lineNumber, problem);
        return;
    }

    const Tenths at = m_day * TenthsPerDay + *time;
    ++m_result.timedLines;
    if (!m_haveTimed) {
        m_haveTimed = true;
        m_result.first = at;
    } else {
        const Tenths length = at - m_lastTimed;
        // Most intervals equal the one before: the map is searched only when not.
        if (!m_intervalCount || length != m_lastLength) {
            m_intervalCount = &m_intervals[length];
            m_lastLength = length;
        }
        ++*m_intervalCount;
        if (m_pendingUnit >= 0) {
            Unit &pending = *m_units[size_t(m_pendingUnit)];
            if (m_pendingAbove)
                ++pending.aboveIntervals[length];
            if (m_pendingBelow)
                ++pending.belowIntervals[length];
        }
        const Gap gap{m_lastTimed, length};
        if (m_longest.size() < size_t(RecordingStatistics::MaxGaps)) {
            m_longest.push_back(gap);
            std::push_heap(m_longest.begin(), m_longest.end(), gapIsShorter);
        } else if (gap.length > m_longest.front().length) {
            std::pop_heap(m_longest.begin(), m_longest.end(), gapIsShorter);
            m_longest.back() = gap;
            std::push_heap(m_longest.begin(), m_longest.end(), gapIsShorter);
        }
    }
    m_lastTimed = at;
    m_result.last = at;
    m_pendingUnit = -1;

    const Sample sample = sampleOf(line, m_options.field);
    SkippedSamples &skipped = m_result.skipped;
    switch (sample.kind) {
    case SampleKind::Usable:
        break;
    case SampleKind::Hold:
        ++skipped.hold;
        return;
    case SampleKind::NoCom:
        ++skipped.noCom;
        return;
    case SampleKind::Empty:
        ++skipped.empty;
        return;
    case SampleKind::Overload:
        ++skipped.overload;
        return;
    case SampleKind::NotNumber:
        ++skipped.notNumber;
        return;
    }
    const double value = sample.value;
    const int index = unitIndex(sample.unit);
    Unit &u = *m_units[size_t(index)];
    addSample(u, index, value, sample.key, sample.decimals, at);
    const bool above = u.stats.limited && m_options.upper && value > *m_options.upper;
    const bool below = u.stats.limited && m_options.lower && value < *m_options.lower;
    u.stats.aboveSamples += above;
    u.stats.belowSamples += below;
    if (above || below) {
        m_pendingUnit = index;
        m_pendingAbove = above;
        m_pendingBelow = below;
    }
}

StatsAccumulator::Sample StatsAccumulator::sampleOf(QByteArrayView line, StatsField field)
{
    Sample sample;
    QByteArrayView unit = RecordingFile::fieldOf(line, 1);
    const QByteArrayView valueText = RecordingFile::fieldOf(line, 3);
    const bool temperature = field == StatsField::TemperatureOrArea;
    const QByteArrayView text = temperature ? RecordingFile::fieldOf(line, 4) : valueText;
    std::optional<Number> parsed;
    if (is(unit, "HOLD"))
        sample.kind = SampleKind::Hold;
    else if (is(valueText, "NO COM"))
        sample.kind = SampleKind::NoCom;
    else if (text.isEmpty())
        sample.kind = SampleKind::Empty;
    else if (startsWithOverload(text))
        sample.kind = SampleKind::Overload;
    else if (!(parsed = parse(text)))
        sample.kind = SampleKind::NotNumber;
    if (sample.kind != SampleKind::Usable)
        return sample;
    sample.value = parsed->value;
    sample.key = parsed->key;
    sample.decimals = parsed->decimals;
    QByteArrayView rest = text.sliced(parsed->length);
    if (temperature) {
        // "25.3 C", "77.5 F", or an area whose unit follows the flow unit.
        while (!rest.isEmpty() && rest.front() == ' ')
            rest = rest.sliced(1);
        if (rest.isEmpty())
            unit = unit == QByteArrayView("CMM")   ? QByteArrayView("m2")
                   : unit == QByteArrayView("CFM") ? QByteArrayView("ft2")
                                                   : QByteArrayView();
        else
            unit = rest;
    }
    sample.unit = unit;
    return sample;
}

double StatsAccumulator::percentile(const std::vector<std::pair<double, qint64>> &sorted, qint64 n, double p)
{
    if (n <= 0 || sorted.empty())
        return 0;
    const double h = double(n - 1) * p;
    const qint64 low = qint64(std::floor(h));
    const double weight = h - double(low);
    // The values at ranks low and low + 1 (from 0), walking the counts once.
    double lowValue = 0, highValue = 0;
    qint64 below = 0;
    bool haveLow = false;
    for (const auto &[value, count] : sorted) {
        if (!haveLow && low < below + count) {
            lowValue = value;
            haveLow = true;
        }
        if (low + 1 < below + count) {
            highValue = value;
            break;
        }
        below += count;
        highValue = value;
    }
    return weight == 0 ? lowValue : lowValue + weight * (highValue - lowValue);
}

RecordingStatistics StatsAccumulator::finish()
{
    RecordingStatistics result = m_result;

    // The median interval between time stamps (between the two middle ones for an even count).
    qint64 intervals = 0;
    for (const auto &[length, count] : m_intervals)
        intervals += count;
    if (intervals > 0) {
        std::vector<std::pair<double, qint64>> lengths;
        for (const auto &[length, count] : m_intervals)
            lengths.emplace_back(double(length), count);
        result.medianInterval = percentile(lengths, intervals, 0.5) / 10.0;
    }
    const double gapAbove = RecordingStatistics::GapFactor * result.medianInterval * 10.0;
    auto isGap = [&](Tenths length) { return result.medianInterval > 0 && double(length) > gapAbove; };
    for (const auto &[length, count] : m_intervals)
        if (isGap(length))
            result.gapCount += count;
    for (const Gap &gap : m_longest)
        if (isGap(gap.length))
            result.gaps.append(gap);
    std::sort(result.gaps.begin(), result.gaps.end(),
              [](const Gap &a, const Gap &b) { return a.start < b.start; });

    // A sample stands for the time to the next time stamp; before a gap, and
    // the last one, for the median interval.
    auto timeOf = [&](const std::map<Tenths, qint64> &lengths, bool last) {
        double seconds = last ? result.medianInterval : 0;
        for (const auto &[length, count] : lengths)
            seconds += double(count) * (isGap(length) ? result.medianInterval : double(length) / 10.0);
        return seconds;
    };

    for (size_t i = 0; i < m_units.size(); ++i) {
        Unit &unit = *m_units[i];
        UnitStatistics s = unit.stats;
        const std::vector<std::pair<double, qint64>> sorted = unit.counts.takeSorted();
        s.distinctValues = qint64(sorted.size());
        long double sum = 0;
        for (const auto &[value, count] : sorted)
            sum += (long double)value * count;
        s.mean = double(sum / s.samples);
        long double squares = 0;
        for (const auto &[value, count] : sorted) {
            const long double d = value - (long double)s.mean;
            squares += d * d * count;
        }
        s.standardDeviation = s.samples > 1 ? double(std::sqrt(squares / (s.samples - 1))) : 0;
        s.median = percentile(sorted, s.samples, 0.5);
        s.p5 = percentile(sorted, s.samples, 0.05);
        s.p95 = percentile(sorted, s.samples, 0.95);
        const bool last = m_pendingUnit == int(i);
        s.aboveSeconds = timeOf(unit.aboveIntervals, last && m_pendingAbove);
        s.belowSeconds = timeOf(unit.belowIntervals, last && m_pendingBelow);
        result.units.append(s);
    }

    for (const auto &level : m_levels) {
        if (!level->alive)
            continue;
        result.intervalSeconds = level->step / 10;
        for (const Level::Row &row : level->rows) {
            const UnitStatistics &unit = result.units[row.unit];
            result.intervals.append({row.start, unit.unit, row.samples, row.minimum,
                                     row.sum / double(row.samples), row.maximum, unit.decimals});
        }
        break;
    }
    return result;
}

} // namespace quorvane
