#pragma once
// The main window's readout logic: reacts to box changes (minimum, maximum and
// the feeds of the display windows), takes the samples on the sample tick
// (limit alarm, time stamp, list and graph feeds) and applies the settings.

#include "common/Clock.h"
#include "readout/DisplayFeed.h"
#include "readout/Globals.h"
#include "readout/ReadoutBoxes.h"

#include <QObject>

namespace quorvane {

class Readout : public QObject {
    Q_OBJECT
public:
    Readout(Globals &globals, ReadoutBoxes &boxes, const Clock &clock, DisplayFeed &displays,
            QObject *parent = nullptr);

    void setDisplays(DisplayFeed &displays) { m_displays = &displays; }

    void Label1_Change(int index);
    // The "<- RESET ->" button: the next value starts minimum and maximum again.
    void Command1_Click();
    // The sample tick; gives the interval until the next tick in milliseconds.
    int Timer1_Timer();

    // Applies a typed sample time; false when the answer changes nothing.
    bool applySampleTime(const QString &answer);
    // The number of the sample time box, as the default answer shows it.
    QString sampleTimeDefault() const;
    // Limits are stored as typed; an empty answer switches the limit off.
    void setUpperLimit(const QString &answer);
    void setLowerLimit(const QString &answer);

    double TickTime() const { return m_tickTime; }

signals:
    // The time box got a new time: a sample has been taken.
    void sampleStamped();

private:
    void takeSample();
    QString listLine() const;

    Globals &m_globals;
    ReadoutBoxes &m_boxes;
    const Clock &m_clock;
    DisplayFeed *m_displays;
    double m_tickTime = 0;
};

} // namespace quorvane
