/*
 * Turns box changes into extremes and display signals, and drives sampling from a tick that the
 * caller re-arms with the interval onSampleTick returns. onBoxChanged keeps m_value and the
 * Minimum and Maximum boxes in step with the Value box. onSampleTick counts ticks in Globals and
 * calls takeSample, which checks m_value against the limits, stamps the Time box and emits
 * sampleTaken. The setters change the sample time and limits that later ticks use.
 */
#include "readout/Readout.h"

#include "common/PatternFormat.h"
#include "readout/SampleRules.h"

#include <algorithm>

namespace quorvane {

using B = ReadoutBoxes;

Readout::Readout(Globals &globals, ReadoutBoxes &boxes, const Clock &clock, QObject *parent)
    : QObject(parent), m_globals(globals), m_boxes(boxes), m_clock(clock)
{
    // Only the index is passed on; each case reads the current text back from the boxes.
    connect(&m_boxes, &ReadoutBoxes::boxChanged, this, [this](int index) { onBoxChanged(index); });
    connect(&m_boxes, &ReadoutBoxes::temperatureFed, this, &Readout::temperatureDecoded);
}

void Readout::onBoxChanged(int index)
{
    switch (index) {
    case B::Time:
        emit sampleStamped();
        break;
    case B::Unit:
        // Extremes of the old unit are cleared before displays hear of the new one.
        setExtremes({});
        emit unitChanged(m_boxes.text(B::Unit));
        break;
    case B::Value: {
        const QString value = m_boxes.text(B::Value);
        // Kept for takeSample's limit check, which runs on the tick rather than on each value.
        m_value = sampleValueOf(value);
        setExtremes(nextExtremes(m_extremes, m_value));
        emit valueChanged(value);
        break;
    }
    case B::Range:
        emit rangeChanged(m_boxes.text(B::Range));
        break;
    default:
        break;
    }
}

void Readout::resetExtremes()
{
    setExtremes({});
}

void Readout::setExtremes(const Extremes &extremes)
{
    m_extremes = extremes;
    m_boxes.setText(B::Minimum, extremes.minimum ? extremes.minimum->text : QString());
    m_boxes.setText(B::Maximum, extremes.maximum ? extremes.maximum->text : QString());
}

int Readout::onSampleTick()
{
    m_tickTime = m_clock.secondsSinceMidnight();
    ++m_globals.SampleTickCount;
    // A sample is due once the count reaches the sample time; with 5 seconds, counts 1 to 4 pass
    // and the fifth tick samples and resets to 0.
    if (!(m_sampleSeconds > m_globals.SampleTickCount)) {
        m_globals.SampleTickCount = 0;
        takeSample();
    }
    return nextTickInterval(m_globals.TickPeriodMs, m_clock.secondsSinceMidnight());
}

void Readout::takeSample()
{
    // Hiding first clears the previous sample's alarm; it shows again only if a limit is still
    // crossed.
    m_boxes.setWarningVisible(false);
    emit sampleStarted();

    const LimitState limits = checkLimits(m_value, m_upperLimit, m_lowerLimit);
    if (limits.over) {
        m_boxes.setWarningCaption(QStringLiteral("OVER"));
        m_boxes.setWarningVisible(true);
        emit limitCrossed(Limit::Over);
    }
    // With both crossed (a lower limit above the upper) "UNDER" is the caption that stays.
    if (limits.under) {
        m_boxes.setWarningCaption(QStringLiteral("UNDER"));
        m_boxes.setWarningVisible(true);
        emit limitCrossed(Limit::Under);
    }

    // Written before sampleTaken so that listLine carries this sample's time.
    m_boxes.setText(B::Time, timeLabel(m_tickTime));
    emit sampleTaken(m_boxes.text(B::Time), listLine());
}

QString Readout::listLine() const
{
    return m_boxes.text(B::Time) + QStringLiteral("     ") + m_boxes.text(B::Unit) + QStringLiteral("  ") +
           m_boxes.text(B::Range) + QStringLiteral(":  ") + m_boxes.text(B::Value) + QStringLiteral("    ") +
           m_boxes.text(B::TemperatureArea) + QStringLiteral("    ");
}

bool Readout::applySampleTime(const QString &answer)
{
    const std::optional<int> seconds = sampleSecondsFromAnswer(answer);
    if (!seconds)
        return false;
    setSampleSeconds(*seconds);
    return true;
}

void Readout::setSampleSeconds(int seconds)
{
    seconds = std::clamp(seconds, MinSampleSeconds, MaxSampleSeconds);
    const bool changed = seconds != m_sampleSeconds;
    m_sampleSeconds = seconds;
    // One tick per second is what lets the tick count stand for seconds.
    m_globals.TickPeriodMs = 1000;
    sampleAtNextTick();
    m_boxes.setText(B::SampleTime, sampleTimeText(seconds));
    // The same time typed again leaves the displays' time axis as it is.
    if (changed)
        emit sampleTimeChanged();
}

void Readout::sampleAtNextTick()
{
    // One short, so the next increment in onSampleTick reaches the sample time.
    m_globals.SampleTickCount = m_sampleSeconds - 1;
}

QString Readout::sampleTimeDefault() const
{
    return formatPattern(double(m_sampleSeconds), QStringLiteral("#0.0"));
}

void Readout::setUpperLimit(const QString &answer)
{
    m_upperLimit = limitOf(answer);
    m_boxes.setText(B::UpperLimit, answer);
}

void Readout::setLowerLimit(const QString &answer)
{
    m_lowerLimit = limitOf(answer);
    m_boxes.setText(B::LowerLimit, answer);
}

} // namespace quorvane
