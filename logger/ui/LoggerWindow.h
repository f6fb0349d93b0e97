#pragma once
// The datalogger window: the user types the time the meter began logging and
// presses "Down Load"; the window borrows the meter's port from the live loop,
// asks for the log file, receives the meter's memory image on the event loop
// (it and the other windows stay responsive), shows the header values and
// appends one line per record to the file. The port is given back at every end.
// Not modal; Exit and closing only hide it, so the values and the typed time
// stay; they, and Esc, end a download in progress.

#include "logger/LogConverter.h"
#include "logger/LoggerDownload.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class Dialogs;
class LinkControl;
class StatusNotice;

class LoggerWindow : public QMainWindow {
    Q_OBJECT
public:
    // `status` is the small status window the progress goes to. `timings` are
    // the download's time-outs; tests make them short.
    LoggerWindow(LinkControl &link, Dialogs &dialogs, StatusNotice &status, QWidget *parent = nullptr,
                 DownloadTimings timings = {});
    ~LoggerWindow() override;

    // Label1(index): the headings and value labels (0-8, 32, 33); nullptr for others.
    QLabel *Label1(int index) const;
    QLineEdit *timeBox() const { return m_timeBox; } // Text1(2)
    QPushButton *Read_All = nullptr;
    QAction *Exit_logger = nullptr;

    bool isDownloading() const;
    const RecordClock &recordClock() const { return m_clock; }
    const LoggerHeader &header() const { return m_header; }

public slots:
    void startDownload();
    void exitLogger();
    // Esc, Exit and closing the window do the same during a download: it ends
    // at once, with the port given back and nothing written.
    void cancelDownload();

signals:
    // At every end of a download, early ones included, after the port is back.
    void downloadEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void received(const LoggerDownload::Result &result);
    void convert(const QByteArray &image);
    void end();
    void portNotOpen();
    void showHeader(const LoggerHeader &header);

    LinkControl &m_link;
    Dialogs &m_dialogs;
    StatusNotice &m_status;
    LoggerDownload m_download;
    bool m_portTaken = false;
    bool m_statusShown = false;
    QString m_fileName;
    std::array<QLabel *, 34> m_labels{};
    QLineEdit *m_timeBox = nullptr;
    LoggerHeader m_header;
    RecordClock m_clock;
};

} // namespace quorvane
