#pragma once
// The live display windows of the main window: creates them, shows them on the
// Display commands, hides them when the main window is minimised, and connects
// each to the session's signals. A window is fed only while it is visible,
// except where a feed says otherwise. The digital and analog windows are created
// hidden by the first decoded frame and again after being closed.

#include "displays/AnaMeter.h"
#include "displays/DigMeter.h"
#include "session/LiveSession.h"

#include <QObject>
#include <QPointer>

namespace quorvane {

class DisplayWindows : public QObject {
    Q_OBJECT
public:
    DisplayWindows(LiveSession &session, QWidget *mainWindow);
    ~DisplayWindows() override;

    // Display, "&Digital" and "&Analog": show the window, then its first feed.
    void DigitalMeter_Click();
    void AnalogMeter_Click();

    // The windows as they stand: nothing when not created yet or closed.
    DigMeter *digMeter() const { return m_digMeter; }
    AnaMeter *anaMeter() const { return m_anaMeter; }

    // The main window was minimised.
    void hideAll();

private:
    void connectDigital();
    void connectAnalog();
    DigMeter &digital();
    AnaMeter &analog();
    DigMeter *visibleDigital() const;
    AnaMeter *visibleAnalog() const;

    LiveSession &m_session;
    QWidget *m_mainWindow;
    QString m_digitText; // kept by the digital window across closing
    QPointer<DigMeter> m_digMeter;
    QPointer<AnaMeter> m_anaMeter;
};

} // namespace quorvane
