// quorvane-cli record against the faults of a long unattended run: the meter's
// cable pulled and plugged back in under the same name, the program killed at
// any moment, the disk filling up and the target folder going away. The
// recording file is read back line by line after each.

#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "logger/LoggerHeader.h"
#include "recording/RecordingFile.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/PortLocks.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/RecordingLines.h"
#include "tests/support/StreamingMeter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestSeed.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace quorvane;

namespace {

const QString cli = QStringLiteral(QUORVANE_CLI);
constexpr int LineBytes = RecordingLineBytes;

struct Recording {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString file;

    // Starts `quorvane-cli record` on `port` into `file`; `fileSizeLimit` > 0 lets
    // the process write no file beyond that many bytes, as a full disk would.
    bool start(const QString &port, const QString &recordFile, qint64 fileSizeLimit = 0)
    {
        file = recordFile;
        if (fileSizeLimit > 0) {
            process->setChildProcessModifier([fileSizeLimit] {
                // Ignored in the child, so the write fails with EFBIG instead of
                // the process being stopped by the signal.
                std::signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit {};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = rlim_t(fileSizeLimit);
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        process->start(cli, {QStringLiteral("record"), QStringLiteral("--port"), port,
                             QStringLiteral("--quiet"), recordFile});
        return process->waitForStarted(5000);
    }
    qsizetype lineCount() const { return readAll(file).count('\n'); }
    bool waitForLines(qsizetype count, int timeoutMs = 15000) const
    {
        return QTest::qWaitFor([&] { return QFile::exists(file) && lineCount() >= count; }, timeoutMs);
    }
    bool waitForEnd(int timeoutMs = 15000) const
    {
        return QTest::qWaitFor([&] { return process->state() == QProcess::NotRunning; }, timeoutMs);
    }
    ~Recording()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
};

} // namespace

class FaultsCliTest : public QObject {
    Q_OBJECT

private slots:
    void cablePulledAndPluggedInAgain();
    void killedAtRandomMoments();
    void diskFillsOrFolderGoes_data();
    void diskFillsOrFolderGoes();
    void downloadFaults_data();
    void downloadFaults();
};

// The recording goes on through the outage: the lines written before stay as
// they were, the outage is recorded as "NO COM" sample after sample, and
// readings come back into the same file once the meter is back. (What waiting
// costs in processor time is measured by bench_faults.)
void FaultsCliTest::cablePulledAndPluggedInAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DeviceLink link(dir.path());
    auto first = std::make_unique<PseudoTerminal>();
    QVERIFY(first->isOpen());
    QVERIFY(link.pointAt(first->slavePath()));
    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = first.get();

    Recording recording;
    QVERIFY(recording.start(link.path, dir.filePath(QStringLiteral("run.txt"))));
    QVERIFY(recording.waitForLines(2));

    // Pulled out.
    meter.terminal = nullptr;
    first.reset();
    QVERIFY(link.remove());
    const QByteArray before = readAll(recording.file);
    const qsizetype linesBefore = wholeLines(before).size();
    QVERIFY(linesBefore >= 2);
    QVERIFY(QTest::qWaitFor([&] { return readAll(recording.file).contains("NO COM"); }, 10000));
    // It keeps its samples while it waits for the meter, through more than one
    // reopen of the port (one every eleven silent ticks, 2.4 s).
    QVERIFY(recording.waitForLines(linesBefore + 4));
    QCOMPARE(recording.process->state(), QProcess::Running);

    // Plugged in again under the same name; readings are recorded again.
    PseudoTerminal second;
    QVERIFY(second.isOpen());
    QVERIFY(link.pointAt(second.slavePath()));
    meter.bytes = velocityFrame({0, 9, 8, 7});
    meter.terminal = &second;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const auto lines = wholeLines(readAll(recording.file));
            return !lines.isEmpty() && valueOf(lines.last()) == "09.87";
        },
        15000));

    recording.process->terminate();
    QVERIFY(recording.waitForEnd());
    QCOMPARE(recording.process->exitCode(), 0);
    const QByteArray after = readAll(recording.file);
    QVERIFY(after.startsWith(before)); // nothing written before the outage changed
    const auto lines = wholeLines(after);
    QVERIFY(!lines.isEmpty());
    QStringList values;
    for (const auto &fields : lines)
        values << QString::fromLatin1(valueOf(fields));
    // Before, during and after, in that order and nothing else.
    const QString joined = values.join(u' ');
    QVERIFY2(
        QRegularExpression(QStringLiteral("^(01\\.23 )+(NO COM )+(09\\.87 ?)+$")).match(joined).hasMatch(),
        qPrintable(joined));
}

// A line goes to the file in one piece or not at all, whenever the program dies.
// Twenty tries, four recorders at a time, each killed at a random moment of its
// sample cycle once it has recorded; every try appends to its slot's file, so a
// torn line anywhere shows.
void FaultsCliTest::killedAtRandomMoments()
{
    constexpr int Slots = 4, Waves = 5;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<std::unique_ptr<MeterOnTerminal>> meters;
    for (int slot = 0; slot < Slots; ++slot) {
        meters.push_back(std::make_unique<MeterOnTerminal>(velocityFrame({0, 1, 2, 3})));
        QVERIFY(meters.back()->terminal.isOpen());
    }
    const auto fileOf = [&](int slot) { return dir.filePath(QStringLiteral("run%1.txt").arg(slot)); };
    const quint32 seed = testSeed("killedAtRandomMoments");
    QRandomGenerator random(seed);

    QSet<qint64> killed;
    const auto removeLocks = qScopeGuard([&] { removeLockFilesOf(killed); });
    std::array<qsizetype, Slots> linesSeen{};
    for (int wave = 0; wave < Waves; ++wave) {
        std::array<Recording, Slots> recordings;
        std::array<qint64, Slots> killAt{};
        for (int slot = 0; slot < Slots; ++slot) {
            QVERIFY(recordings[slot].start(meters[slot]->terminal.slavePath(), fileOf(slot)));
            killed << recordings[slot].process->processId();
            killAt[slot] = -1;
        }
        QElapsedTimer clock;
        clock.start();
        // Each recorder is killed a random part of a second after its first new line.
        QVERIFY(QTest::qWaitFor(
            [&] {
                bool allKilled = true;
                for (int slot = 0; slot < Slots; ++slot) {
                    Recording &r = recordings[slot];
                    if (r.process->state() == QProcess::NotRunning)
                        continue;
                    allKilled = false;
                    if (killAt[slot] < 0 && r.lineCount() > linesSeen[slot])
                        killAt[slot] = clock.elapsed() + random.bounded(1000);
                    if (killAt[slot] >= 0 && clock.elapsed() >= killAt[slot])
                        ::kill(pid_t(r.process->processId()), SIGKILL);
                }
                return allKilled;
            },
            20000));
        for (int slot = 0; slot < Slots; ++slot) {
            QCOMPARE(recordings[slot].process->exitStatus(), QProcess::CrashExit);
            const auto lines = wholeLines(readAll(fileOf(slot)));
            QVERIFY2(lines.size() > linesSeen[slot],
                     qPrintable(QStringLiteral("torn or missing line, wave %1 slot %2 (seed %3)")
                                    .arg(wave)
                                    .arg(slot)
                                    .arg(seed)));
            linesSeen[slot] = lines.size();
        }
    }
}

void FaultsCliTest::diskFillsOrFolderGoes_data()
{
    QTest::addColumn<bool>("diskFull"); // else the folder is removed
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << true << "File too large";
    QTest::newRow("folder removed") << false << "No such file or directory";
}

// The message, the recording ended with an error status, and the lines written
// before intact (where they still exist).
void FaultsCliTest::diskFillsOrFolderGoes()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    const QString file = dir.filePath(QStringLiteral("target/run.txt"));
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = &terminal;

    Recording recording;
    // Room for two lines and part of a third.
    QVERIFY(recording.start(terminal.slavePath(), file, diskFull ? 2 * LineBytes + 20 : 0));
    QVERIFY(recording.waitForLines(diskFull ? 2 : 1));
    if (!diskFull)
        QVERIFY(QDir(dir.filePath(QStringLiteral("target"))).removeRecursively());
    QVERIFY(recording.waitForEnd());
    QCOMPARE(recording.process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(recording.process->exitCode(), 3);
    const QString err = QString::fromLocal8Bit(recording.process->readAllStandardError());
    const QString expected =
        QStringLiteral("quorvane-cli: recording ended: cannot write %1: %2").arg(file, reason);
    QVERIFY2(err.startsWith(expected), qPrintable(err));
    if (diskFull) {
        const QByteArray contents = readAll(file);
        QCOMPARE(contents.size(), 2 * LineBytes); // the partial third line was taken back
        QCOMPARE(wholeLines(contents).size(), 2);
    } else {
        QVERIFY(!QFile::exists(file)); // not made again somewhere else
    }
}

void FaultsCliTest::downloadFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("port lost midway") << "port";
    QTest::newRow("disk full") << "disk";
    QTest::newRow("folder removed") << "folder";
}

// A download that loses its port keeps the records that did arrive and says the
// rest is missing; one that cannot write its log says so and keeps what was written.
void FaultsCliTest::downloadFaults()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    const QString log = dir.filePath(QStringLiteral("target/log.txt"));
    auto meter = std::make_unique<PseudoTerminal>();
    QVERIFY(meter->isOpen());
    const QString port = meter->slavePath();
    // More records than one write takes, so a full disk stops it between writes.
    const int total = LogFile::BatchLines + 100;
    const QByteArray image = countingImage(total, 5);
    const QByteArray allLines = convertLoggerImage(image, QStringLiteral("20:06:00")).lines;
    // The disk holds the first write and part of the second.
    constexpr qsizetype firstWrite = qsizetype(LogFile::BatchLines) * LogFile::LineBytes;
    QVERIFY(allLines.size() > firstWrite);

    QProcess process;
    if (fault == u"disk") {
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(firstWrite + 10);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QByteArray err;
    bool sent = false;
    const qsizetype cut = LoggerLayout::FirstRecordOffset + 17 * LoggerLayout::RecordBytes + 5;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        err += process.readAllStandardError();
        if (sent || !err.contains("waiting"))
            return;
        sent = true;
        if (fault == u"folder")
            QDir(dir.filePath(QStringLiteral("target"))).removeRecursively();
        if (fault == u"port") {
            // 17 whole records and part of the 18th, then the cable is pulled.
            meter->write(image.left(cut));
            QTimer::singleShot(300, [&] { meter.reset(); });
        } else {
            meter->write(image);
        }
    });
    process.start(cli,
                  {QStringLiteral("download"), QStringLiteral("--port"), port, QStringLiteral("--wait"),
                   QStringLiteral("5"), QStringLiteral("--start-time"), QStringLiteral("20:06:00"), log});
    QVERIFY(process.waitForStarted(5000));
    process.closeWriteChannel();
    QVERIFY(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000));
    err += process.readAllStandardError();
    QVERIFY(sent);
    const QString lastLine = QString::fromLocal8Bit(err.trimmed().split('\n').last());

    if (fault == u"port") {
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(lastLine, QStringLiteral("quorvane-cli: the port %1 went away during the download: the 17 "
                                          "records received before it are written to %2; check the meter's "
                                          "cable and download again for the rest")
                               .arg(port, log));
        QCOMPARE(readAll(log), convertLoggerImage(image.left(cut), QStringLiteral("20:06:00")).lines);
        QVERIFY(allLines.startsWith(readAll(log)));
        // Ended by the port going away, not by the silence that ends a whole
        // image: that path would have taken the 17 records for the whole image.
        QVERIFY(!process.readAllStandardOutput().contains("records received"));
    } else if (fault == u"disk") {
        QCOMPARE(process.exitCode(), 3);
        // A log that was not there before is not left behind in part.
        QCOMPARE(lastLine,
                 QStringLiteral("quorvane-cli: cannot write %1: File too large (no file is left behind)")
                     .arg(log));
        QVERIFY(!QFile::exists(log));
    } else {
        QCOMPARE(process.exitCode(), 3);
        QCOMPARE(lastLine,
                 QStringLiteral("quorvane-cli: cannot write %1: No such file or directory (the file "
                                "or its folder has been removed, and every record written to it "
                                "went with it)")
                     .arg(log));
        QVERIFY(!QFile::exists(log));
    }
}

QTEST_MAIN(FaultsCliTest)
#include "tst_faults_cli.moc"
