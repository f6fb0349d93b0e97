#pragma once
// The live display windows of the main window: creates them, shows them on the
// Display commands, hides them when the main window is minimised, and connects
// each to the session's signals. A window is fed only while it is visible,
// except where a feed says otherwise. The digital and analog windows are created
// hidden by the first decoded frame and again after being closed.

#include "displays/AnalogWindow.h"
#include "displays/DigitalWindow.h"
#include "displays/ListWindow.h"
#include "displays/StripChartWindow.h"
#include "session/LiveSession.h"

#include <QObject>
#include <QPointer>

namespace quorvane {

class DisplayWindows : public QObject {
    Q_OBJECT
public:
    DisplayWindows(LiveSession &session, Dialogs &dialogs, Printer &printer, QWidget *mainWindow);
    ~DisplayWindows() override;

    // Display, "&Digital" and "&Analog": show the window, then its first feed.
    void showDigital();
    void showAnalog();
    // Display, "&List" and "&Graphic": show the window; it is fed from the next sample on.
    void showList();
    void showStripChart();

    // The windows as they stand: nothing when not created yet or closed.
    DigitalWindow *digMeter() const { return m_digMeter; }
    AnalogWindow *anaMeter() const { return m_anaMeter; }
    ListWindow *recChr() const { return m_recChr; }
    StripChartWindow *recGraph() const { return m_recGraph; }

    // The main window was minimised.
    void hideAll();

private:
    void connectDigital();
    void connectAnalog();
    void connectList();
    void connectGraph();
    DigitalWindow &digital();
    AnalogWindow &analog();
    DigitalWindow *visibleDigital() const;
    AnalogWindow *visibleAnalog() const;

    LiveSession &m_session;
    Dialogs &m_dialogs;
    Printer &m_printer;
    QWidget *m_mainWindow;
    QString m_digitText;   // kept by the digital window across closing
    int m_currentLine = 0; // kept by the list across closing
    QPointer<DigitalWindow> m_digMeter;
    QPointer<AnalogWindow> m_anaMeter;
    QPointer<ListWindow> m_recChr;
    QPointer<StripChartWindow> m_recGraph;
};

} // namespace quorvane
