// 64 meters publishing 200 samples a second each (12 800 messages a second)
// through one local mosquitto to one `quorvane-cli subscribe`. Prints, each
// second, what was published, what the subscriber has written and the backlog
// between them; then how long the backlog took to drain after publishing
// stopped, and the subscriber's processor time per message. The subscriber keeps
// up when the backlog does not grow from second to second.
//
// Usage: bench_mqtt [SECONDS] [METERS] [RATE]   (default 10 64 200)
// The files go to /dev/shm when there is one, to keep the disk's speed out.

#include "mqtt/MqttClient.h"
#include "mqtt/ReadingPublisher.h"
#include "recording/RecordingFile.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/ProcessStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace quorvane;

namespace {

// Spins the event loop in steps of at most 20 ms until done holds, and gives up with false once
// timeoutMs has passed; done is called before every step, which lets a caller gather output inside
// it.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    const int meters = argc > 2 ? QByteArray(argv[2]).toInt() : 64;
    const int rate = argc > 3 ? QByteArray(argv[3]).toInt() : 200;
    // Each 50 ms tick publishes rate/20 samples per meter, so the rate must divide by 20: 200
    // gives 10 per tick, 20 ticks a second.
    if (seconds < 1 || meters < 1 || rate < 1 || rate % 20 != 0) {
        std::fprintf(stderr, "usage: bench_mqtt [SECONDS] [METERS] [RATE, a multiple of 20]\n");
        return 2;
    }

    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/bench_mqtt-XXXXXX") : QString();
    QTemporaryDir dir(base);
    MosquittoBroker broker(dir.path());
    // An empty answer means the broker is running; anything else is its error message.
    const QString started = broker.start();
    if (!started.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(started));
        return 1;
    }
    const QString folder = dir.filePath(QStringLiteral("subscribed"));
    QProcess subscriber;
    // Standard output passes straight through; standard error stays readable for the start-up
    // check below.
    subscriber.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    subscriber.start(QStringLiteral(QUORVANE_CLI),
                     {QStringLiteral("subscribe"),
                      QStringLiteral("mqtt://127.0.0.1:%1/bench/+").arg(broker.port()), QStringLiteral("-d"),
                      folder});
    QByteArray said;
    // The subscriber is ready once it writes "subscribed to"; standard error is accumulated
    // because the phrase can arrive split across reads.
    if (!waitFor(
            [&] {
                said += subscriber.readAllStandardError();
                return said.contains("subscribed to");
            },
            20000)) {
        std::fprintf(stderr, "the subscriber did not start: %s\n", said.constData());
        return 1;
    }

    std::vector<std::unique_ptr<MqttClient>> clients;
    std::vector<std::unique_ptr<ReadingPublisher>> publishers;
    // One client and publisher per meter, each on its own topic bench/mN, all matched by the
    // subscriber's bench/+ filter.
    for (int m = 0; m < meters; ++m) {
        MqttSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = broker.port();
        clients.push_back(std::make_unique<MqttClient>(s));
        publishers.push_back(
            std::make_unique<ReadingPublisher>(*clients.back(), QStringLiteral("bench/m%1").arg(m)));
        clients.back()->start();
    }
    // No tick starts until every client reports connected, waiting at most 20 s.
    if (!waitFor(
            [&] {
                return std::all_of(clients.begin(), clients.end(), [](auto &c) { return c->isConnected(); });
            },
            20000)) {
        std::fprintf(stderr, "the publishers did not connect\n");
        return 1;
    }

    // Lines written, taken as the bytes of every file in the folder divided by a line's length
    // plus its two-byte end; a partly written line is not counted.
    auto written = [&] {
        qint64 bytes = 0;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
            bytes += file.size();
        return bytes / (RecordingFile::LineLength + 2);
    };

    // Every 50 ms each meter publishes a twentieth of a second's samples.
    qint64 published = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (auto &p : publishers) {
            for (int i = 0; i < rate / 20; ++i) {
                // published counts over all meters, so dividing by meters gives the round: with 64
                // meters, 640 published gives n = 10, time 00:00:10 and value 000.10.
                const qint64 n = published / meters;
                const QString time = QTime(0, 0).addSecs(int(n % 86400)).toString(QStringLiteral("HH:mm:ss"));
                p->publishLine(RecordingFile::line(
                    {time, QStringLiteral("m/s"), QStringLiteral("0.00-30.0"),
                     QStringLiteral("%1").arg(n % 3000 / 100.0, 6, 'f', 2, QChar(u'0')),
                     QStringLiteral("21.5 C"), QStringLiteral("NORMAL"), QStringLiteral("Batt O.K.")}));
                ++published;
            }
        }
    });

    std::printf("%d meters x %d samples/s for %d s through mosquitto on 127.0.0.1:%d\n", meters, rate,
                seconds, broker.port());
    std::printf("second  published   written   backlog\n");
    // Processor time is read from the subscriber's process alone, leaving out the broker and this
    // process.
    const qint64 pid = subscriber.processId();
    const double cpuBefore = cpuSecondsOf(pid);
    QElapsedTimer clock;
    clock.start();
    tick.start(50);
    for (int s = 1; s <= seconds; ++s) {
        // Waits for the end of second s; the result is ignored, so a late row is still printed.
        waitFor([&] { return clock.elapsed() >= qint64(s) * 1000; }, 2000 + s * 1000);
        const qint64 w = written();
        // Backlog: 128000 published and 127500 written shows 500 lines not yet on disk.
        std::printf("%6d %10lld %9lld %9lld\n", s, published, w, published - w);
        std::fflush(stdout);
    }
    tick.stop();
    const double publishedSeconds = double(clock.elapsed()) / 1000;
    QElapsedTimer drain;
    drain.start();
    // Drain time runs from the last tick until the files hold every published line, giving up
    // after 60 s.
    const bool drained = waitFor([&] { return written() >= published; }, 60000);
    // Read after the drain, so the per-message figure includes the subscriber's catch-up.
    const double cpu = cpuSecondsOf(pid) - cpuBefore;

    std::printf("published %lld messages in %.1f s (%.0f/s)\n", published, publishedSeconds,
                double(published) / publishedSeconds);
    std::printf("written %lld; backlog %s %.2f s after the last publish\n", written(),
                drained ? "drained" : "NOT drained", double(drain.elapsed()) / 1000);
    std::printf("subscriber processor time %.2f s: %.1f us per message\n", cpu,
                cpu * 1e6 / double(published));

    for (auto &c : clients)
        c->stop();
    subscriber.terminate();
    subscriber.waitForFinished(10000);
    // The exit status reflects only whether the backlog drained.
    return drained ? 0 : 1;
}
