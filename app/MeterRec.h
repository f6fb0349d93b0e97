#pragma once
// The main window: the boxes of the live reading, the menus, the port, and the
// two timers that are the program's main loop (Timer2 receives frames every
// 220 ms, Timer1 takes the samples). Handlers keep the names users and
// documentation know them by.

#include "app/DisplayWindows.h"
#include "app/Services.h"
#include "meter/FrameReception.h"
#include "platform/Printer.h"
#include "readout/Globals.h"
#include "readout/Readout.h"
#include "readout/ReadoutBoxes.h"
#include "recording/RecordingSession.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace quorvane {

class BoxLabel;
class ChkSpeed;

class MeterRec : public QMainWindow {
    Q_OBJECT
public:
    MeterRec(Globals &globals, const Services &services, QWidget *parent = nullptr);

    ReadoutBoxes &boxes() { return m_boxes; }
    Readout &readout() { return m_readout; }
    DisplayWindows &displays() { return m_displays; }
    SerialComm &Comm1() { return m_services.comm; }

    // 1 starts both timers, anything else stops them.
    void SetPolling(int flag);
    // As SetPolling, and on starting also wakes the meter with one blank.
    void SetLinkPolling(int flag);

    // Opens the port saved in "commport.dat" and starts polling (start-up).
    void openSavedPort();

    void Timer1_Timer();
    void Timer2_Timer();
    void FileName_Click();
    void FileStart_Click();
    void FileStop_Click();
    void Pdata_Click();
    void port_number_Click(int index);
    void quit_Click();
    void SampleRate_Click();
    void SetUp_Click();
    void SetLow_Click();
    void Label1_DblClick(int index);
    // Display, "&Digital" and "&Analog": show the window and give it the value.
    void DigitalMeter_Click();
    void AnalogMeter_Click();
    void GraphModeBar_Click();
    void GraphModeDot_Click();
    // The graphic display draws bars rather than dots.
    bool graphModeIsBar() const;

    // The status window that shows the "Recording !" notice.
    void setStatusWindow(ChkSpeed *statusWindow) { m_statusWindow = statusWindow; }
    RecordingSession &recording() { return m_recording; }

    // What ends the program; the real program quits the event loop.
    void setExitHandler(std::function<void()> handler) { m_exit = std::move(handler); }

    QTimer Timer1;
    QTimer Timer2;

    // Controls, under the names the rest of the program uses for them.
    std::array<BoxLabel *, ReadoutBoxes::Count> Label1{};
    QLabel *Warning = nullptr;
    QPushButton *Command1 = nullptr;

    QAction *FileName = nullptr;
    QAction *FileStart = nullptr;
    QAction *FileStop = nullptr;
    QAction *ViewFile = nullptr;
    QAction *Pdata = nullptr;
    QAction *PlotDataFromFile = nullptr;
    QAction *quit = nullptr;
    QAction *DigitalMeter = nullptr;
    QAction *AnalogMeter = nullptr;
    QAction *ReadOutRec = nullptr;
    QAction *RecMeter = nullptr;
    QAction *SampleRate = nullptr;
    QAction *SetUp = nullptr;
    QAction *SetLow = nullptr;
    QMenu *GraphMode = nullptr;
    QAction *GraphModeBar = nullptr;
    QAction *GraphModeDot = nullptr;
    QMenu *comm_port = nullptr;
    std::array<QAction *, 7> port_number{};
    QAction *baud_rate = nullptr;
    QAction *logger_DMM = nullptr;
    QAction *Ver = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildBoxes();
    void buildMenus();
    void describePorts();
    void Form_Unload();
    void ShowRecordingNotice(int flag);
    void showRecordingMenus();

    Globals &m_globals;
    Services m_services;
    ReadoutBoxes m_boxes;
    DisplayWindows m_displays;
    Readout m_readout;
    FrameReception m_reception;
    RecordingSession m_recording;
    std::unique_ptr<Printer> m_ownPrinter; // when the services bring none
    Printer *m_printer;
    ChkSpeed *m_statusWindow = nullptr;
    std::function<void()> m_exit;
};

} // namespace quorvane
