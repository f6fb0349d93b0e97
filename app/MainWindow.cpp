/*
 * Builds the fixed-size main window: the readout boxes placed in twips, the reset button, the
 * warning box and the menu bar, all tied to a LiveSession it owns. Boxes follow the session's live
 * texts through LiveText::changed. Menu items call the session, DisplayWindows or dialogs, and
 * session signals flow back to update menu captions and enabled states. The viewer, plot, logger
 * and traverse windows are created on first use and reused after that. Exit and close both go
 * through shutDown, which stops the session and publishing before calling the exit callback.
 */
#include "app/MainWindow.h"
#include "common/ControlName.h"

#include "app/BoxLabel.h"
#include "app/StatusWindow.h"
#include "common/NumberText.h"
#include "common/Twips.h"
#include "common/Version.h"
#include "displays/DisplayLook.h"
#include "logger/ui/LoggerWindow.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/WindowStart.h"
#include "plot/ui/PlotWindow.h"
#include "report/PlotReport.h"
#include "traverse/ui/TraverseWindow.h"
#include "viewer/FilePrint.h"
#include "viewer/ui/FileViewer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace quorvane {

namespace {

// One box: its index, used both for its ReadoutBoxes text and as its slot in m_boxLabels, and its
// client-area rectangle.
struct BoxPlace {
    int index;
    QRect rect;
};

// Client-area layout of the boxes, in twips.
const BoxPlace boxPlaces[] = {
    {0, twipsRect(315, 195, 1095, 210)},    {1, twipsRect(315, 390, 1095, 270)},
    {2, twipsRect(1680, 195, 1095, 210)},   {18, twipsRect(1680, 405, 1095, 255)},
    {19, twipsRect(3000, 210, 1095, 210)},  {20, twipsRect(3000, 405, 1095, 255)},
    {3, twipsRect(3000, 720, 1095, 270)},   {4, twipsRect(315, 1050, 1095, 210)},
    {5, twipsRect(315, 1245, 1095, 270)},   {6, twipsRect(1650, 1050, 1095, 210)},
    {7, twipsRect(1650, 1245, 1095, 270)},  {8, twipsRect(3000, 1050, 1095, 210)},
    {9, twipsRect(3000, 1245, 1095, 270)},  {10, twipsRect(315, 1725, 1095, 210)},
    {11, twipsRect(315, 1920, 1095, 270)},  {12, twipsRect(3000, 1725, 1095, 210)},
    {13, twipsRect(3000, 1920, 1095, 270)}, {16, twipsRect(315, 2595, 1095, 210)},
    {17, twipsRect(315, 2790, 1095, 270)},  {14, twipsRect(1650, 2595, 1095, 210)},
    {15, twipsRect(1650, 2790, 1095, 270)},
};

// Even indexes up to 16, plus 19, are headings. For example, 18 is the value box placed under
// heading 2, and 20 the value under heading 19.
bool isHeading(int index)
{
    return (index % 2 == 0 && index <= 16) || index == 19;
}

// Ports are named from 1: item index 0 reads "COM 1".
QString portItemText(int number)
{
    return QStringLiteral("COM %1").arg(number);
}

} // namespace

// m_displays is given m_session by reference, so m_session must already be constructed when
// m_displays is. The default exit callback ends the event loop with code 0.
MainWindow::MainWindow(Globals &globals, const Services &services, QWidget *parent)
    : QMainWindow(parent), m_services(services),
      m_session(globals, services.comm, services.clock, services.workFolder),
      m_displays(m_session, services.dialogs, services.printer, this),
      m_exit([] { QCoreApplication::exit(0); })
{
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());

    m_publish = std::make_unique<PublishControl>(m_session, services.dialogs, m_passwords, m_settings,
                                                 PublishControl::maskedPrompt(), this);
    buildBoxes();
    buildMenus();
    // With SetFixedSize the window is pinned to its size hint, so the fixed client area plus the
    // menu bar decide the window's size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // This runs after buildMenus because m_graphic, the connection's context, is made there. The
    // first sample enables Graphic, and later samples change nothing.
    connect(&m_session.readout(), &Readout::sampleTaken, m_graphic, [this] { m_graphic->setEnabled(true); });
    connect(&m_session, &LiveSession::recordingChanged, this, &MainWindow::showRecordingMenus);
    connect(&m_session, &LiveSession::recordingFailed, this, &MainWindow::reportRecordingFailure);
    connect(&m_session, &LiveSession::graphModeChanged, this, &MainWindow::showGraphMode);

    // The status line shows the broker once publishing has been set up.
    if (!m_publish->settings().broker.isEmpty())
        showBrokerStatus(m_publish->statusText());
    // The status is connected after the first status text is shown and before start(), so every
    // status change that start() causes reaches the status bar.
    connect(m_publish.get(), &PublishControl::statusChanged, this, &MainWindow::showBrokerStatus);
    m_publish->start();

    // The top-left corner of the screen. The window takes its size first:
    // only a window with its size is placed by its frame.
    adjustSize();
    move(WindowStart::framePosition(QPoint(0, 0), size()));
}

void MainWindow::buildBoxes()
{
    auto *client = new QWidget(this);
    // The client area is fixed at 4500 × 3150 twips, and every box rectangle is given inside it.
    client->setFixedSize(twips(4500), twips(3150));
    // Palettes rather than style sheets: a style sheet's polish costs tens of
    // milliseconds before the window first shows.
    colorWidget(client, look::LightYellow, systemWindowTextColor());
    setCentralWidget(client);

    ReadoutBoxes &boxes = m_session.boxes();
    // Every heading in one size: the largest in which the longest of them fits its box.
    QStringList headings;
    // All headings must be known before any label exists, because they share one font fitted to
    // every heading text at once.
    for (const BoxPlace &place : boxPlaces) {
        if (isHeading(place.index))
            headings << boxes.text(place.index);
    }
    // A box's text has its width less the border and a pixel each side.
    const QFont headingFont = fontFittingAll(windowFont(), headings, twips(1095) - 4);
    for (const BoxPlace &place : boxPlaces) {
        const bool heading = isHeading(place.index);
        // Value boxes use boxFont(); BoxLabel can still shrink either font when a later text is
        // wider.
        auto *label = new BoxLabel(place.index, heading ? headingFont : boxFont(), client);
        label->setObjectName(indexedName("Label1", place.index));
        label->setGeometry(place.rect);
        label->setAlignment(Qt::AlignCenter);
        if (place.index == ReadoutBoxes::Time)
            label->hide(); // the time of day is kept for the displays, not shown here
        if (heading)
            colorWidget(label, QColor(0, 255, 0), systemWindowTextColor());
        else
            colorWidget(label, QColor(128, 0, 0), Qt::white);
        // The current text is shown before connecting, so the box is filled even if its live text
        // never changes again.
        label->showText(boxes.text(place.index));
        connect(&boxes.label(place.index), &LiveText::changed, label, &BoxLabel::showText);
        connect(label, &BoxLabel::doubleClicked, this, &MainWindow::onBoxDoubleClicked);
        // Slots follow the box index, not the table order; the table uses each index 0 to 20 once.
        m_boxLabels[std::size_t(place.index)] = label;
    }

    // Two one-pixel rules across the full client width, at 840 and 2400 twips.
    for (int y : {840, 2400}) {
        auto *line = new QFrame(client);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setGeometry(0, twips(y), twips(4500), 1);
    }

    auto *reset = new QPushButton(QStringLiteral("<- RESET ->"), client);
    reset->setObjectName(QStringLiteral("Command1"));
    reset->setGeometry(twipsRect(1650, 1725, 1068, 492));
    // Reset goes straight to the readout, with no confirmation.
    connect(reset, &QPushButton::clicked, &m_session.readout(), &Readout::resetExtremes);

    // The warning box has its own 12-point font rather than a fitted one. It starts hidden, and
    // its text and visibility change only through the ReadoutBoxes signals.
    m_warning = new QLabel(client);
    m_warning->setObjectName(QStringLiteral("Warning"));
    m_warning->setGeometry(twipsRect(3000, 2640, 1095, 390));
    m_warning->setAlignment(Qt::AlignCenter);
    QFont warningFont = windowFont();
    warningFont.setPointSize(12);
    m_warning->setFont(warningFont);
    colorWidget(m_warning, look::AlarmRed, Qt::white);
    m_warning->hide();
    connect(&boxes.warning(), &LiveText::changed, m_warning, &QLabel::setText);
    connect(&boxes, &ReadoutBoxes::warningVisibleChanged, m_warning, &QWidget::setVisible);
    connect(&m_session, &LiveSession::linkReopened, this, [this](const PortOpenResult &result) {
        // The box shows "NO COM" meanwhile; the reason a reopen failed is one hover away.
        m_warning->setToolTip(result.ok ? QString() : result.reason);
    });
}

void MainWindow::showBrokerStatus(const QString &text)
{
    // Made on first need: most stations never publish, and a status bar costs start-up time.
    if (!m_brokerStatus) {
        m_brokerStatus = new QLabel(this);
        m_brokerStatus->setObjectName(QStringLiteral("BrokerStatus"));
        // A permanent widget is not covered by temporary status messages, such as the port items'
        // status tips.
        statusBar()->addPermanentWidget(m_brokerStatus);
        statusBar()->show();
    }
    m_brokerStatus->setText(text);
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Every item gets an object name; a null shortcut leaves the item without one.
    const auto item = [](QMenu *menu, const char *name, const QString &text, const char *shortcut = nullptr) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (shortcut)
            action->setShortcut(QKeySequence(QLatin1String(shortcut)));
        return action;
    };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    m_fileName = item(file, "FileName", QStringLiteral("&Name"));
    m_fileStart = item(file, "FileStart", QStringLiteral("&Start Recording"));
    m_fileStop = item(file, "FileStop", QStringLiteral("&End Recording"));
    QAction *view = item(file, "ViewFile", QStringLiteral("&View File"));
    file->addSeparator();
    m_printData = item(file, "Pdata", QStringLiteral("Print &Data"));
    QAction *plot = item(file, "PlotDataFromFile", QStringLiteral("&Plot Data from File"));
    file->addSeparator();
    QAction *quit = item(file, "quit", QStringLiteral("E&xit"));
    // The recording items stay disabled until showRecordingMenus enables them from the session's
    // recording state.
    for (QAction *action : {m_fileName, m_fileStart, m_fileStop, m_printData})
        action->setEnabled(false);
    connect(m_fileName, &QAction::triggered, this, &MainWindow::askRecordingFile);
    connect(m_fileStart, &QAction::triggered, this, &MainWindow::startRecording);
    connect(m_fileStop, &QAction::triggered, this, &MainWindow::stopRecording);
    connect(m_printData, &QAction::triggered, this, &MainWindow::printRecording);
    connect(quit, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(view, &QAction::triggered, this, &MainWindow::showFileViewer);
    connect(plot, &QAction::triggered, this, &MainWindow::openPlotWindow);

    QMenu *display = bar->addMenu(QStringLiteral("&Display"));
    QAction *digital = item(display, "DigitalMeter", QStringLiteral("&Digital"), "Ctrl+D");
    QAction *analog = item(display, "AnalogMeter", QStringLiteral("&Analog"), "Ctrl+A");
    connect(digital, &QAction::triggered, &m_displays, &DisplayWindows::showDigital);
    connect(analog, &QAction::triggered, &m_displays, &DisplayWindows::showAnalog);
    QAction *list = item(display, "ReadOutRec", QStringLiteral("&List"), "Ctrl+L");
    m_graphic = item(display, "RecMeter", QStringLiteral("&Graphic"), "Ctrl+G");
    // Disabled until the first sample (see the constructor), so the strip chart cannot be opened
    // before a sample has been taken.
    m_graphic->setEnabled(false);
    connect(list, &QAction::triggered, &m_displays, &DisplayWindows::showList);
    connect(m_graphic, &QAction::triggered, &m_displays, &DisplayWindows::showStripChart);
    // The traverse window takes the live readings as the displays do. A menu item,
    // not a menu-bar entry: the bar is full at the window's width.
    display->addSeparator();
    QAction *traverse = item(display, "Traverse", QStringLiteral("&Traverse..."));
    connect(traverse, &QAction::triggered, this, &MainWindow::showTraverseWindow);

    QMenu *option = bar->addMenu(QStringLiteral("&Option"));
    QAction *sampleRate = item(option, "SampleRate", QStringLiteral("&Sample Rate"));
    option->addSeparator();
    QAction *upper = item(option, "SetUp", QStringLiteral("&Upper Limit"));
    QAction *lower = item(option, "SetLow", QStringLiteral("&Lower Limit"));
    connect(sampleRate, &QAction::triggered, this, &MainWindow::askSampleTime);
    connect(upper, &QAction::triggered, this, &MainWindow::askUpperLimit);
    connect(lower, &QAction::triggered, this, &MainWindow::askLowerLimit);
    option->addSeparator();
    // The title starts at DOT. The items only ask the session for a mode, and showGraphMode
    // rewrites the title when the session reports the change.
    m_graphMode = option->addMenu(QStringLiteral("&Graphic Mode -- DOT"));
    m_graphMode->setObjectName(QStringLiteral("GraphMode"));
    QAction *bar_ = item(m_graphMode, "GraphModeBar", QStringLiteral("&BAR"));
    QAction *dot = item(m_graphMode, "GraphModeDot", QStringLiteral("&DOT"));
    connect(bar_, &QAction::triggered, this, [this] { m_session.setGraphMode(LiveSession::GraphMode::Bar); });
    connect(dot, &QAction::triggered, this, [this] { m_session.setGraphMode(LiveSession::GraphMode::Dot); });
    m_portMenu = option->addMenu(QStringLiteral("COM"));
    m_portMenu->setObjectName(QStringLiteral("comm_port"));
    m_portMenu->setToolTipsVisible(true);
    // One item per slot of m_portItems. Item i stands for port i + 1: the fourth item (i = 3)
    // reads "COM 4" and calls choosePort(3).
    for (int i = 0; i < int(m_portItems.size()); ++i) {
        QAction *port = m_portMenu->addAction(portItemText(i + 1));
        port->setObjectName(indexedName("port_number", i));
        connect(port, &QAction::triggered, this, [this, i] { choosePort(i); });
        m_portItems[std::size_t(i)] = port;
    }
    // Listing the system's ports is slow and the descriptions are only seen
    // with the menu open, so they are made then rather than at start-up.
    connect(m_portMenu, &QMenu::aboutToShow, this, &MainWindow::describePorts);
    item(option, "baud_rate", QStringLiteral("&Baud Rate (9600)"));
    option->addSeparator();
    QAction *publish = item(option, "Publish", QStringLiteral("&Publish..."));
    connect(publish, &QAction::triggered, this, [this] { m_publish->askPublishing(this); });

    QAction *logger = bar->addAction(QStringLiteral("Data&logger"));
    logger->setObjectName(QStringLiteral("logger_DMM"));
    connect(logger, &QAction::triggered, this, &MainWindow::showLoggerWindow);
    // Disabled: this menu-bar entry only shows the version.
    QAction *version = bar->addAction(QStringLiteral("v") + QLatin1String(VersionText));
    version->setObjectName(QStringLiteral("Ver"));
    version->setEnabled(false);
}

// Item n is given the description of device n + 1, matching choosePort's numbering. The
// descriptions are refreshed each time the menu opens.
void MainWindow::describePorts()
{
    const PortNames names = m_services.portNames();
    for (int i = 0; i < int(m_portItems.size()); ++i) {
        const QString description = names.device(i + 1).description;
        m_portItems[std::size_t(i)]->setStatusTip(description);
        m_portItems[std::size_t(i)]->setToolTip(description);
    }
}

// Only an opened port changes the menu title. An unavailable saved port names its digit and shows
// the open failure's reason as detail.
void MainWindow::openSavedPort()
{
    const LiveSession::SavedPort saved = m_session.openSavedPort();
    switch (saved.outcome) {
    case LiveSession::SavedPort::Outcome::NoneSaved:
        m_services.dialogs.messageBox(this, QStringLiteral("Select COM port from the OPTION menu"));
        break;
    case LiveSession::SavedPort::Outcome::NotAvailable:
        m_services.dialogs.messageBox(this,
                                      QStringLiteral("Users select comm port ") + saved.digit +
                                          QStringLiteral(" is not available"),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::None, saved.open.reason);
        break;
    case LiveSession::SavedPort::Outcome::Opened:
        m_portMenu->setTitle(QStringLiteral("COM ") + saved.digit);
        break;
    }
}

// The title changes only on success, so after a failure it still names the last port opened.
void MainWindow::choosePort(int index)
{
    const int number = index + 1;
    const PortOpenResult result = m_session.choosePort(number);
    if (!result.ok) {
        m_services.dialogs.messageBox(this, portItemText(number) + QStringLiteral(" not available"),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::None, result.reason);
        return;
    }
    m_portMenu->setTitle(portItemText(number));
}

// The answer is passed on unchecked, and applySampleTime decides what it accepts. The dialog is
// prefilled with the readout's default.
void MainWindow::askSampleTime()
{
    Readout &readout = m_session.readout();
    const QString answer = m_services.dialogs.inputBox(
        this, QStringLiteral("Enter the SAMPLING TIME in seconds\r\n\r\n( 1 < t < 32767)."),
        QStringLiteral("Input Sampling Time"), readout.sampleTimeDefault());
    readout.applySampleTime(answer);
}

// The dialog is prefilled with the box's current text, and the answer goes to the readout
// unchecked.
void MainWindow::askUpperLimit()
{
    const QString answer = m_services.dialogs.inputBox(this, QString(), QStringLiteral("Input Upper limit"),
                                                       m_session.boxes().text(ReadoutBoxes::UpperLimit));
    m_session.readout().setUpperLimit(answer);
}

void MainWindow::askLowerLimit()
{
    const QString answer = m_services.dialogs.inputBox(this, QString(), QStringLiteral("Input Lower limit"),
                                                       m_session.boxes().text(ReadoutBoxes::LowerLimit));
    m_session.readout().setLowerLimit(answer);
}

// A heading and its value box open the same dialog; double-clicks on any other box are ignored.
void MainWindow::onBoxDoubleClicked(int index)
{
    switch (index) {
    case ReadoutBoxes::SampleTimeHeading:
    case ReadoutBoxes::SampleTime:
        askSampleTime();
        break;
    case ReadoutBoxes::UpperLimitHeading:
    case ReadoutBoxes::UpperLimit:
        askUpperLimit();
        break;
    case ReadoutBoxes::LowerLimitHeading:
    case ReadoutBoxes::LowerLimit:
        askLowerLimit();
        break;
    default:
        break;
    }
}

void MainWindow::showGraphMode(LiveSession::GraphMode mode)
{
    m_graphMode->setTitle(mode == LiveSession::GraphMode::Bar ? QStringLiteral("Graphic Mode -- BAR")
                                                              : QStringLiteral("Graphic Mode -- DOT"));
}

// The recording notice is hidden first. fileGone picks the wording, with %1 the file and %2 the
// reason.
void MainWindow::reportRecordingFailure(const QString &file, const QString &reason, bool fileGone)
{
    ShowRecordingNotice(false);
    const QString text =
        fileGone
            ? QStringLiteral("Recording ended: the file %1 cannot be written (%2). The file or its folder "
                             "has been removed, and the lines recorded before went with it.")
            : QStringLiteral("Recording ended: the file %1 cannot be written (%2). The lines recorded "
                             "before are kept.");
    m_services.dialogs.messageBox(this, text.arg(file, reason), Dialogs::Buttons::Ok,
                                  Dialogs::Icon::Exclamation);
}

// An empty answer clears the recording name rather than keeping the old one.
void MainWindow::askRecordingFile()
{
    const QString answer = m_services.dialogs.inputBox(
        this, QStringLiteral("Enter the name of file to store data"), QStringLiteral("FILE NAME"), QString());
    if (answer.isEmpty()) {
        m_session.clearRecordingName();
        return;
    }
    // Appending to an existing file needs an explicit Yes; any other answer leaves the name as it
    // was.
    if (RecordingSession::fileExists(answer) &&
        m_services.dialogs.messageBox(this, QStringLiteral("File exists, append data to it"),
                                      Dialogs::Buttons::YesNo,
                                      Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    // A failed naming is only reported here.
    const AppendResult named = m_session.nameRecording(answer);
    if (!named.ok) {
        m_services.dialogs.messageBox(
            this, QStringLiteral("Cannot record into the file %1 (%2).").arg(answer, named.reason),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    }
}

void MainWindow::startRecording()
{
    // The notice is shown only after the session has started recording.
    m_session.startRecording();
    ShowRecordingNotice(true);
}

void MainWindow::stopRecording()
{
    // Every line was written with its own open and close: no file is left open.
    m_session.stopRecording();
    ShowRecordingNotice(false);
}

// Nothing happens while no file is named.
void MainWindow::printRecording()
{
    const RecordingSession &recording = m_session.recording();
    if (!recording.isNamed())
        return;
    const PrintResult result =
        printWholeFile(m_services.printer, recording.fileName(), WholeFileForm::PrintData);
    switch (result.status) {
    case PrintResult::Status::Printed:
    case PrintResult::Status::PrinterFailed: // the printer has told the user why
        break;
    // File errors carry a message and a detail line for the box.
    case PrintResult::Status::FileFailed:
        m_services.dialogs.messageBox(this, result.message, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation,
                                      result.detail);
        break;
    }
}

void MainWindow::showFileViewer()
{
    // Created once as a child of this window; later calls show and raise the same viewer.
    if (!m_view)
        m_view = new FileViewer(m_services.dialogs, m_services.printer, this);
    showWindow(m_view);
}

void MainWindow::openPlotWindow()
{
    if (!m_plot) {
        m_plot = new PlotWindow(m_session, m_services.dialogs, m_services.printer, this);
        // The report command is set only once, when the window is created.
        m_plot->setReportCommand([this](QWidget *parent, const PlotReportSource &source) {
            PlotReport::run(parent, source, m_services.dialogs);
        });
    }
    // Opening stops polling (a running recording keeps sampling) and shows the window.
    m_plot->open();
}

void MainWindow::showLoggerWindow()
{
    // The logger shares m_statusNotice with this window.
    if (!m_logger)
        m_logger = new LoggerWindow(m_session, m_services.dialogs, m_statusNotice, this);
    showWindow(m_logger);
}

void MainWindow::showTraverseWindow()
{
    if (!m_traverse)
        m_traverse = new TraverseWindow(m_session, m_services.dialogs, this);
    showWindow(m_traverse);
}

// activateWindow after raise also gives the window keyboard focus.
void MainWindow::showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// With no status window, this only re-activates the main window. The notice's title is cleared on
// each show, and activating afterwards takes focus back from it.
void MainWindow::ShowRecordingNotice(bool show)
{
    if (m_statusWindow) {
        if (show) {
            m_statusWindow->show();
            m_statusWindow->setWindowTitle(QString());
            m_statusWindow->setText(QStringLiteral("Recording !"));
        } else {
            m_statusWindow->hide();
        }
    }
    activateWindow();
}

// A named file reads "&Name=" plus its name, and an unnamed one reads the session's caption. For
// example, "a&b.txt" becomes "&Name=a&&b.txt", shown as "Name=a&b.txt".
void MainWindow::showRecordingMenus()
{
    const RecordingSession &recording = m_session.recording();
    const RecordingSession::Menus &menus = recording.menus();
    // A "&" typed in the name would otherwise turn into a shortcut underline.
    m_fileName->setText(recording.isNamed()
                            ? QStringLiteral("&Name=") +
                                  QString(recording.fileName()).replace(u'&', QStringLiteral("&&"))
                            : recording.fileNameCaption());
    m_fileName->setEnabled(menus.fileName);
    m_fileStart->setEnabled(menus.fileStart);
    m_fileStop->setEnabled(menus.fileStop);
    m_printData->setEnabled(menus.pdata);
}

void MainWindow::exitProgram()
{
    shutDown();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The close is accepted at once, and shutDown runs before the window goes away.
    event->accept();
    shutDown();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Minimising hides the display windows; restoring leaves them hidden.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        m_displays.hideAll();
}

// The session stops first, then publishing finishes, and the exit callback set in the constructor
// runs last.
void MainWindow::shutDown()
{
    m_session.shutDown();
    m_publish->finish();
    m_exit();
}

} // namespace quorvane
