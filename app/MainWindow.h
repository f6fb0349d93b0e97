#pragma once
// The main window: shows the boxes of the live reading and offers the menus.
// The live loop itself (port, timers, readout, recording) is the session's; the
// window turns commands into session calls and shows what the session reports.
// Functions are named for what they do; widgets carry their control names as
// object names ("Label1(7)", "FileName", "port_number(0)").

#include "app/DisplayWindows.h"
#include "app/KeychainPasswordStore.h"
#include "app/PublishControl.h"
#include "app/Services.h"
#include "app/StatusWindowNotice.h"
#include "session/LiveSession.h"

#include <QMainWindow>

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace quorvane {

class BoxLabel;
class StatusWindow;
class LoggerWindow;
class TraverseWindow;
class PlotWindow;
class FileViewer;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Globals &globals, const Services &services, QWidget *parent = nullptr);

    LiveSession &session() { return m_session; }
    DisplayWindows &displays() { return m_displays; }
    PublishControl &publishing() { return *m_publish; }

    // Opens the port saved in "commport.dat" and starts polling (start-up).
    void openSavedPort();

    void askRecordingFile();
    void startRecording();
    void stopRecording();
    void printRecording();
    void choosePort(int index);
    void exitProgram();
    void askSampleTime();
    void askUpperLimit();
    void askLowerLimit();
    void onBoxDoubleClicked(int index);
    // File, "&View File"; File, "&Plot Data from File"; "&Datalogger": open the
    // window, made at its first use and kept with its state.
    void showFileViewer();
    void openPlotWindow();
    void showLoggerWindow();
    // "&Traverse": the duct traverse window, made at its first use and kept with its state.
    void showTraverseWindow();

    // The status window that shows the "Recording !" notice.
    void setStatusWindow(StatusWindow *statusWindow)
    {
        m_statusWindow = statusWindow;
        m_statusNotice.setWindow(statusWindow);
    }

    // What ends the program; the real program quits the event loop.
    void setExitHandler(std::function<void()> handler) { m_exit = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildBoxes();
    void buildMenus();
    void showBrokerStatus(const QString &text);
    void describePorts();
    void showGraphMode(LiveSession::GraphMode mode);
    static void showWindow(QWidget *window);
    void reportRecordingFailure(const QString &file, const QString &reason, bool fileGone);
    void shutDown();
    void ShowRecordingNotice(bool show);
    void showRecordingMenus();

    Services m_services;
    LiveSession m_session;
    DisplayWindows m_displays;
    StatusWindow *m_statusWindow = nullptr;
    StatusWindowNotice m_statusNotice;
    QPointer<FileViewer> m_view;
    QPointer<PlotWindow> m_plot;
    QPointer<LoggerWindow> m_logger;
    QPointer<TraverseWindow> m_traverse;
    std::function<void()> m_exit;
    // Option > Publish...: its choices in the settings, the password in the keyring.
    QSettings m_settings{QSettings::UserScope, QStringLiteral("Quorvane"),
                         QCoreApplication::applicationName()};
    KeychainPasswordStore m_passwords;
    std::unique_ptr<PublishControl> m_publish;
    QLabel *m_brokerStatus = nullptr;

    std::array<BoxLabel *, ReadoutBoxes::Count> m_boxLabels{};
    QLabel *m_warning = nullptr;
    QAction *m_fileName = nullptr;
    QAction *m_fileStart = nullptr;
    QAction *m_fileStop = nullptr;
    QAction *m_printData = nullptr;
    QAction *m_graphic = nullptr;
    QMenu *m_graphMode = nullptr;
    QMenu *m_portMenu = nullptr;
    std::array<QAction *, 7> m_portItems{};
};

} // namespace quorvane
