#pragma once
// The rules of the live readout that need no window: minimum and maximum, the
// limit alarm, the time label, the sample tick's re-arm and the sample time answer.

#include "meter/Reading.h"

#include <QString>

#include <optional>

namespace quorvane {

// A value as minimum, maximum and the limits compare it: its state, its number
// (0 for an overload or a silent meter) and the text the value box showed, which
// the minimum and maximum boxes show again with the value's decimals.
struct SampleValue {
    ReadingState state = ReadingState::Normal;
    double number = 0;
    QString text;
};

// The value a value text shows; nothing for an empty text.
std::optional<SampleValue> sampleValueOf(const QString &valueText);

struct Extremes {
    std::optional<SampleValue> minimum;
    std::optional<SampleValue> maximum;
};

// Minimum and maximum after the value changed to `value`: an overload sticks at
// its end, a silent meter changes nothing, and empty extremes start again.
Extremes nextExtremes(const Extremes &current, const std::optional<SampleValue> &value);

// The same on the boxes' texts.
struct MinMax {
    QString minimum;
    QString maximum;
};
MinMax nextMinMax(const MinMax &current, const QString &value);

struct LimitState {
    bool over = false;
    bool under = false;
};

// A typed limit: its number is the leading number of the text (none when empty,
// 0 when the text does not start with a number).
std::optional<double> limitOf(const QString &answer);

// Strictly above the upper or below the lower limit; a missing limit is off. An
// overload high is above and an overload low below any limit; a silent meter reads 0.
LimitState checkLimits(const std::optional<SampleValue> &value, std::optional<double> upper,
                       std::optional<double> lower);
// The same on texts: an empty limit is off.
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
