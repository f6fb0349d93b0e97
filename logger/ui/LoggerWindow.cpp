/*
 * Builds the fixed-size Logger window and drives a download through it. startDownload borrows the
 * port, asks for the log file and checks it, then starts m_download, whose finished signal arrives
 * in received. received reports the outcome, converts the image where one is usable, then calls
 * end. Esc, Exit and closing stop m_download without a result and call end themselves. end undoes
 * only what m_statusShown and m_portTaken record as taken, so early exits and full downloads share
 * it.
 */
#include "logger/ui/LoggerWindow.h"

#include "common/NumberText.h"
#include "common/Twips.h"
#include "displays/DisplayLook.h"
#include "logger/LogFile.h"
#include "logger/LoggerHeader.h"
#include "platform/Dialogs.h"
#include "platform/StatusNotice.h"
#include "platform/WindowStart.h"
#include "session/LinkControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace quorvane {

namespace {

const QColor LightGrey(0xE0, 0xE0, 0xE0);
const QColor Grey(0xC0, 0xC0, 0xC0);
const QColor LightYellow(0xFF, 0xFF, 0x80);
const QColor LightBlue(0x80, 0x80, 0xFF);

// Where the controls stand inside the window, below its menu bar.
constexpr int ClientWidth = 7050;
constexpr int ClientHeight = 3990;

// The instructions are laid out for the classic narrow window font; where
// another face stands in, a smaller size keeps the whole text inside its place.
void fitWrappedText(QLabel *label)
{
    // Shrinks the font in quarter-point steps while the wrapped text is taller than the content
    // area, and stops at 6 points even if the text still overflows. contentsRect is read once, so
    // the label needs its geometry and margins first, as note() sets them.
    QFont font = label->font();
    const QRect room = label->contentsRect();
    while (font.pointSizeF() > 6 &&
           QFontMetrics(font).boundingRect(room, Qt::TextWordWrap, label->text()).height() > room.height())
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

} // namespace

LoggerWindow::LoggerWindow(LinkControl &link, Dialogs &dialogs, StatusNotice &status, QWidget *parent,
                           DownloadTimings timings)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_link(link), m_dialogs(dialogs),
      m_status(status), m_download(timings)
{
    setWindowTitle(QStringLiteral("Datalogger Anemometer"));
    setFont(windowFont());

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    Exit_logger = file->addAction(QStringLiteral("E&xit"));
    connect(Exit_logger, &QAction::triggered, this, &LoggerWindow::exitLogger);

    auto *client = new QWidget(this);
    colorWidget(client, Qt::white, Qt::black);
    client->setFixedSize(twips(ClientWidth), twips(ClientHeight));
    setCentralWidget(client);

    auto panel = [client](const QString &caption, QRect place) {
        auto *p = new QLabel(caption, client);
        p->setGeometry(place);
        p->setAlignment(Qt::AlignCenter);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setLineWidth(2);
        colorWidget(p, Grey, Qt::black);
        return p;
    };
    // Stores each label at its index in m_labels for Label1 and showHeader; indices 9 to 31 are
    // never filled. The font is fitted to the caption at creation, so a value label created with a
    // blank keeps that font for the texts showHeader writes later.
    auto label = [this, client](int index, const QString &caption, QRect place, const QColor &background) {
        auto *l = new QLabel(caption, client);
        l->setGeometry(place);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        colorWidget(l, background, Qt::black);
        l->setFont(fontFittingAll(l->font(), {caption}, l->contentsRect().width() - 4));
        m_labels[std::size_t(index)] = l;
    };
    auto note = [client](const QString &text, QRect place) {
        auto *l = new QLabel(text, client);
        l->setGeometry(place);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setContentsMargins(3, 3, 3, 3); // the text keeps off the box's edges
        fitWrappedText(l);
        return l;
    };
    const QColor valueGround = systemWindowColor();
    const QString blank = QStringLiteral(" ");

    panel(QStringLiteral("CALIBRATION DATA"), twipsRect(480, 360, 2895, 435));
    label(0, QStringLiteral("DATA 1"), twipsRect(480, 780, 2895, 315), LightGrey);
    label(1, blank, twipsRect(480, 1080, 2895, 315), valueGround);
    label(2, QStringLiteral(" DATA 2"), twipsRect(480, 1380, 2895, 315), Grey);
    label(3, blank, twipsRect(480, 1680, 2895, 315), valueGround);
    label(4, QStringLiteral("DATA 3"), twipsRect(480, 1980, 2895, 315), LightGrey);
    label(5, blank, twipsRect(480, 2280, 2895, 315), valueGround);
    panel(QStringLiteral("DATA LOGGER SETUP"), twipsRect(465, 2820, 2910, 405));
    // Each heading stands above its value: 33 over 8 for sampling and 6 over 7 for the last
    // record, the indices showHeader writes.
    label(33, QStringLiteral("Sampling (sec.)"), twipsRect(480, 3210, 1455, 315), Grey);
    label(8, blank, twipsRect(480, 3510, 1455, 315), valueGround);
    label(6, QStringLiteral("Last Record"), twipsRect(1920, 3210, 1455, 315), LightGrey);
    label(7, blank, twipsRect(1920, 3510, 1455, 315), valueGround);
    label(32, QStringLiteral("    Time   (HH:MM:SS)"), twipsRect(3720, 390, 2775, 285), Grey);

    // convert reads this text when the image is converted, not when Down Load is pressed, so a
    // time typed during reception is used.
    m_timeBox = new QLineEdit(client);
    m_timeBox->setGeometry(twipsRect(3720, 660, 2775, 315));
    m_timeBox->setAlignment(Qt::AlignCenter);

    note(QStringLiteral("Type in initial time when datalogging. "), twipsRect(3720, 1020, 3255, 285));
    QLabel *rs232 =
        note(QStringLiteral("Note: To down load data to PC, the RS-232 function of anemometer must be "
                            "disabled.  To disable RS-232 function, turn the power off and on again. "
                            "Symbol of RS-232 should not be shown in LCD."),
             twipsRect(3720, 1440, 3255, 1215));
    colorWidget(rs232, LightYellow, Qt::black);

    Read_All = new QPushButton(QStringLiteral("Down Load"), client);
    Read_All->setGeometry(twipsRect(3720, 2820, 1155, 495));
    QFont underlined = windowFont();
    underlined.setUnderline(true);
    Read_All->setFont(underlined);
    QPalette buttonPalette = Read_All->palette();
    buttonPalette.setColor(QPalette::Button, LightBlue);
    Read_All->setPalette(buttonPalette);
    Read_All->setAutoFillBackground(true);
    connect(Read_All, &QPushButton::clicked, this, &LoggerWindow::startDownload);

    note(QStringLiteral("You have 10 seconds to press the key of \"D. LOAD\" (number 5) after file name is "
                        "entered."),
         twipsRect(3720, 3330, 2775, 615));

    // Fixes the window at the size that holds the client area and the menu bar, then places its
    // frame at the given twips position through WindowStart.
    adjustSize();
    setFixedSize(sizeHint());
    move(WindowStart::framePosition(QPoint(twips(480), twips(1500)), size()));

    connect(&m_download, &LoggerDownload::recordsArrived, this, [this](int records) {
        m_status.setText(generalNumber(double(records)) + QStringLiteral("    "));
    });
    connect(&m_download, &LoggerDownload::finished, this, &LoggerWindow::received);
}

// Cancels first so that no finished signal follows, then hides the status notice and gives the
// port back as end does, but without re-enabling the button or emitting downloadEnded.
LoggerWindow::~LoggerWindow()
{
    m_download.cancel();
    if (m_statusShown)
        m_status.hide();
    if (m_portTaken)
        m_link.givePortBack();
}

// Out-of-range indices give nullptr; in-range slots that were never created still hold the nullptr
// m_labels started with.
QLabel *LoggerWindow::Label1(int index) const
{
    return index >= 0 && index < int(m_labels.size()) ? m_labels[std::size_t(index)] : nullptr;
}

// True from taking the port until end, so it covers the file dialogs in startDownload as well as
// the reception.
bool LoggerWindow::isDownloading() const
{
    return m_portTaken;
}

void LoggerWindow::exitLogger()
{
    cancelDownload();
    hide();
}

// Acts only while m_download runs. Before that, while startDownload still shows its dialogs, it
// does nothing, and that path ends through its own end calls.
void LoggerWindow::cancelDownload()
{
    if (!m_download.isRunning())
        return;
    // Stopped by the user: nothing converted, nothing written, nothing to say.
    m_download.cancel();
    end();
}

void LoggerWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_download.isRunning()) {
        cancelDownload();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void LoggerWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window; a download in progress ends with it.
    cancelDownload();
    QMainWindow::closeEvent(event);
}

// Returns at once while a download holds the port, so a second press starts nothing. The port is
// taken and the button disabled before any check, so each early return below calls end to undo
// both.
void LoggerWindow::startDownload()
{
    if (m_portTaken)
        return;
    SerialComm &comm = m_link.takePort();
    m_portTaken = true;
    Read_All->setEnabled(false);

    // A closed port is reported and ended here, before any file dialog is shown.
    if (!comm.isOpen()) {
        portNotOpen();
        end();
        return;
    }

    const QString name = m_dialogs.inputBox(this, QStringLiteral("Input log file name"),
                                            QStringLiteral("Log File"), QString());
    if (name.isEmpty()) {
        end();
        return;
    }
    // An existing file that is not a folder needs a Yes before data is appended to it; any other
    // answer ends the download before it starts.
    const QFileInfo info(name);
    if (info.exists() && !info.isDir() &&
        m_dialogs.messageBox(this,
                             QStringLiteral("File  ") + name + QStringLiteral("  exists, add data to it"),
                             Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
        end();
        return;
    }
    // Found out now rather than after the user has pressed the meter's key.
    const AppendResult writable = LogFile::checkWritable(name);
    if (!writable.ok) {
        m_dialogs.messageBox(
            this,
            QStringLiteral("Cannot write the log file %1 (%2). Press Down Load again and type another name.")
                .arg(name, writable.reason),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        end();
        return;
    }
    // Kept only once every check has passed; convert appends to it.
    m_fileName = name;

    // Setting m_statusShown lets end hide the notice only when this step was reached.
    m_status.setCaption(QStringLiteral("Status"));
    m_status.setText(QStringLiteral("  Waiting"));
    m_status.show();
    m_statusShown = true;
    m_download.start(comm);
}

// Every outcome gets a message and then end. Only PortLost and Received convert. PortLost converts
// only an image of at least HeaderBytes, so a loss before the header completes writes nothing,
// while a later loss writes the records that arrived.
void LoggerWindow::received(const LoggerDownload::Result &result)
{
    using O = LoggerDownload::Outcome;
    switch (result.outcome) {
    case O::PortNotOpen:
        portNotOpen();
        break;
    case O::NoData:
        m_dialogs.messageBox(this, QStringLiteral("No data received"));
        break;
    case O::IncorrectLeadingByte:
        m_dialogs.messageBox(this, QStringLiteral("Incorrecot leading byte, try again"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
        break;
    case O::TooShort:
        m_dialogs.messageBox(this, QStringLiteral("Communication terminated abnormally !"));
        break;
    case O::LiveReadings:
        m_dialogs.messageBox(this, liveReadingsMessage(), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        break;
    case O::TooMuchData:
        m_dialogs.messageBox(
            this,
            QStringLiteral(
                "More data arrived than the meter's memory can hold: the meter is still sending its "
                "live readings. Switch its RS-232 output off (turn the meter off and on again, so "
                "that the RS-232 symbol is not shown), then press Down Load and the meter's "
                "D. LOAD key again."),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        break;
    case O::PortLost:
        if (result.image.size() < LoggerLayout::HeaderBytes) {
            m_dialogs.messageBox(this,
                                 QStringLiteral("The meter's port went away during the download, before "
                                                "any records arrived. Check the meter's cable, then press "
                                                "Down Load again."),
                                 Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
            break;
        }
        m_dialogs.messageBox(this,
                             QStringLiteral("The meter's port went away during the download: the %1 records "
                                            "received before it are written to the log file. Check the "
                                            "meter's cable, then press Down Load again for the rest.")
                                 .arg(generalNumber(double(result.records))),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        convert(result.image);
        break;
    case O::Received:
        m_dialogs.messageBox(this,
                             generalNumber(double(result.records)) + QStringLiteral(" records received"));
        convert(result.image);
        break;
    }
    end();
}

// Converts with the time box's current text, and the callback puts conversion progress into the
// status notice. The header is shown, and header and clock are kept for the accessors before the
// lines are appended. A failed append is reported one of two ways: as a removed file or folder, or
// as a partial write giving linesWritten out of c.records.
void LoggerWindow::convert(const QByteArray &image)
{
    m_status.setText(QStringLiteral("Converting"));
    const LogConversion c =
        convertLoggerImage(image, m_timeBox->text(), [this](const QString &text) { m_status.setText(text); });
    showHeader(c.header);
    m_header = c.header;
    m_clock = c.clock;
    const LogWriteResult written = LogFile::append(m_fileName, c.lines);
    if (!written.ok && written.fileGone)
        m_dialogs.messageBox(
            this,
            QStringLiteral("The log file %1 could not be written (%2): the file or its folder "
                           "has been removed, and every line written to it went with it. "
                           "Press Down Load again and type another name.")
                .arg(m_fileName, written.reason),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    else if (!written.ok)
        m_dialogs.messageBox(this,
                             QStringLiteral("The log file %1 could not be written (%2). %3 of the %4 records "
                                            "were written; the lines written before are kept.")
                                 .arg(m_fileName, written.reason)
                                 .arg(written.linesWritten)
                                 .arg(c.records),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void LoggerWindow::portNotOpen()
{
    m_dialogs.messageBox(
        this,
        QStringLiteral("The meter's port is not open, so nothing can be received. Choose the "
                       "meter's port in the main window's Option menu (COM), then press Down "
                       "Load again."),
        Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

// Writes into value labels 1, 3, 5, 8 and 7, all of which the constructor created.
void LoggerWindow::showHeader(const LoggerHeader &header)
{
    const LoggerHeaderTexts t = headerTexts(header);
    m_labels[1]->setText(t.data1);
    m_labels[3]->setText(t.data2);
    m_labels[5]->setText(t.data3);
    m_labels[8]->setText(t.sampling);
    m_labels[7]->setText(t.lastRecord);
}

// Each flag is cleared before its step, so a second call hides nothing and gives nothing back. The
// button is re-enabled and downloadEnded is emitted on every call, after the port is back.
void LoggerWindow::end()
{
    if (m_statusShown) {
        m_statusShown = false;
        m_status.hide();
    }
    if (m_portTaken) {
        m_portTaken = false;
        m_link.givePortBack();
    }
    Read_All->setEnabled(true);
    emit downloadEnded();
}

} // namespace quorvane
