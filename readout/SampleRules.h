#pragma once
// The rules of the live readout that need no window: minimum and maximum, the
// limit alarm, the time label, the sample tick's re-arm and the sample time answer.

#include <QString>

#include <optional>

namespace quorvane {

struct MinMax {
    QString minimum;
    QString maximum;
};

// Minimum and maximum after the value box changed to `value`. Texts are kept as
// they are, so the boxes show the value's decimals; "OL" and "-OL" stick.
MinMax nextMinMax(const MinMax &current, const QString &value);

struct LimitState {
    bool over = false;
    bool under = false;
};

// Strictly above the upper or below the lower limit; an empty limit is off and a
// limit that is not a number reads 0. "OL" is above and "-OL" below any limit.
LimitState checkLimits(const QString &value, const QString &upper, const QString &lower);

// hh:mm:ss.s of a time of day in seconds; the tenths are cut, not rounded
// (59.96 s shows 59.9).
QString timeLabel(double secondsSinceMidnight);

// Milliseconds until just after the next whole period of the clock, never under 100.
int nextTickInterval(int periodMs, double secondsSinceMidnight);

constexpr int MinSampleSeconds = 1;
constexpr int MaxSampleSeconds = 32767;

// Whole seconds from a typed sample time ("2,7" reads 2.7), clamped to 1..32767;
// nothing for an empty answer.
std::optional<int> sampleSecondsFromAnswer(const QString &answer);

// The sample time box text, "5.0 SEC".
QString sampleTimeText(int seconds);

} // namespace quorvane
