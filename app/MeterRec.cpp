/*
 * Builds the meter's main window and runs its live loop: the constructor lays out the box labels,
 * the warning and the reset button from a twips table, builds the menus, and wires two timers. On
 * each tick, Timer2 drives frame reception and then the recording step. Timer1 takes samples
 * through Readout, which also chooses Timer1's next interval. Box texts flow one way, from
 * ReadoutBoxes signals into the labels. Menu handlers turn user input into Readout,
 * RecordingSession and port calls, then refresh the file menu from the session's state. Closing
 * the window or choosing Exit stops both timers, closes the port and calls the exit handler.
 */
#include "app/MeterRec.h"

#include "app/BoxLabel.h"
#include "app/ChkSpeed.h"
#include "common/NumberText.h"
#include "common/Twips.h"
#include "displays/DisplayLook.h"
#include "meter/CommPortFile.h"
#include "meter/PortNames.h"
#include "platform/Dialogs.h"
#include "platform/QtPrinter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

namespace quorvane {

namespace {

// One label's slot: the box index it shows, which is also its place in Label1, and its rectangle
// in the client area.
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

// Headings get the green style and the window font, values the dark red style and the box font.
// Even indexes up to 16 are headings, plus 19. So 18 and 20 are values, and the table places them
// under headings 2 and 19.
bool isHeading(int index)
{
    return (index % 2 == 0 && index <= 16) || index == 19;
}

// Menu text for a port number, e.g. 3 gives "COM 3". Item i of the port menu stands for number i +
// 1, and the failure message reuses this text.
QString portItemText(int number)
{
    return QStringLiteral("COM %1").arg(number);
}

} // namespace

// Members are built in declaration order, so m_boxes exists before m_displays and m_readout take
// it, and m_displays exists before m_readout. The default exit handler leaves the Qt event loop
// with code 0 until setExitHandler replaces it.
MeterRec::MeterRec(Globals &globals, const Services &services, QWidget *parent)
    : QMainWindow(parent), m_globals(globals), m_services(services),
      m_displays(globals.reading, m_boxes, this), m_readout(globals, m_boxes, services.clock, m_displays),
      m_reception(services.comm, globals.reading, m_boxes), m_recording(globals, m_boxes),
      m_printer(services.printer), m_exit([] { QCoreApplication::exit(0); })
{
    // A printer from the services is used as it is. Only when the services bring none does the
    // window make and own a QtPrinter, with m_printer pointing at it.
    if (!m_printer) {
        m_ownPrinter = std::make_unique<QtPrinter>(services.dialogs, this);
        m_printer = m_ownPrinter.get();
    }
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());
    setStyleSheet(QStringLiteral("QMainWindow { background: rgb(255, 255, 128); }"));

    buildBoxes();
    buildMenus();
    // Boxes and menus are built first, so the window is held at the size of the finished fixed
    // client area plus menu bar and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Timer1's interval here holds only until its first tick, because each tick sets the next
    // interval from what Readout returns.
    Timer2.setInterval(220);
    Timer1.setInterval(2000);
    // A coarse timer may fire up to 5% early, which would stamp a sample with the
    // second before the one it belongs to (12:00:00.9 instead of 12:00:01.0).
    Timer1.setTimerType(Qt::PreciseTimer);
    // Neither timer starts here; SetPolling(1) starts them once a port is open.
    connect(&Timer2, &QTimer::timeout, this, &MeterRec::Timer2_Timer);
    connect(&Timer1, &QTimer::timeout, this, &MeterRec::Timer1_Timer);
    // The Graphic item starts disabled and becomes enabled with the first stamped sample; nothing
    // here disables it again.
    connect(&m_readout, &Readout::sampleStamped, this, [this] { RecMeter->setEnabled(true); });

    // Form_Load: top-left corner of the screen.
    move(0, 0);
}

void MeterRec::buildBoxes()
{
    // Every box, rule and button is placed on this fixed-size client area by absolute twips
    // geometry, not by a layout.
    auto *client = new QWidget(this);
    client->setFixedSize(twips(4500), twips(3150));
    setCentralWidget(client);

    const QString headingStyle = QStringLiteral("background: rgb(0, 255, 0); border: 1px solid black;");
    const QString valueStyle =
        QStringLiteral("background: rgb(128, 0, 0); color: white; border: 1px solid black;");
    for (const BoxPlace &place : boxPlaces) {
        const bool heading = isHeading(place.index);
        auto *label = new BoxLabel(place.index, heading ? windowFont() : boxFont(), client);
        label->setGeometry(place.rect);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(heading ? headingStyle : valueStyle);
        // Each label first shows the box's current text and then follows every change of it. A
        // double-click passes the box index to Label1_DblClick.
        label->showText(m_boxes.text(place.index));
        connect(&m_boxes.label(place.index), &LiveText::changed, label, &BoxLabel::showText);
        connect(label, &BoxLabel::doubleClicked, this, &MeterRec::Label1_DblClick);
        // Label1 is indexed by box index, not by the table's order.
        Label1[std::size_t(place.index)] = label;
    }
    // The time box gets a label like the others but stays hidden.
    Label1[ReadoutBoxes::Time]->hide();

    // Two one-pixel rules across the full width separate the groups of boxes.
    for (int y : {840, 2400}) {
        auto *line = new QFrame(client);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setGeometry(0, twips(y), twips(4500), 1);
    }

    Command1 = new QPushButton(QStringLiteral("<- RESET ->"), client);
    Command1->setGeometry(twipsRect(1650, 1725, 1068, 492));
    // Reset goes straight to Readout, not through a handler of the window.
    connect(Command1, &QPushButton::clicked, &m_readout, &Readout::Command1_Click);

    Warning = new QLabel(client);
    Warning->setGeometry(twipsRect(3000, 2640, 1095, 390));
    Warning->setAlignment(Qt::AlignCenter);
    QFont warningFont = windowFont();
    warningFont.setPointSize(12);
    Warning->setFont(warningFont);
    Warning->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0); color: white;"));
    // The warning stays hidden until ReadoutBoxes reports it visible; its text and its visibility
    // come through separate signals.
    Warning->hide();
    connect(&m_boxes.warning(), &LiveText::changed, Warning, &QLabel::setText);
    connect(&m_boxes, &ReadoutBoxes::warningVisibleChanged, Warning, &QWidget::setVisible);
    connect(&m_boxes, &ReadoutBoxes::linkReopened, this, [this](const PortOpenResult &result) {
        // The box shows "NO COM" meanwhile; the reason a reopen failed is one hover away.
        Warning->setToolTip(result.ok ? QString() : result.reason);
    });
}

void MeterRec::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    FileName = file->addAction(QStringLiteral("&Name"));
    FileStart = file->addAction(QStringLiteral("&Start Recording"));
    FileStop = file->addAction(QStringLiteral("&End Recording"));
    ViewFile = file->addAction(QStringLiteral("&View File"));
    file->addSeparator();
    Pdata = file->addAction(QStringLiteral("Print &Data"));
    PlotDataFromFile = file->addAction(QStringLiteral("&Plot Data from File"));
    file->addSeparator();
    quit = file->addAction(QStringLiteral("E&xit"));
    // These four items start disabled. showRecordingMenus enables them from the recording
    // session's state after each reception tick and each recording command.
    for (QAction *item : {FileName, FileStart, FileStop, Pdata})
        item->setEnabled(false);
    connect(FileName, &QAction::triggered, this, &MeterRec::FileName_Click);
    connect(FileStart, &QAction::triggered, this, &MeterRec::FileStart_Click);
    connect(FileStop, &QAction::triggered, this, &MeterRec::FileStop_Click);
    connect(Pdata, &QAction::triggered, this, &MeterRec::Pdata_Click);
    connect(quit, &QAction::triggered, this, &MeterRec::quit_Click);

    QMenu *display = bar->addMenu(QStringLiteral("&Display"));
    DigitalMeter = display->addAction(QStringLiteral("&Digital"));
    DigitalMeter->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    AnalogMeter = display->addAction(QStringLiteral("&Analog"));
    AnalogMeter->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    connect(DigitalMeter, &QAction::triggered, this, &MeterRec::DigitalMeter_Click);
    connect(AnalogMeter, &QAction::triggered, this, &MeterRec::AnalogMeter_Click);
    ReadOutRec = display->addAction(QStringLiteral("&List"));
    ReadOutRec->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    RecMeter = display->addAction(QStringLiteral("&Graphic"));
    RecMeter->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    RecMeter->setEnabled(false);

    QMenu *option = bar->addMenu(QStringLiteral("&Option"));
    SampleRate = option->addAction(QStringLiteral("&Sample Rate"));
    option->addSeparator();
    SetUp = option->addAction(QStringLiteral("&Upper Limit"));
    SetLow = option->addAction(QStringLiteral("&Lower Limit"));
    connect(SampleRate, &QAction::triggered, this, &MeterRec::SampleRate_Click);
    connect(SetUp, &QAction::triggered, this, &MeterRec::SetUp_Click);
    connect(SetLow, &QAction::triggered, this, &MeterRec::SetLow_Click);
    option->addSeparator();
    // The submenu title is the only place the graphic mode is kept. It starts at DOT, the two mode
    // handlers rewrite it, and graphModeIsBar reads it back.
    GraphMode = option->addMenu(QStringLiteral("&Graphic Mode -- DOT"));
    GraphModeBar = GraphMode->addAction(QStringLiteral("&BAR"));
    GraphModeDot = GraphMode->addAction(QStringLiteral("&DOT"));
    connect(GraphModeBar, &QAction::triggered, this, &MeterRec::GraphModeBar_Click);
    connect(GraphModeDot, &QAction::triggered, this, &MeterRec::GraphModeDot_Click);
    comm_port = option->addMenu(QStringLiteral("COM"));
    comm_port->setToolTipsVisible(true);
    // Item i opens port i + 1. The index is captured by value, so each item passes its own number.
    for (int i = 0; i < int(port_number.size()); ++i) {
        port_number[std::size_t(i)] = comm_port->addAction(portItemText(i + 1));
        connect(port_number[std::size_t(i)], &QAction::triggered, this, [this, i] { port_number_Click(i); });
    }
    // Descriptions are read at build time and again each time the menu opens, so a device attached
    // later is described without a restart.
    connect(comm_port, &QMenu::aboutToShow, this, &MeterRec::describePorts);
    describePorts();
    baud_rate = option->addAction(QStringLiteral("&Baud Rate (9600)"));

    logger_DMM = bar->addAction(QStringLiteral("&Datalogger"));
    Ver = bar->addAction(QStringLiteral("v3.0"));
    Ver->setEnabled(false);
}

void MeterRec::describePorts()
{
    // The system's port names are fetched once per call, and item i gets the description of device
    // i + 1 as both status tip and tooltip.
    const PortNames names = PortNames::fromSystem();
    for (int i = 0; i < int(port_number.size()); ++i) {
        const QString description = names.device(i + 1).description;
        port_number[std::size_t(i)]->setStatusTip(description);
        port_number[std::size_t(i)]->setToolTip(description);
    }
}

void MeterRec::SetPolling(int flag)
{
    // Both timers start and stop together; any flag other than 1, 0 included, stops them.
    if (flag == 1) {
        Timer1.start();
        Timer2.start();
    } else {
        Timer1.stop();
        Timer2.stop();
    }
}

void MeterRec::SetLinkPolling(int flag)
{
    // The blank goes out only when starting, after both timers run.
    SetPolling(flag);
    if (flag == 1)
        Comm1().send(QByteArrayLiteral(" "));
}

void MeterRec::openSavedPort()
{
    const CommPortFile saved(m_services.workFolder);
    const std::optional<QString> digit = saved.read();
    // With no saved port the user is told to choose one. The timers stay stopped and PortOpened is
    // left as it was.
    if (!digit) {
        m_services.dialogs.messageBox(this, QStringLiteral("Select COM port from the OPTION menu"));
        return;
    }
    // The saved digit text becomes the port number through numericValue.
    Comm1().setPortNumber(int(numericValue(*digit)));
    const PortOpenResult result = Comm1().open();
    // A port that cannot open is reported with its reason as detail, and polling does not start.
    if (!result.ok) {
        m_services.dialogs.messageBox(
            this, QStringLiteral("Users select comm port ") + *digit + QStringLiteral(" is not available"),
            Dialogs::Buttons::Ok, Dialogs::Icon::None, result.reason);
        return;
    }
    // Unlike a choice from the menu, start-up starts the timers with SetPolling and sends no
    // wake-up blank.
    comm_port->setTitle(QStringLiteral("COM ") + *digit);
    SetPolling(1);
    m_globals.PortOpened = 1;
}

void MeterRec::port_number_Click(int index)
{
    // Index 2 means COM 3. The open port is closed first, but its number is kept so it can be
    // reopened if the new one fails.
    const int number = index + 1;
    const bool hadPort = m_globals.PortOpened == 1;
    const int kept = Comm1().portNumber();
    if (hadPort)
        Comm1().close();

    Comm1().setPortNumber(number);
    const PortOpenResult result = Comm1().open();
    // On failure the previous port is reopened only if one was open before. Otherwise the number
    // just set stays in Comm1 unopened, and PortOpened keeps its value.
    if (!result.ok) {
        m_services.dialogs.messageBox(this, portItemText(number) + QStringLiteral(" not available"),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::None, result.reason);
        if (hadPort) {
            Comm1().setPortNumber(kept);
            Comm1().open(); // a failure here shows up as "NO COM" and is retried
        }
        return;
    }
    comm_port->setTitle(portItemText(number));
    // A file that cannot be written only means the choice holds for this run.
    CommPortFile(m_services.workFolder).write(number);
    // Starting again restarts timers that were already running for the old port, and sends the
    // wake-up blank to the new one.
    SetLinkPolling(1);
    m_globals.PortOpened = 1;
}

void MeterRec::Timer1_Timer()
{
    // Readout takes the sample and returns the next interval in milliseconds, so the period
    // follows the chosen sampling time.
    Timer1.setInterval(m_readout.Timer1_Timer());
}

void MeterRec::SampleRate_Click()
{
    // Readout supplies the value offered as default, and the typed answer is passed on without any
    // check here.
    const QString answer = m_services.dialogs.inputBox(
        this, QStringLiteral("Enter the SAMPLING TIME in seconds\r\n\r\n( 1 < t < 32767)."),
        QStringLiteral("Input Sampling Time"), m_readout.sampleTimeDefault());
    m_readout.applySampleTime(answer);
}

void MeterRec::SetUp_Click()
{
    // The dialog offers the box's current upper limit, and the answer goes to Readout unchecked.
    m_readout.setUpperLimit(m_services.dialogs.inputBox(this, QString(), QStringLiteral("Input Upper limit"),
                                                        m_boxes.text(ReadoutBoxes::UpperLimit)));
}

void MeterRec::SetLow_Click()
{
    // The dialog offers the box's current lower limit, and the answer goes to Readout unchecked.
    m_readout.setLowerLimit(m_services.dialogs.inputBox(this, QString(), QStringLiteral("Input Lower limit"),
                                                        m_boxes.text(ReadoutBoxes::LowerLimit)));
}

void MeterRec::Label1_DblClick(int index)
{
    // Both boxes of a pair open the same dialog: 0 and 1 the sampling time, 14 and 15 the upper
    // limit, 16 and 17 the lower limit. Other boxes ignore double-clicks.
    switch (index) {
    case 0:
    case 1:
        SampleRate_Click();
        break;
    case 14:
    case 15:
        SetUp_Click();
        break;
    case 16:
    case 17:
        SetLow_Click();
        break;
    default:
        break;
    }
}

void MeterRec::DigitalMeter_Click()
{
    m_displays.DigitalMeter_Click();
}

void MeterRec::AnalogMeter_Click()
{
    m_displays.AnalogMeter_Click();
}

void MeterRec::GraphModeBar_Click()
{
    GraphMode->setTitle(QStringLiteral("Graphic Mode -- BAR"));
}

void MeterRec::GraphModeDot_Click()
{
    GraphMode->setTitle(QStringLiteral("Graphic Mode -- DOT"));
}

bool MeterRec::graphModeIsBar() const
{
    // True only when the title ends in BAR, so the mode follows whichever of the two handlers ran
    // last.
    return GraphMode->title().endsWith(QStringLiteral("BAR"));
}

void MeterRec::Timer2_Timer()
{
    // Each tick receives first, then lets the recording session write, then refreshes the file
    // menu, because a failed write changes which items apply.
    m_reception.tick();
    const RecordingSession::TickResult result = m_recording.receptionTick();
    showRecordingMenus();
    // A failed write ends recording: the notice is hidden and the user learns which file failed
    // and why.
    if (result.step == RecordingSession::Step::Failed) {
        ShowRecordingNotice(0);
        m_services.dialogs.messageBox(
            this,
            QStringLiteral("Recording ended: the file %1 cannot be written (%2). The lines recorded "
                           "before are kept.")
                .arg(result.fileName, result.reason),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    }
}

void MeterRec::FileName_Click()
{
    const QString answer = m_services.dialogs.inputBox(
        this, QStringLiteral("Enter the name of file to store data"), QStringLiteral("FILE NAME"), QString());
    // An empty answer clears the chosen name and updates the menus instead of naming a file.
    if (answer.isEmpty()) {
        m_recording.clearName();
        showRecordingMenus();
        return;
    }
    // An existing file is only appended to after a Yes. Any other answer returns early and leaves
    // the previous name in place.
    if (RecordingSession::fileExists(answer) &&
        m_services.dialogs.messageBox(this, QStringLiteral("File exists, append data to it"),
                                      Dialogs::Buttons::YesNo,
                                      Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    const AppendResult named = m_recording.name(answer);
    // A name the session refuses is reported with its reason, and the menus are left as they were.
    if (!named.ok) {
        m_services.dialogs.messageBox(
            this, QStringLiteral("Cannot record into the file %1 (%2).").arg(answer, named.reason),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    showRecordingMenus();
}

void MeterRec::FileStart_Click()
{
    // Start and End only call the session, refresh the items from its state, and show or hide the
    // notice.
    m_recording.start();
    showRecordingMenus();
    ShowRecordingNotice(1);
}

void MeterRec::FileStop_Click()
{
    // Every line was written with its own open and close: no file is left open.
    m_recording.stop();
    showRecordingMenus();
    ShowRecordingNotice(0);
}

void MeterRec::Pdata_Click()
{
    // Without a chosen name there is nothing to print.
    if (!m_recording.isNamed())
        return;
    const QString name = m_recording.fileName();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        m_services.dialogs.messageBox(this, QStringLiteral("The file %1 cannot be read.").arg(name),
                                      Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation, file.errorString());
        return;
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Both LF and CRLF endings are stripped, \n before \r, so "12.5\r\n" prints as "    12.5".
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // Bytes are read as Latin-1, and each line is indented by four spaces.
        m_printer->printLine(QStringLiteral("    ") + QString::fromLatin1(line));
    }
    // endDoc is called once after all lines, even when the file is empty.
    m_printer->endDoc();
    file.close();
}

void MeterRec::ShowRecordingNotice(int flag)
{
    // Any flag other than 1 hides the window. Without a status window only the last step runs, and
    // focus goes back to the main window either way.
    if (m_statusWindow) {
        if (flag == 1) {
            m_statusWindow->show();
            m_statusWindow->setWindowTitle(QString());
            m_statusWindow->setText(QStringLiteral("Recording !"));
        } else {
            m_statusWindow->hide();
        }
    }
    activateWindow();
}

void MeterRec::showRecordingMenus()
{
    // The session's Menus decide which items are enabled. The Name caption shows the chosen file
    // when there is one, else the session's own caption.
    const RecordingSession::Menus &menus = m_recording.menus();
    // A "&" typed in the name would otherwise turn into a shortcut underline.
    FileName->setText(m_recording.isNamed()
                          ? QStringLiteral("&Name=") +
                                QString(m_recording.fileName()).replace(u'&', QStringLiteral("&&"))
                          : menus.fileNameCaption);
    FileName->setEnabled(menus.fileName);
    FileStart->setEnabled(menus.fileStart);
    FileStop->setEnabled(menus.fileStop);
    Pdata->setEnabled(menus.pdata);
}

void MeterRec::quit_Click()
{
    Form_Unload();
}

void MeterRec::closeEvent(QCloseEvent *event)
{
    // Closing the window and Exit take the same path; the close is accepted before shutdown runs.
    event->accept();
    Form_Unload();
}

void MeterRec::changeEvent(QEvent *event)
{
    // The base handler runs first, and only the change into the minimised state hides the display
    // windows.
    QMainWindow::changeEvent(event);
    // Form_Resize: minimising hides the display windows; restoring leaves them hidden.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        m_displays.hideAll();
}

void MeterRec::Form_Unload()
{
    // The timers stop before the port closes, so no tick reaches a closed port; the exit handler
    // runs last.
    SetPolling(0);
    if (Comm1().isOpen())
        Comm1().close();
    m_exit();
}

} // namespace quorvane
