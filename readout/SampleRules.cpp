#include "readout/SampleRules.h"

#include "common/NumberText.h"
#include "common/PatternFormat.h"

#include <cmath>

namespace quorvane {

MinMax nextMinMax(const MinMax &current, const QString &value)
{
    MinMax next = current;
    if (value == u"NO COM")
        return next;
    // The rules one by one, in the order they apply; two of them set the same
    // box, but merging them would hide which rule is which.
    // NOLINTBEGIN(bugprone-branch-clone)
    if (value == u"-OL") {
        next.minimum = value;
    } else if (value == u"OL") {
        next.maximum = value;
    } else if (current.minimum.isEmpty() || current.maximum.isEmpty()) {
        next.minimum = value;
        next.maximum = value;
    } else if (current.maximum != u"OL" && numericValue(value) > numericValue(current.maximum)) {
        next.maximum = value;
    } else if (current.minimum != u"-OL" && numericValue(value) < numericValue(current.minimum)) {
        next.minimum = value;
    }
    // NOLINTEND(bugprone-branch-clone)
    return next;
}

LimitState checkLimits(const QString &value, const QString &upper, const QString &lower)
{
    LimitState state;
    state.over =
        value != u"-OL" && !upper.isEmpty() && (numericValue(upper) < numericValue(value) || value == u"OL");
    state.under =
        value != u"OL" && !lower.isEmpty() && (numericValue(lower) > numericValue(value) || value == u"-OL");
    return state;
}

QString timeLabel(double tickTime)
{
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
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    double t = numericValue(text);
    if (t > MaxSampleSeconds)
        t = MaxSampleSeconds;
    if (t < MinSampleSeconds)
        t = MinSampleSeconds;
    return int(t);
}

QString sampleTimeText(int seconds)
{
    return formatPattern(double(seconds), QStringLiteral("#0.0")) + QStringLiteral(" SEC");
}

} // namespace quorvane
