// The window program against the faults of a long unattended run: killed at any
// moment while it records (the real program, built as the installed one is, in
// processes of its own on pseudo-terminals), floods of noise and split frames
// through a real pseudo-terminal, and a datalogger download whose disk fills up
// or whose folder goes away.
//
// The killed windows are this test program started again in a child mode, so
// they run exactly the libraries the test was built with.

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "common/Clock.h"
#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "logger/ui/LoggerWindow.h"
#include "meter/QtSerialComm.h"
#include "platform/QtPrinter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/NamedChild.h"
#include "tests/support/PortLocks.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/RecordingLines.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StreamingMeter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestSeed.h"
#include "tests/support/WatchedComm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quorvane;

namespace {

constexpr int Patience = 15000; // ms
const char ChildMode[] = "--recording-window";

// The child: the window program as programs/quorvane builds it, with a user who
// names the recording file (appending to what earlier runs left) and starts
// recording through the File menu. Only the dialogs are scripted, since nobody
// is there to answer them; every message is said on stderr for the parent.

class AnsweringDialogs : public ScriptedDialogs {
public:
    Answer messageBox(QWidget *parent, const QString &text, Buttons buttons, Icon icon,
                      const QString &detail) override
    {
        std::fprintf(stderr, "message box: %s\n", qPrintable(text));
        return ScriptedDialogs::messageBox(parent, text, buttons, icon, detail);
    }
};

int recordingWindow(int argc, char *argv[])
{
    const QString file = QString::fromLocal8Bit(argv[2]);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));

    SystemClock clock;
    QtSerialComm comm;
    AnsweringDialogs dialogs;
    QtPrinter printer(dialogs);
    Startup startup({comm, clock, dialogs, printer, &PortNames::fromSystem, QDir::currentPath()});
    startup.Main();

    MainWindow &window = startup.meterRec();
    QAction *name = namedChild<QAction>(window, QStringLiteral("FileName"));
    QAction *start = namedChild<QAction>(window, QStringLiteral("FileStart"));
    dialogs.inputAnswers << file;
    dialogs.messageAnswers << Dialogs::Answer::Yes; // "File exists, append data to it"
    bool named = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The Name item is offered from the first reception tick on.
        if (!named && name->isEnabled()) {
            name->trigger();
            named = true;
        } else if (named && start->isEnabled()) {
            start->trigger();
            user.stop();
        }
    });
    user.start(20);
    return application.exec();
}

// Lines in the file so far, from its size: a stat, so the file is not opened
// (which would show up as an opening by the window).
qsizetype linesIn(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qsizetype(st.st_size) / RecordingLineBytes;
}

// Catches windows while they append a line: the moment a window opens its
// recording file, it is stopped; if it still holds the file open it is killed
// there, else it goes on and is caught at its next line (after a few lines, it
// is killed where it stands). The watching runs on a thread of its own, so the
// moment is not lost while the test's event loop sleeps.
class WriteCatcher {
public:
    static constexpr int MaxSlots = 8, StopTries = 3;

    WriteCatcher() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { run(); });
    }
    ~WriteCatcher()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }

    // From now on, window `pid` is caught at its next opening of `path` (which exists).
    bool arm(int slot, const QString &path, qint64 pid)
    {
        Slot &s = m_slots[std::size_t(slot)];
        s.armed = false;
        s.path = QFile::encodeName(QFileInfo(path).canonicalFilePath());
        s.wd = ::inotify_add_watch(m_fd, s.path.constData(), IN_OPEN);
        s.pid = pid;
        s.stops = 0;
        s.armed = s.wd >= 0;
        return s.armed;
    }
    void disarm(int slot) { m_slots[std::size_t(slot)].armed = false; }

    std::atomic<int> caughtWriting{0}; // killed holding the file open
    std::atomic<int> caughtLater{0};   // killed after StopTries stops came too late

private:
    struct Slot {
        std::atomic<bool> armed{false};
        std::atomic<int> wd{-1};
        std::atomic<qint64> pid{0};
        int stops = 0;
        QByteArray path;
    };

    void run()
    {
        while (!m_quit) {
            pollfd fd{m_fd, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            alignas(inotify_event) char buffer[4096];
            ssize_t n;
            while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
                for (ssize_t at = 0; at < n;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    if (event->mask & IN_OPEN)
                        opened(event->wd);
                    at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
                }
            }
        }
    }

    void opened(int wd)
    {
        for (Slot &s : m_slots) {
            if (!s.armed || s.wd != wd)
                continue;
            const pid_t pid = pid_t(s.pid.load());
            const bool stopped = stop(pid);
            const bool writing = stopped && holdsOpen(pid, s.path);
            if (writing || !stopped || ++s.stops >= StopTries) {
                ++(writing ? caughtWriting : caughtLater);
                s.armed = false;
                ::kill(pid, SIGKILL);
            } else {
                ::kill(pid, SIGCONT); // too late for this line: the next one
            }
        }
    }

    // Stops `pid` and waits until it stands still; false when it does not.
    static bool stop(pid_t pid)
    {
        if (::kill(pid, SIGSTOP) != 0)
            return false;
        const QByteArray statPath = QByteArray("/proc/") + QByteArray::number(pid) + "/stat";
        for (int waited = 0; waited < 50000; ++waited) {
            char text[512] = {};
            const int fd = ::open(statPath.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return false;
            const ssize_t n = ::read(fd, text, sizeof text - 1);
            ::close(fd);
            const char *close = n > 0 ? std::strrchr(text, ')') : nullptr;
            if (close && (close[2] == 'T' || close[2] == 't'))
                return true;
            ::usleep(100);
        }
        return false;
    }

    // Whether the stopped process holds `path` (a canonical path) open.
    static bool holdsOpen(pid_t pid, const QByteArray &path)
    {
        const QByteArray folder = QByteArray("/proc/") + QByteArray::number(pid) + "/fd";
        DIR *fds = ::opendir(folder.constData());
        if (!fds)
            return false;
        bool found = false;
        while (const dirent *entry = ::readdir(fds)) {
            char target[4096];
            const QByteArray link = folder + '/' + entry->d_name;
            const ssize_t n = ::readlink(link.constData(), target, sizeof target);
            if (n > 0 && QByteArray(target, n) == path)
                found = true;
        }
        ::closedir(fds);
        return found;
    }

    int m_fd;
    std::array<Slot, MaxSlots> m_slots;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

// One window program in a folder of its own, with COM 1 saved and COM 1 being
// the given terminal.
struct WindowProcess {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    bool start(const QString &folder, const QString &port, const QString &file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVANE_COM1"), port);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(folder);
        // A test that dies leaves no window behind.
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process->start(QCoreApplication::applicationFilePath(), {QLatin1String(ChildMode), file});
        return process->waitForStarted(5000);
    }
    bool running() const { return process->state() != QProcess::NotRunning; }
    qint64 pid() const { return process->processId(); }
    ~WindowProcess()
    {
        if (running()) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
};

// Writes bytes into a terminal from a thread of its own, so that the window in
// this process keeps reading meanwhile (a terminal takes only so much before a
// write waits for its reader). Whatever happens, the thread is ended before the
// writer goes: the terminal is emptied from the side of the device if the
// window does not read.
class FloodWriter {
public:
    FloodWriter(PseudoTerminal &terminal, int probe) : m_terminal(terminal), m_probe(probe) {}
    ~FloodWriter() { finish(); }

    void write(QByteArray bytes)
    {
        finish();
        m_done = false;
        m_thread = std::thread([this, bytes = std::move(bytes)] {
            m_ok = m_terminal.write(bytes);
            m_done = true;
        });
    }
    bool done() const { return m_done; }
    bool ok() const { return m_ok; }

private:
    void finish()
    {
        if (!m_thread.joinable())
            return;
        char sink[4096];
        while (!m_done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            while (::read(m_probe, sink, sizeof sink) > 0) {
            }
        }
        m_thread.join();
    }

    PseudoTerminal &m_terminal;
    int m_probe;
    std::thread m_thread;
    std::atomic<bool> m_done{true};
    std::atomic<bool> m_ok{true};
};

} // namespace

class FaultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomMoments();
    void floodsThroughAPseudoTerminal();
    void downloadDiskFullOrFolderGone_data();
    void downloadDiskFullOrFolderGone();
};

// A line goes to the file in one piece or not at all, whenever the window
// program dies. Twenty tries, four windows at a time, each on a terminal of its
// own with a meter streaming, each killed once it has recorded a line: half at
// a random moment of the sample cycle (mostly between samples), half while it
// appends a line (stopped as it opens the file, killed if it still holds the
// file open, else let go until its next line). Every try appends to its slot's
// file, so a torn line anywhere shows.
void FaultsWindowTest::killedAtRandomMoments()
{
    constexpr int Slots = 4, Waves = 5;
    static_assert(Slots <= WriteCatcher::MaxSlots);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<std::unique_ptr<MeterOnTerminal>> meters;
    for (int slot = 0; slot < Slots; ++slot) {
        meters.push_back(std::make_unique<MeterOnTerminal>(velocityFrame({0, 1, 2, 3})));
        QVERIFY(meters.back()->terminal.isOpen());
        const QString folder = dir.filePath(QStringLiteral("slot%1").arg(slot));
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/commport.dat"), "1\r\n");
    }
    const auto folderOf = [&](int slot) { return dir.filePath(QStringLiteral("slot%1").arg(slot)); };
    const auto fileOf = [&](int slot) { return dir.filePath(QStringLiteral("run%1.txt").arg(slot)); };
    const quint32 seed = testSeed("killedAtRandomMoments");
    QRandomGenerator random(seed);
    WriteCatcher catcher;
    QVERIFY(catcher.isValid());

    QSet<qint64> killed;
    const auto removeLocks = qScopeGuard([&] { removeLockFilesOf(killed); });
    int killedAtRandom = 0;
    std::array<qsizetype, Slots> linesSeen{};
    for (int wave = 0; wave < Waves; ++wave) {
        std::array<WindowProcess, Slots> windows;
        std::array<bool, Slots> whileWriting{};
        std::array<qint64, Slots> killAt{};
        for (int slot = 0; slot < Slots; ++slot) {
            whileWriting[slot] = (wave + slot) % 2 == 1;
            killAt[slot] = -1;
            QVERIFY(windows[slot].start(folderOf(slot), meters[slot]->terminal.slavePath(), fileOf(slot)));
            killed << windows[slot].pid();
        }

        QElapsedTimer clock;
        clock.start();
        const bool allKilled = QTest::qWaitFor(
            [&] {
                bool all = true;
                for (int slot = 0; slot < Slots; ++slot) {
                    WindowProcess &w = windows[slot];
                    if (!w.running())
                        continue;
                    all = false;
                    if (killAt[slot] < 0 && linesIn(fileOf(slot)) > linesSeen[slot]) {
                        // It has recorded: from now on it may die.
                        killAt[slot] = clock.elapsed() + random.bounded(1000);
                        if (whileWriting[slot] && !catcher.arm(slot, fileOf(slot), w.pid()))
                            whileWriting[slot] = false;
                    }
                    if (!whileWriting[slot] && killAt[slot] >= 0 && clock.elapsed() >= killAt[slot]) {
                        ::kill(pid_t(w.pid()), SIGKILL);
                        killAt[slot] = std::numeric_limits<qint64>::max();
                        ++killedAtRandom;
                    }
                }
                return all;
            },
            4 * Patience);
        for (int slot = 0; slot < Slots; ++slot)
            catcher.disarm(slot);
        for (int slot = 0; slot < Slots; ++slot) {
            WindowProcess &w = windows[slot];
            const QString what = QStringLiteral("wave %1 slot %2 (seed %3): %4")
                                     .arg(wave)
                                     .arg(slot)
                                     .arg(seed)
                                     .arg(QString::fromLocal8Bit(w.process->readAllStandardError()));
            QVERIFY2(allKilled, qPrintable(QStringLiteral("not killed, ") + what));
            QVERIFY2(w.process->exitStatus() == QProcess::CrashExit, qPrintable(what));
            const auto lines = wholeLines(readAll(fileOf(slot)));
            QVERIFY2(lines.size() > linesSeen[slot],
                     qPrintable(QStringLiteral("torn or missing line, ") + what));
            linesSeen[slot] = lines.size();
            for (const RecordedLine &line : lines) {
                QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d$"))
                             .match(QString::fromLatin1(line[0]))
                             .hasMatch(),
                         line[0].constData());
                // What the meter sends, or a silent meter should the test's own
                // meter have been held up.
                QVERIFY2(valueOf(line) == "01.23" || valueOf(line) == "NO COM", line[3].constData());
            }
        }
    }
    const int caughtWriting = catcher.caughtWriting, caughtLater = catcher.caughtLater;
    qInfo("%d windows killed while appending a line, %d at a random moment, %d after stops that came "
          "too late",
          caughtWriting, killedAtRandom, caughtLater);
    QCOMPARE(caughtWriting + caughtLater + killedAtRandom, Slots * Waves);
    // Half the tries were armed to catch a window appending; none caught would
    // leave the test's main claim untested.
    QVERIFY(caughtWriting > 0);
}

// The window on the real serial port reading a terminal: floods of random bytes
// of up to 100 KB, then the next frame, whole, split across reception ticks, or
// after a frame start lost with the noise. The frame after the flood is shown
// (when its start went with the noise, the one after it), the event loop keeps
// turning throughout, and memory does not grow with the noise.
void FaultsWindowTest::floodsThroughAPseudoTerminal()
{
    constexpr int Rounds = 36, WarmRounds = 6;
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    // The bytes still waiting in the terminal, seen through a second descriptor
    // of the device taken before the port is opened (the port holds it exclusively).
    const int probe = ::open(QFile::encodeName(terminal.slavePath()).constData(),
                             O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(probe >= 0);
    const auto closeProbe = qScopeGuard([probe] { ::close(probe); });
    const auto queued = [probe] {
        int n = 0;
        return ::ioctl(probe, FIONREAD, &n) == 0 ? n : -1;
    };
    qputenv("QUORVANE_COM1", QFile::encodeName(terminal.slavePath()));
    const auto unset = qScopeGuard([] { qunsetenv("QUORVANE_COM1"); });

    QtSerialComm comm;
    WatchedComm watched(comm);
    MainWindowFixture w(&watched);
    writeFile(w.folder.filePath(QStringLiteral("commport.dat")), "1\r\n");
    w.window.openSavedPort();
    w.window.show();
    QVERIFY(comm.isOpen());
    QVERIFY(w.session().isPolling());
    FloodWriter writer(terminal, probe);

    // The event loop's heartbeat: whether it turned while a flood was still
    // being written, and (for the log) the longest time it did not turn.
    QElapsedTimer sinceBeat;
    qint64 longestStall = 0;
    int beatsWhileFlooding = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longestStall = qMax(longestStall, sinceBeat.restart());
        if (!writer.done())
            ++beatsWhileFlooding;
    });
    sinceBeat.start();
    heart.start(10);

    const quint32 seed = testSeed("floodsThroughAPseudoTerminal");
    QRandomGenerator random(seed);
    // Noise without a CR, the byte every frame starts with: random bytes after a
    // CR now and then make a frame the meter could have sent (an "OL" reading
    // needs no digits), which no reception can tell from a real one, and a frame
    // sharing its reception block with a CR of the noise is dropped with the
    // block (one frame a block); that case is made on purpose below, not left to
    // chance. Noise with CRs goes through the reception in the in-memory flood test.
    const auto noise = [&](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &c : bytes) {
            c = char(random.bounded(256));
            if (c == '\r')
                c = '\x0E';
        }
        return bytes;
    };
    const auto value = [&] { return w.session().boxes().text(ReadoutBoxes::Value); };
    // Everything sent has been taken by the reception, and nothing more came by
    // its next tick (bytes on their way through the terminal show in no count). A noise
    // tail too short for the reception to take, which would make a block with
    // the next frame, is pushed through with bytes that cannot start a frame.
    const auto settled = [&] {
        std::optional<int> quietSince; // the looks at the port when all was taken
        bool pushed = false;
        return QTest::qWaitFor(
            [&] {
                const int waiting = comm.bytesWaiting();
                if (queued() != 0 || waiting != 0) {
                    quietSince.reset();
                    if (queued() == 0 && waiting < FrameReception::FrameBytes && !pushed)
                        pushed = terminal.write(QByteArray(FrameReception::FrameBytes, '\x0E'));
                    return false;
                }
                if (!quietSince)
                    quietSince = watched.looks;
                pushed = false;
                return watched.looks > *quietSince;
            },
            Patience);
    };

    long settledKb = 0;
    qint64 noiseBytes = 0;
    QString before = value();
    for (int round = 0; round < Rounds; ++round) {
        if (round == WarmRounds)
            settledKb = residentKb();
        const QString where = QStringLiteral("round %1 (seed %2)").arg(round).arg(seed);
        const int digit = round % 10;
        const QByteArray frame = velocityFrame({0, digit, 2, 3});
        const QString shown = QStringLiteral("0%1.23").arg(digit);
        QByteArray flood = noise(15 + random.bounded(100000));
        if (round % 3 == 2)
            flood += noise(50) + frame.left(9); // the next frame's start, lost with the noise
        noiseBytes += flood.size();
        writer.write(flood);
        QTRY_VERIFY2_WITH_TIMEOUT(writer.done(), qPrintable(where), Patience);
        QVERIFY2(writer.ok(), qPrintable(where));
        QVERIFY2(settled(), qPrintable(where));
        // The noise changed no reading (a meter silent that long may show as such).
        QVERIFY2(value() == before || value() == u"NO COM",
                 qPrintable(where + QStringLiteral(": ") + value()));

        switch (round % 3) {
        case 0: // the next frame whole
            QVERIFY(terminal.write(frame));
            break;
        case 1: { // split across reception ticks: one looks at the first part alone
            QVERIFY(terminal.write(frame.left(6)));
            QTRY_VERIFY2_WITH_TIMEOUT(comm.bytesWaiting() >= 6, qPrintable(where), Patience);
            const int looks = watched.looks;
            QTRY_VERIFY2_WITH_TIMEOUT(watched.looks > looks, qPrintable(where), Patience);
            QCOMPARE(comm.bytesWaiting(), 6);
            QVERIFY(terminal.write(frame.mid(6)));
            break;
        }
        case 2: // the rest of the lost frame, then the next one
            QVERIFY(terminal.write(frame.mid(9) + frame));
            break;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(value() == shown, qPrintable(where + QStringLiteral(": ") + value()),
                                  Patience);
        QVERIFY2(settled(), qPrintable(where)); // nothing piles up at the port
        QCOMPARE(w.box(7), shown);
        QVERIFY(w.dialogs.messages().isEmpty());
        before = shown;
    }
    const long grownKb = residentKb() - settledKb;
    qInfo("%lld bytes of noise; %d heartbeats while flooding; longest stall of the event loop %lld ms; "
          "resident memory grew %ld kB",
          qlonglong(noiseBytes), beatsWhileFlooding, qlonglong(longestStall), grownKb);
    // Not frozen: a reception tick that kept reading while bytes kept coming
    // would hold the loop until each flood was in, and no beat would fall
    // while one was still being written.
    QVERIFY(beatsWhileFlooding > 0);
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer holds freed memory back in quarantine: resident memory
    // says nothing there, the drained port above still does.
    Q_UNUSED(grownKb);
#else
    QVERIFY2(settledKb > 0 && grownKb < 2048, qPrintable(QString::number(grownKb)));
#endif
}

void FaultsWindowTest::downloadDiskFullOrFolderGone_data()
{
    QTest::addColumn<bool>("diskFull"); // else the folder is removed while the window waits
    QTest::newRow("disk full") << true;
    QTest::newRow("folder removed") << false;
}

// The datalogger window opened from the main window, downloading into a log
// that already holds lines: a disk that fills up midway keeps the old lines and
// the whole batches written before it, a folder removed while the window waits
// for the meter is said as such; either way the download ends, the status
// window goes and the main window polls again.
void FaultsWindowTest::downloadDiskFullOrFolderGone()
{
    QFETCH(bool, diskFull);
    MainWindowFixture w;
    w.openMemoryPort();
    w.session().SetPolling(1);
    QVERIFY(w.session().isPolling());
    QVERIFY(QDir(w.folder.path()).mkdir(QStringLiteral("target")));
    const QString log = w.folder.filePath(QStringLiteral("target/log.txt"));
    const QByteArray old = convertLoggerImage(countingImage(3), QStringLiteral("08:00:00")).lines;
    writeFile(log, old);

    w.action(QStringLiteral("logger_DMM"))->trigger();
    QList<LoggerWindow *> loggers = w.window.findChildren<LoggerWindow *>();
    QCOMPARE(loggers.size(), 1);
    LoggerWindow &logger = *loggers.first();
    logger.timeBox()->setText(QStringLiteral("20:06:00"));
    const int total = LogFile::BatchLines + 100;
    const QByteArray image = countingImage(total, 5);
    const QByteArray lines = convertLoggerImage(image, QStringLiteral("20:06:00")).lines;
    const qsizetype firstBatch = qsizetype(LogFile::BatchLines) * LogFile::LineBytes;

    w.dialogs.inputAnswers << log;
    w.dialogs.messageAnswers << Dialogs::Answer::Yes; // add to the existing log
    QSignalSpy ended(&logger, &LoggerWindow::downloadEnded);
    logger.Read_All->click();
    QVERIFY(logger.isDownloading());
    QVERIFY(!w.session().isPolling());
    QVERIFY(w.status.isVisible());

    std::unique_ptr<FileSizeLimit> limit;
    if (diskFull) {
        // Room for the old lines, the first batch and part of the second.
        limit = std::make_unique<FileSizeLimit>(old.size() + firstBatch + 10);
        QVERIFY(limit->isSet());
    } else {
        QVERIFY(QDir(w.folder.filePath(QStringLiteral("target"))).removeRecursively());
    }
    w.memoryComm.feed(image);
    QVERIFY(ended.wait(Patience)); // the meter falls silent: 2 s, then the conversion
    limit.reset();

    QStringList expected = {QStringLiteral("File  %1  exists, add data to it").arg(log),
                            QStringLiteral("%1 records received").arg(total)};
    if (diskFull) {
        expected << QStringLiteral("The log file %1 could not be written (File too large). %2 of the %3 "
                                   "records were written; the lines written before are kept.")
                        .arg(log)
                        .arg(LogFile::BatchLines)
                        .arg(total);
        QCOMPARE(readAll(log), old + lines.left(firstBatch));
    } else {
        expected << QStringLiteral("The log file %1 could not be written (No such file or directory): the "
                                   "file or its folder has been removed, and every line written to it "
                                   "went with it. Press Down Load again and type another name.")
                        .arg(log);
        QVERIFY(!QFileInfo::exists(log)); // not made again somewhere
    }
    QCOMPARE(w.dialogs.messages(), expected);
    QCOMPARE(w.dialogs.asked.last().icon, Dialogs::Icon::Exclamation);
    QVERIFY(!logger.isDownloading());
    QVERIFY(logger.Read_All->isEnabled());
    QVERIFY(!w.status.isVisible());
    QVERIFY(w.session().isPolling());
    QVERIFY(!w.session().portTaken());
    // The live reading comes through again.
    w.memoryComm.feed(velocityFrame({0, 4, 5, 6}));
    QTRY_COMPARE_WITH_TIMEOUT(w.box(7), QStringLiteral("04.56"), Patience);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], ChildMode) == 0)
        return recordingWindow(argc, argv);
    QApplication application(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    FaultsWindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults_window.moc"
