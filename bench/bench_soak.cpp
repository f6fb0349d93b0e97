// A day of one-second samples on the test clock, as fast as it runs: frames in
// through the reception, the sample tick, a recording line per sample, and every
// display window shown and painted offscreen. Prints the resident memory at the
// start, after the first simulated minute, after each simulated hour and at the
// end; a long run must not grow (target: the end at most 1 MB above the minute).
//
// Usage: bench_soak [HOURS]   (default 24)

#include "tests/support/MainWindowFixture.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/TestFrames.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace quorvane;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int hours = argc > 1 ? QByteArray(argv[1]).toInt() : 24;
    if (hours < 1 || hours > 24) {
        std::fprintf(stderr, "usage: bench_soak [HOURS 1-24]\n");
        return 2;
    }

    // The recording syncs every line; a memory-backed folder keeps the disk's
    // speed out of the figures.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/bench_soak-XXXXXX") : QString();
    QTemporaryDir recordFolder(base);
    if (!recordFolder.isValid()) {
        std::fprintf(stderr, "bench_soak: no temporary folder\n");
        return 1;
    }

    MainWindowFixture w;
    w.window.show();
    w.openMemoryPort();
    w.session().SetPolling(1);
    w.window.displays().showDigital();
    w.window.displays().showAnalog();
    w.window.displays().showList();
    w.window.displays().showStripChart();
    const QString file = recordFolder.filePath(QStringLiteral("soak.txt"));
    if (!w.session().nameRecording(file).ok) {
        std::fprintf(stderr, "bench_soak: cannot record into %s\n", qPrintable(file));
        return 1;
    }
    w.session().startRecording();
    QApplication::processEvents();

    std::printf("%-22s %10s %10s\n", "simulated", "VmRSS kB", "wall s");
    QElapsedTimer wall;
    wall.start();
    const auto report = [&](const char *what) {
        std::printf("%-22s %10ld %10.1f\n", what, residentKb(), double(wall.elapsed()) / 1000.0);
        std::fflush(stdout);
    };
    report("start");

    long minuteKb = 0;
    const int seconds = hours * 3600;
    for (int s = 0; s < seconds; ++s) {
        // The reading wanders, so every window has something new to draw.
        const int v = (s * 7) % 10000;
        w.memoryComm.feed(velocityFrame({v / 1000, v / 100 % 10, v / 10 % 10, v % 10}));
        w.clock.seconds = s + 0.5;
        w.session().receptionTick();
        w.sampleAt(s + 1.0);
        QApplication::processEvents();
        if (!w.session().recording().isRecording()) {
            std::fprintf(stderr, "bench_soak: the recording ended at second %d\n", s);
            return 1;
        }
        if (s + 1 == 60) {
            report("after 1 minute");
            minuteKb = residentKb();
        }
        if ((s + 1) % 3600 == 0) {
            const QByteArray label = QByteArray::number((s + 1) / 3600) + " h";
            report(label.constData());
        }
    }
    report("end");
    const DisplayWindows &windows = w.window.displays();
    const auto shown = [](const QWidget *window) {
        return window && window->isVisible() ? "shown" : "NOT SHOWN";
    };
    std::printf("windows: digital %s, analog %s, list %s, graphic %s\n", shown(windows.digMeter()),
                shown(windows.anaMeter()), shown(windows.recChr()), shown(windows.recGraph()));
    const long endKb = residentKb();
    const qint64 lines = QFileInfo(file).size() / 73;
    std::printf("lines recorded: %lld; end - after 1 minute: %+ld kB (target <= 1024)\n",
                static_cast<long long>(lines), endKb - minuteKb);
    return 0;
}
