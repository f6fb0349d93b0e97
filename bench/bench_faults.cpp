// Processor time spent waiting for a meter that has gone, and while a port is
// flooded with noise. The tests check that the program stays responsive,
// reconnects and keeps its lines; what that costs is measured here.
//
// 1. quorvane-cli record, its meter's device gone (cable pulled): the recorder
//    process's processor time over the measured seconds.
// 2. The main window's live loop in this process, recording, the device gone.
// 3. The same live loop with noise pouring into its port (a pseudo-terminal).
//
// Target: at most 0.5 s of processor time in 3 s for the two waits (next to
// nothing: a reopen every 2.4 s and a sample line a second). The flood is
// printed for comparison; it has no target.
//
// Usage: bench_faults [SECONDS]   (default 3)

#include "meter/QtSerialComm.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StreamingMeter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace quorvane;

namespace {

constexpr double LimitSeconds = 0.5;
constexpr double LimitOver = 3.0;

// Runs the event loop (sleeping while nothing happens, so this process's own
// figure is the program's) until `done` holds or `timeoutMs` has passed.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(20);
    if (!done())
        loop.exec();
    return done();
}

// Runs the event loop for `seconds`; the processor time `cpu` counted meanwhile.
double measure(double seconds, const std::function<double()> &cpu)
{
    const double before = cpu();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return cpu() - before;
}

void print(const char *what, double used, double seconds, bool hasLimit)
{
    const double limit = LimitSeconds * seconds / LimitOver;
    if (hasLimit)
        std::printf("%-44s %6.3f s in %.1f s   (limit %.3f s)%s\n", what, used, seconds, limit,
                    used < limit ? "" : "   OVER");
    else
        std::printf("%-44s %6.3f s in %.1f s\n", what, used, seconds);
}

bool recorderWaiting(double seconds)
{
    QTemporaryDir dir;
    DeviceLink link(dir.path());
    auto terminal = std::make_unique<PseudoTerminal>();
    if (!terminal->isOpen() || !link.pointAt(terminal->slavePath()))
        return false;
    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = terminal.get();
    const QString file = dir.filePath(QStringLiteral("run.txt"));
    QProcess recorder;
    recorder.start(QStringLiteral(QUORVANE_CLI), {QStringLiteral("record"), QStringLiteral("--port"),
                                                  link.path, QStringLiteral("--quiet"), file});
    if (!recorder.waitForStarted(5000) || !runUntil([&] { return readAll(file).count('\n') >= 2; }, 20000)) {
        std::fprintf(stderr, "bench_faults: the recorder records nothing\n");
        return false;
    }
    meter.terminal = nullptr;
    terminal.reset();
    link.remove();
    if (!runUntil([&] { return readAll(file).contains("NO COM"); }, 20000)) {
        std::fprintf(stderr, "bench_faults: the recorder never records NO COM\n");
        return false;
    }
    const double used = measure(seconds, [&] { return cpuSecondsOf(recorder.processId()); });
    print("quorvane-cli record, device gone:", used, seconds, true);
    recorder.terminate();
    recorder.waitForFinished(10000);
    return true;
}

bool windowWaiting(double seconds)
{
    QTemporaryDir links;
    const DeviceLink link(links.path());
    qputenv("QUORVANE_COM1", QFile::encodeName(link.path));
    auto terminal = std::make_unique<PseudoTerminal>();
    if (!terminal->isOpen() || !link.pointAt(terminal->slavePath()))
        return false;
    QtSerialComm comm;
    MainWindowFixture w(&comm);
    QFile saved(w.folder.filePath(QStringLiteral("commport.dat")));
    if (!saved.open(QIODevice::WriteOnly) || saved.write("1\r\n") != 3)
        return false;
    saved.close();
    w.window.openSavedPort();
    w.window.show();
    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = terminal.get();
    if (!runUntil([&] { return w.box(7) == u"01.23"; }, 20000)) {
        std::fprintf(stderr, "bench_faults: the window shows no reading\n");
        return false;
    }
    const QString file = w.folder.filePath(QStringLiteral("run.txt"));
    if (!w.session().nameRecording(file).ok)
        return false;
    w.session().startRecording();
    meter.terminal = nullptr;
    terminal.reset();
    link.remove();
    if (!runUntil([&] { return w.box(7) == u"NO COM"; }, 20000)) {
        std::fprintf(stderr, "bench_faults: the window never shows NO COM\n");
        return false;
    }
    print("main window recording, device gone:", measure(seconds, cpuSeconds), seconds, true);

    // Plugged in again, then flooded: noise written as fast as the line takes it.
    PseudoTerminal second;
    if (!second.isOpen() || !link.pointAt(second.slavePath()))
        return false;
    meter.terminal = &second;
    if (!runUntil([&] { return w.box(7) == u"01.23"; }, 20000)) {
        std::fprintf(stderr, "bench_faults: the window never reads again\n");
        return false;
    }
    meter.terminal = nullptr;
    QRandomGenerator random(1);
    QByteArray noise(4096, Qt::Uninitialized);
    for (char &c : noise)
        c = char(random.bounded(256));
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] { second.write(noise); });
    flood.start(1);
    print("main window recording, port flooded:", measure(seconds, cpuSeconds), seconds, false);
    flood.stop();
    w.session().stopRecording();
    qunsetenv("QUORVANE_COM1");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : LimitOver;
    if (seconds < 1 || seconds > 600) {
        std::fprintf(stderr, "usage: bench_faults [SECONDS 1-600]\n");
        return 2;
    }
    std::printf("processor time (user and system) while waiting or flooded\n");
    if (!recorderWaiting(seconds) || !windowWaiting(seconds))
        return 1;
    return 0;
}
