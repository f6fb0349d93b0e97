// Start-up and the main window's link handling: the saved port, the port menu,
// silence through Timer2, exit, and the window's menus as they are created.

#include "app/BoxLabel.h"
#include "app/Startup.h"
#include "support/FakeClock.h"
#include "support/MemorySerialComm.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDialogs.h"
#include "tests/support/Mnemonics.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace quorvane;

namespace {

// m/s, range code 16, 25.3 C, value 01.23.
const QByteArray frame = bytes({0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3, 0, 1, 2, 3});

// Indexes of the boxes whose caption is empty in windowAsCreated, apart from the hidden box 3;
// firstRunWithoutSavedPort expects each to stay empty while no frame has arrived.
const int valueBoxes[] = {5, 7, 9, 11, 13, 15, 17, 18};

// The program as Main starts it, on doubles, in a folder of its own.
struct App {
    // `commport`: the content of "commport.dat", or no file at all.
    explicit App(const std::optional<QByteArray> &commport, QSet<int> unavailable = {})
    {
        // The file is written before startup.Main() so Main finds it. std::nullopt leaves no file,
        // which is the first-run case. qFatal stops the test if the file is not written in full,
        // so no check runs against part of a file.
        if (commport) {
            QFile file(commportPath());
            if (!file.open(QIODevice::WriteOnly) || file.write(*commport) != commport->size())
                qFatal("cannot write commport.dat");
        }
        // Set before Main, so a saved port in this set fails at start-up, and a later port choice
        // with such a number fails too.
        comm.unavailable = std::move(unavailable);
        // Installed before Main. It counts each exit request, so the exit tests can check that the
        // window asked to end exactly once.
        window().setExitHandler([this] { ++exits; });
        startup.Main();
    }

    MainWindow &window() { return startup.meterRec(); }
    // The file lives in this App's own temporary folder, so each test starts from a fresh folder
    // and leaves nothing behind.
    QString commportPath() const { return dir.filePath(QStringLiteral("commport.dat")); }
    // Reads the file back and returns std::nullopt when it does not exist. This lets a test tell
    // "never written" apart from any written content.
    std::optional<QByteArray> commport() const
    {
        QFile file(commportPath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    bool polling() { return window().session().isPolling(); }
    bool stopped() { return !window().session().isPolling(); }
    // qFatal on a missing name makes a renamed widget or action end the run at once with its name,
    // instead of failing later on a null pointer.
    template <typename T> T *find(const QString &name)
    {
        T *found = window().findChild<T *>(name);
        if (!found)
            qFatal("no widget named %s", qPrintable(name));
        return found;
    }
    QAction *action(const char *name) { return find<QAction>(QLatin1String(name)); }
    QMenu *menu(const char *name) { return find<QMenu>(QLatin1String(name)); }
    // Box i is the QLabel whose object name is "Label1(i)"; box() below returns its text.
    QLabel *label(int index) { return find<QLabel>(QStringLiteral("Label1(%1)").arg(index)); }
    QLabel *warning() { return find<QLabel>(QStringLiteral("Warning")); }
    QString box(int index) { return label(index)->text(); }

    QTemporaryDir dir;
    MemorySerialComm comm;
    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    // Declared after every member it refers to. Members are built in declaration order, so dir,
    // comm, clock, dialogs and printer exist when Services takes them, and startup is destroyed
    // before them. The port-name source returns two empty lists.
    Startup startup{Services{comm, clock, dialogs, printer, [] { return PortNames({}, {}); }, dir.path()}};
    int exits = 0;
};

// Texts of a menu's items in order, "-" for a separator.
QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    // Separators become "-" so a test can check where the menu is divided as well as the item
    // texts.
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstRunWithoutSavedPort();
    void savedPortIsOpened();
    void savedPortThatCannotBeOpened();
    void savedFileIsReadByItsFirstCharacter();
    void portMenuSuccess();
    void portMenuFailureReopensThePreviousPort();
    void portMenuFailureWithoutPreviousPort();
    void framesAndSilenceThroughTimer2();
    void exitClosesThePortAndEnds();
    void closingTheWindowEndsLikeExit();
    void exitWithoutOpenPort();
    void windowAsCreated();
    void menusAsCreated();
};

// With no commport.dat, start-up shows one notice and opens nothing. It sends nothing and does not
// create the file.
void StartupTest::firstRunWithoutSavedPort()
{
    App app(std::nullopt);
    QCOMPARE(app.dialogs.messages(), QStringList{"Select COM port from the OPTION menu"});
    QVERIFY(app.stopped());
    QVERIFY(!app.comm.isOpen());
    QVERIFY(app.comm.log.isEmpty());
    QVERIFY(!app.startup.globals().PortOpened);
    QVERIFY(!app.action("FileName")->isEnabled());
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM"));
    for (int index : valueBoxes)
        QVERIFY2(app.box(index).isEmpty(), qPrintable(QString::number(index)));
    QVERIFY(app.window().isVisible());
    // CHKSPEED exists already at start-up with its title set, but it stays hidden and empty.
    QVERIFY(!app.startup.CHKSPEED().isVisible());
    QCOMPARE(app.startup.CHKSPEED().windowTitle(), QStringLiteral("Initializing"));
    QCOMPARE(app.startup.CHKSPEED().text(), QString());
    QVERIFY(!app.commport());
}

void StartupTest::savedPortIsOpened()
{
    // The saved content "7\r\n" opens port 7 without asking the user. The file is left exactly as
    // it was.
    App app(QByteArray("7\r\n"));
    QVERIFY(app.dialogs.messages().isEmpty());
    QCOMPARE(app.comm.log, QStringList{"open 7"});
    QCOMPARE(app.comm.portNumber(), 7);
    QVERIFY(app.comm.isOpen());
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM 7"));
    QVERIFY(app.polling());
    QVERIFY(app.startup.globals().PortOpened);
    QVERIFY(app.comm.sent.isEmpty()); // nothing is sent at start-up
    QCOMPARE(app.commport(), QByteArray("7\r\n"));
}

void StartupTest::savedPortThatCannotBeOpened()
{
    // Port 3 is saved but unavailable. The log still shows one open attempt, the message names the
    // port, and the menu title stays a bare "COM".
    App app(QByteArray("3\r\n"), {3});
    QCOMPARE(app.dialogs.messages(), QStringList{"Users select comm port 3 is not available"});
    // The system's reason comes with it, so the user knows what to do.
    QCOMPARE(app.dialogs.asked.first().detail, QStringLiteral("/dev/memory3 is missing"));
    QCOMPARE(app.comm.log, QStringList{"open 3"});
    QVERIFY(!app.comm.isOpen());
    QVERIFY(app.stopped());
    QVERIFY(!app.startup.globals().PortOpened);
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM"));
    QVERIFY(app.window().isVisible());
}

void StartupTest::savedFileIsReadByItsFirstCharacter()
{
    {
        // Only the first character counts: "25" opens port 2, not port 25.
        App app(QByteArray("25\r\n"));
        QCOMPARE(app.comm.log, QStringList{"open 2"});
        QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM 2"));
    }
    {
        // A character that is no digit names port 0, which no system has.
        App app(QByteArray("x\r\n"));
        // The message repeats the file's character "x" as it stands, not the port number 0 that
        // was tried.
        QCOMPARE(app.comm.log, QStringList{"open 0"});
        QCOMPARE(app.dialogs.messages(), QStringList{"Users select comm port x is not available"});
        QVERIFY(app.stopped());
    }
}

void StartupTest::portMenuSuccess()
{
    App app(std::nullopt);
    // Menu items are numbered from 0, so port_number(1) opens port 2. The same holds for
    // choosePort(6) below, which opens port 7.
    app.action("port_number(1)")->trigger();
    QCOMPARE(app.comm.log, QStringList{"open 2"}); // no port before: nothing to close
    QVERIFY(app.comm.isOpen());
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM 2"));
    // A successful choice saves the new port number, followed by "\r\n", in commport.dat.
    QCOMPARE(app.commport(), QByteArray("2\r\n"));
    // Choosing a port from the menu sends one space. Opening the saved port at start-up sends
    // none, as savedPortIsOpened checks.
    QCOMPARE(app.comm.sent, QByteArray(" "));
    QVERIFY(app.polling());
    QVERIFY(app.startup.globals().PortOpened);
    QCOMPARE(app.dialogs.messages().size(), 1); // only the start-up notice

    // Another port: the open one is closed first.
    app.window().choosePort(6);
    QCOMPARE(app.comm.log, (QStringList{"open 2", "close", "open 7"}));
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM 7"));
    QCOMPARE(app.commport(), QByteArray("7\r\n"));
    // The sent bytes add up: one space for each successful choice, so two after two choices.
    QCOMPARE(app.comm.sent, QByteArray("  "));
}

void StartupTest::portMenuFailureReopensThePreviousPort()
{
    // Port 7 is saved and open, and port 2 is unavailable. choosePort(1) closes 7, fails on 2,
    // then opens 7 again. Nothing is sent, and the file keeps "7\r\n".
    App app(QByteArray("7\r\n"), {2});
    app.window().choosePort(1);
    QCOMPARE(app.dialogs.messages(), QStringList{"COM 2 not available"});
    QCOMPARE(app.dialogs.asked.last().detail, QStringLiteral("/dev/memory2 is missing"));
    QCOMPARE(app.comm.log, (QStringList{"open 7", "close", "open 2", "open 7"}));
    QCOMPARE(app.comm.portNumber(), 7);
    QVERIFY(app.comm.isOpen());
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM 7"));
    QCOMPARE(app.commport(), QByteArray("7\r\n"));
    QVERIFY(app.polling()); // untouched
    QVERIFY(app.comm.sent.isEmpty());
    QVERIFY(app.startup.globals().PortOpened);
}

void StartupTest::portMenuFailureWithoutPreviousPort()
{
    // Port 4 fails with nothing open: there is no close before the open and no reopen after it.
    // The file is not created.
    App app(std::nullopt, {4});
    app.window().choosePort(3);
    QCOMPARE(app.dialogs.messages(),
             (QStringList{"Select COM port from the OPTION menu", "COM 4 not available"}));
    QCOMPARE(app.comm.log, QStringList{"open 4"});
    QVERIFY(!app.comm.isOpen());
    QVERIFY(app.stopped());
    QCOMPARE(app.menu("comm_port")->title(), QStringLiteral("COM"));
    QVERIFY(!app.startup.globals().PortOpened);
    QVERIFY(!app.commport());

    // The user then picks a port that works.
    app.window().choosePort(0);
    QVERIFY(app.polling());
    QCOMPARE(app.commport(), QByteArray("1\r\n"));
}

void StartupTest::framesAndSilenceThroughTimer2()
{
    App app(QByteArray("1\r\n"));
    MainWindow &w = app.window();
    // The frame is queued in the memory port; the next receptionTick reads and shows it.
    app.comm.feed(frame);
    w.session().receptionTick();
    QCOMPARE(app.box(5), QStringLiteral("m/s"));
    QCOMPARE(app.box(7), QStringLiteral("01.23"));
    // Box 9 sits under the "Range" caption (box 8 in windowAsCreated).
    QCOMPARE(app.box(9), QStringLiteral("45.00"));
    QCOMPARE(app.box(18), QStringLiteral("25.3 C"));
    QVERIFY(app.action("FileName")->isEnabled()); // the first tick offers naming a recording file
    QVERIFY(app.warning()->isHidden());

    // Five silent ticks after the frame keep the last value shown. The sixth silent tick replaces
    // it with "NO COM" and shows the warning, without touching the port yet.
    for (int tick = 1; tick <= 5; ++tick)
        w.session().receptionTick();
    QCOMPARE(app.box(7), QStringLiteral("01.23"));
    QVERIFY(app.warning()->isHidden());
    w.session().receptionTick();
    QCOMPARE(app.box(7), QStringLiteral("NO COM"));
    QCOMPARE(app.warning()->text(), QStringLiteral("NO COM"));
    QVERIFY(app.warning()->isVisible());
    QCOMPARE(app.comm.log, QStringList{"open 1"});

    // Silent ticks 7 to 11 end in one close and reopen of the same port, which sends one space.
    // Opening at start-up sent nothing, so that space comes from the reopen.
    for (int tick = 7; tick <= 11; ++tick)
        w.session().receptionTick();
    QCOMPARE(app.comm.log, (QStringList{"open 1", "close", "open 1"}));
    QCOMPARE(app.comm.sent, QByteArray(" "));

    // A reopen that fails shows its reason on the warning; the next one clears it.
    app.comm.unavailable << 1;
    for (int tick = 1; tick <= 11; ++tick)
        w.session().receptionTick();
    QCOMPARE(app.warning()->toolTip(), QStringLiteral("/dev/memory1 is missing"));
    app.comm.unavailable.clear();
    // Once the port is available again, 11 further ticks reopen it and clear the tool tip.
    for (int tick = 1; tick <= 11; ++tick)
        w.session().receptionTick();
    QVERIFY(app.comm.isOpen());
    QCOMPARE(app.warning()->toolTip(), QString());

    // Data after the silence brings the value back and empties the warning text.
    app.comm.feed(frame);
    w.session().receptionTick();
    QCOMPARE(app.box(7), QStringLiteral("01.23"));
    QCOMPARE(app.warning()->text(), QString());
}

void StartupTest::exitClosesThePortAndEnds()
{
    App app(QByteArray("5\r\n"));
    // The quit action closes the open port and requests the exit once.
    app.action("quit")->trigger();
    QCOMPARE(app.exits, 1);
    QCOMPARE(app.comm.log, (QStringList{"open 5", "close"}));
    QVERIFY(!app.comm.isOpen());
    QVERIFY(app.stopped());
}

void StartupTest::closingTheWindowEndsLikeExit()
{
    App app(QByteArray("5\r\n"));
    // close() returns true, meaning the window accepted the close. It then follows the same path
    // as the quit action.
    QVERIFY(app.window().close());
    QCOMPARE(app.exits, 1);
    QCOMPARE(app.comm.log, (QStringList{"open 5", "close"}));
    QVERIFY(app.stopped());
}

void StartupTest::exitWithoutOpenPort()
{
    App app(std::nullopt);
    // With no open port, exiting logs nothing, yet the exit is still requested.
    app.window().exitProgram();
    QCOMPARE(app.exits, 1);
    QVERIFY(app.comm.log.isEmpty()); // nothing to close
}

void StartupTest::windowAsCreated()
{
    App app(std::nullopt);
    MainWindow &w = app.window();
    QCOMPARE(w.windowTitle(), QStringLiteral("Quorvane"));
    QCOMPARE(w.pos(), QPoint(0, 0));
    // Reception ticks every 220 ms, and the sample tick every 2000 ms.
    QCOMPARE(LiveSession::ReceptionIntervalMs, 220);
    QCOMPARE(w.session().sampleTickInterval(), 2000);

    // Each box index with its caption as created; "" is an empty box.
    const std::pair<int, const char *> captions[] = {
        {0, "Sample Rate"}, {1, "1.0 SEC"}, {2, "Temperature"}, {3, ""},  {4, "Unit"},     {5, ""},
        {6, "Value"},       {7, ""},        {8, "Range"},       {9, ""},  {10, "Minimum"}, {11, ""},
        {12, "Maximum"},    {13, ""},       {14, "Upper"},      {15, ""}, {16, "Lower"},   {17, ""},
        {18, ""},           {19, "Option"}, {20, "Normal"},
    };
    for (const auto &[index, caption] : captions) {
        QCOMPARE(app.box(index), QString::fromLatin1(caption));
        // The label text and the session's own box model must agree for each index.
        QCOMPARE(w.session().boxes().text(index), QString::fromLatin1(caption));
        // Box 3 is the only box hidden when the window is created.
        QCOMPARE(app.label(index)->isVisible(), index != 3);
    }
    QVERIFY(app.warning()->isHidden());
    QCOMPARE(app.warning()->text(), QString());
    QCOMPARE(app.find<QPushButton>(QStringLiteral("Command1"))->text(), QStringLiteral("<- RESET ->"));
}

void StartupTest::menusAsCreated()
{
    App app(std::nullopt);
    MainWindow &w = app.window();

    QStringList bar;
    for (const QAction *action : w.menuBar()->actions())
        bar << action->text();
    // The last entry of the menu bar, "v3.0", is an item checked below with the object name "Ver",
    // and it is disabled.
    QCOMPARE(bar, (QStringList{"&File", "&Display", "&Option", "Data&logger", "v3.0"}));

    // Returns the menu behind the index-th entry of the menu bar, in bar order.
    const auto menu = [&](int index) { return w.menuBar()->actions().at(index)->menu(); };
    QCOMPARE(itemTexts(menu(0)), (QStringList{"&Name", "&Start Recording", "&End Recording", "&View File",
                                              "-", "Print &Data", "&Plot Data from File", "-", "E&xit"}));
    QCOMPARE(itemTexts(menu(1)),
             (QStringList{"&Digital", "&Analog", "&List", "&Graphic", "-", "&Traverse..."}));
    QCOMPARE(itemTexts(menu(2)),
             (QStringList{"&Sample Rate", "-", "&Upper Limit", "&Lower Limit", "-", "&Graphic Mode -- DOT",
                          "COM", "&Baud Rate (9600)", "-", "&Publish..."}));
    // Alt and a letter open one menu of the bar, and one item of each menu.
    QVERIFY2(sharedMnemonic(bar).isEmpty(), qPrintable(sharedMnemonic(bar)));
    for (int index : {0, 1, 2})
        QVERIFY2(sharedMnemonic(itemTexts(menu(index))).isEmpty(),
                 qPrintable(sharedMnemonic(itemTexts(menu(index)))));
    QCOMPARE(itemTexts(app.menu("GraphMode")), (QStringList{"&BAR", "&DOT"}));
    QCOMPARE(itemTexts(app.menu("comm_port")),
             (QStringList{"COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6", "COM 7"}));

    // The items the rest of the program reaches by name, with their first state.
    const std::tuple<QAction *, const char *, bool, const char *> items[] = {
        {app.action("FileName"), "&Name", false, ""},
        {app.action("FileStart"), "&Start Recording", false, ""},
        {app.action("FileStop"), "&End Recording", false, ""},
        {app.action("ViewFile"), "&View File", true, ""},
        {app.action("Pdata"), "Print &Data", false, ""},
        {app.action("PlotDataFromFile"), "&Plot Data from File", true, ""},
        {app.action("quit"), "E&xit", true, ""},
        {app.action("DigitalMeter"), "&Digital", true, "Ctrl+D"},
        {app.action("AnalogMeter"), "&Analog", true, "Ctrl+A"},
        {app.action("ReadOutRec"), "&List", true, "Ctrl+L"},
        {app.action("RecMeter"), "&Graphic", false, "Ctrl+G"},
        {app.action("SampleRate"), "&Sample Rate", true, ""},
        {app.action("SetUp"), "&Upper Limit", true, ""},
        {app.action("SetLow"), "&Lower Limit", true, ""},
        {app.action("GraphModeBar"), "&BAR", true, ""},
        {app.action("GraphModeDot"), "&DOT", true, ""},
        {app.action("baud_rate"), "&Baud Rate (9600)", true, ""},
        {app.action("logger_DMM"), "Data&logger", true, ""},
        {app.action("Ver"), "v3.0", false, ""},
    };
    for (const auto &[action, text, enabled, shortcut] : items) {
        QVERIFY(action);
        QCOMPARE(action->text(), QString::fromLatin1(text));
        QVERIFY2(action->isEnabled() == enabled, text);
        QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(shortcut)));
    }
    // The descriptions are made as the menu opens.
    emit app.menu("comm_port")->aboutToShow();
    for (int i = 0; i < 7; ++i) {
        const QAction *port = app.find<QAction>(QStringLiteral("port_number(%1)").arg(i));
        QCOMPARE(port->text(), QStringLiteral("COM %1").arg(i + 1));
        QVERIFY(port->isEnabled());
        // Each item says which device it names.
        QVERIFY(port->toolTip().startsWith(QStringLiteral("COM %1 ").arg(i + 1)));
    }
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
