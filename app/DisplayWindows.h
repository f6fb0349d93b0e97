#pragma once
// The main window's display windows, fed through one place: each feed goes to
// the windows that exist and are visible, as the feed's rules say. The digital
// and analog windows are created hidden by the first decoded frame and again
// after being closed; the Display commands show them.

#include "displays/AnaMeter.h"
#include "displays/DigMeter.h"
#include "meter/MeterReading.h"
#include "readout/DisplayFeed.h"
#include "readout/ReadoutBoxes.h"

#include <QPointer>

namespace quorvane {

class DisplayWindows : public DisplayFeed {
public:
    DisplayWindows(const MeterReading &reading, const ReadoutBoxes &boxes, QWidget *mainWindow);
    ~DisplayWindows() override;
    DisplayWindows(const DisplayWindows &) = delete;
    DisplayWindows &operator=(const DisplayWindows &) = delete;

    // Display, "&Digital" and "&Analog": show the window, then its first feed.
    void DigitalMeter_Click();
    void AnalogMeter_Click();

    // The windows as they stand: nothing when not created yet or closed.
    DigMeter *digMeter() const { return m_digMeter; }
    AnaMeter *anaMeter() const { return m_anaMeter; }

    void sampleTimeChanged() override;
    void unitChanged(const QString &unit) override;
    void valueChanged(const QString &value) override;
    void rangeChanged(const QString &range) override;
    void temperatureDecoded(const QString &text) override;
    void sampleStarted() override;
    void limitCrossed(Limit limit) override;
    void sampleLine(const QString &line) override;
    void sampleTime(const QString &time) override;
    void hideAll() override;

private:
    DigMeter &digital();
    AnaMeter &analog();
    DigMeter *visibleDigital() const;
    AnaMeter *visibleAnalog() const;

    const MeterReading &m_reading;
    const ReadoutBoxes &m_boxes;
    QWidget *m_mainWindow;
    QString m_digitText; // kept by the digital window across closing
    QPointer<DigMeter> m_digMeter;
    QPointer<AnaMeter> m_anaMeter;
};

} // namespace quorvane
