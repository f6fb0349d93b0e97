/*
 * Window-free rules behind the readout: a value text becomes a SampleValue, and minimum and
 * maximum, the limit check, the labels and the tick re-arm are worked out from it. The text
 * overloads parse their inputs and go through the same value rules.
 */
#include "readout/SampleRules.h"

#include "common/NumberText.h"
#include "common/PatternFormat.h"
#include "meter/ReadingText.h"

#include <cmath>

namespace quorvane {

std::optional<SampleValue> sampleValueOf(const QString &valueText)
{
    if (valueText.isEmpty())
        return std::nullopt;
    const ReadingText::ShownValue shown = ReadingText::shownValue(valueText);
    return SampleValue{shown.state, shown.number, valueText};
}

Extremes nextExtremes(const Extremes &current, const std::optional<SampleValue> &value)
{
    Extremes next = current;
    // An empty value still counts, as the number 0 an empty box reads.
    const SampleValue v = value.value_or(SampleValue{});
    // A silent meter leaves both extremes as they are.
    if (v.state == ReadingState::NoSignal)
        return next;
    // The rules one by one, in the order they apply; two of them set the same
    // box, but merging them would hide which rule is which.
    // NOLINTBEGIN(bugprone-branch-clone)
    if (v.state == ReadingState::OverloadLow) {
        // An overload replaces its end, whatever that end held.
        next.minimum = value;
    } else if (v.state == ReadingState::OverloadHigh) {
        next.maximum = value;
    } else if (!current.minimum || !current.maximum) {
        next.minimum = value;
        next.maximum = value;
    } else if (current.maximum->state != ReadingState::OverloadHigh && v.number > current.maximum->number) {
        next.maximum = value;
    } else if (current.minimum->state != ReadingState::OverloadLow && v.number < current.minimum->number) {
        next.minimum = value;
    }
    // NOLINTEND(bugprone-branch-clone)
    return next;
}

MinMax nextMinMax(const MinMax &current, const QString &value)
{
    // Empty box texts read as missing extremes, so the texts alone carry the state.
    const Extremes next =
        nextExtremes({sampleValueOf(current.minimum), sampleValueOf(current.maximum)}, sampleValueOf(value));
    return {next.minimum ? next.minimum->text : QString(), next.maximum ? next.maximum->text : QString()};
}

std::optional<double> limitOf(const QString &answer)
{
    if (answer.isEmpty())
        return std::nullopt;
    return numericValue(answer);
}

LimitState checkLimits(const std::optional<SampleValue> &value, std::optional<double> upper,
                       std::optional<double> lower)
{
    const SampleValue v = value.value_or(SampleValue{});
    LimitState state;
    // With upper 5, a value of 6 is over; lower 10, upper 5 and value 7 set both.
    state.over = v.state != ReadingState::OverloadLow && upper &&
                 (*upper < v.number || v.state == ReadingState::OverloadHigh);
    state.under = v.state != ReadingState::OverloadHigh && lower &&
                  (*lower > v.number || v.state == ReadingState::OverloadLow);
    return state;
}

LimitState checkLimits(const QString &value, const QString &upper, const QString &lower)
{
    return checkLimits(sampleValueOf(value), limitOf(upper), limitOf(lower));
}

QString timeLabel(double tickTime)
{
    // Seconds are what is left after whole minutes, fraction kept; 3725.47 gives 01:02:05.4, as
    // "05.47" is cut to four characters.
    const long s = long(std::floor(tickTime));
    const long hours = s / 3600;
    const long wholeMinutes = s / 60;
    const long minutes = wholeMinutes % 60;
    const double seconds = tickTime - 60.0 * double(wholeMinutes);
    return formatPattern(double(hours), QStringLiteral("#00")) + u':' +
           formatPattern(double(minutes), QStringLiteral("#00")) + u':' +
           formatPattern(seconds, QStringLiteral("#00.00")).left(4);
}

int nextTickInterval(int periodMs, double secondsSinceMidnight)
{
    const long long nowMs = std::llround(secondsSinceMidnight * 1000.0);
    // With 12.95 s and 1000 ms this is 50, under 100, so the interval becomes 1050.
    int interval = periodMs - int(nowMs % periodMs);
    if (interval < 100)
        interval += periodMs;
    return interval;
}

std::optional<int> sampleSecondsFromAnswer(const QString &answer)
{
    if (answer.isEmpty())
        return std::nullopt;
    QString text = answer;
    // Only the first comma becomes a point.
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    double t = numericValue(text);
    if (t > MaxSampleSeconds)
        t = MaxSampleSeconds;
    if (t < MinSampleSeconds)
        t = MinSampleSeconds;
    // The fraction is dropped: "2,7" gives 2, and "0.5" is first raised to 1.
    return int(t);
}

QString sampleTimeText(int seconds)
{
    return formatPattern(double(seconds), QStringLiteral("#0.0")) + QStringLiteral(" SEC");
}

} // namespace quorvane
