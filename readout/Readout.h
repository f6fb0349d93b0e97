#pragma once
// The readout logic: reacts to box changes (minimum, maximum, and signals for
// whatever displays the reading), takes the samples on the sample tick (limit
// alarm, time stamp, sample signal) and applies the settings. The sample time is
// kept here in whole seconds; its box only shows it.

#include "common/Clock.h"
#include "readout/Globals.h"
#include "readout/ReadoutBoxes.h"
#include "readout/SampleRules.h"

#include <QObject>

namespace quorvane {

class Readout : public QObject {
    Q_OBJECT
public:
    enum class Limit { Over, Under };
    Q_ENUM(Limit)

    Readout(Globals &globals, ReadoutBoxes &boxes, const Clock &clock, QObject *parent = nullptr);

    void onBoxChanged(int index);
    // The "<- RESET ->" button: the next value starts minimum and maximum again.
    void resetExtremes();
    // The sample tick; gives the interval until the next tick in milliseconds.
    int onSampleTick();

    // Applies a typed sample time; false when the answer changes nothing.
    bool applySampleTime(const QString &answer);
    // Seconds between samples, clamped to 1..32767; the next tick takes a sample.
    void setSampleSeconds(int seconds);
    int sampleSeconds() const { return m_sampleSeconds; }
    // Makes the next sample tick take a sample (a recording starts).
    void sampleAtNextTick();
    // The sample time as the default answer shows it, "5.0".
    QString sampleTimeDefault() const;
    // A limit is the leading number of the answer (its box shows the answer as
    // typed); an empty answer switches the limit off.
    void setUpperLimit(const QString &answer);
    void setLowerLimit(const QString &answer);
    std::optional<double> upperLimit() const { return m_upperLimit; }
    std::optional<double> lowerLimit() const { return m_lowerLimit; }
    // Minimum and maximum since the last reset or unit change.
    const Extremes &extremes() const { return m_extremes; }

    double TickTime() const { return m_tickTime; }

signals:
    // The time box got a new time: a sample has been taken.
    void sampleStamped();
    // Displays restart their time axis.
    void sampleTimeChanged();
    void unitChanged(const QString &unit);
    void valueChanged(const QString &value);
    void rangeChanged(const QString &range);
    // After every decoded frame, changed or not: the temperature or area text.
    void temperatureDecoded(const QString &text);
    // A sample begins: displays clear their limit and hold tags.
    void sampleStarted();
    void limitCrossed(quorvane::Readout::Limit limit);
    // A sample was taken: its time of day and its line for a running list
    // (time, unit, range, value, temperature or area).
    void sampleTaken(const QString &time, const QString &listLine);

private:
    void takeSample();
    QString listLine() const;
    void setExtremes(const Extremes &extremes);

    Globals &m_globals;
    ReadoutBoxes &m_boxes;
    const Clock &m_clock;
    double m_tickTime = 0;
    int m_sampleSeconds = 1;            // the box's "1.0 SEC"
    std::optional<SampleValue> m_value; // as the value box shows it
    Extremes m_extremes;
    std::optional<double> m_upperLimit;
    std::optional<double> m_lowerLimit;
};

} // namespace quorvane
