// The live loop against a hostile line: the main window recording while the
// meter's cable is pulled and plugged back in under the same name, and floods of
// random bytes with split frames through the reception.

#include "common/Clock.h"
#include "meter/QtSerialComm.h"
#include "session/LiveSession.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/ProcessStats.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StreamingMeter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "tests/support/TestSeed.h"

#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace quorvane;

namespace {

constexpr int Patience = 15000; // ms; a reopen cycle takes 2.4 s

// The values of a recording file's lines, or "<torn>" for a line that is not whole.
QStringList recordedValues(const QString &path)
{
    QStringList values;
    const QByteArray contents = readAll(path);
    for (qsizetype at = 0; at < contents.size(); at += 73) {
        const QByteArray line = contents.mid(at, 73);
        if (line.size() != 73 || !line.endsWith("\r\n") || line.indexOf('\n') != 72)
            values << QStringLiteral("<torn>");
        else
            values << QString::fromLatin1(line.split(',').value(3).trimmed());
    }
    return values;
}

} // namespace

class FaultsLiveTest : public QObject {
    Q_OBJECT

private slots:
    void windowRecordsThroughAPulledCable();
    void floodsAndSplitFrames();
};

void FaultsLiveTest::windowRecordsThroughAPulledCable()
{
    QTemporaryDir links;
    QVERIFY(links.isValid());
    const DeviceLink link(links.path());
    qputenv("QUORVANE_COM1", QFile::encodeName(link.path));
    auto first = std::make_unique<PseudoTerminal>();
    QVERIFY(first->isOpen());
    QVERIFY(link.pointAt(first->slavePath()));

    QtSerialComm comm;
    MainWindowFixture w(&comm);
    // The fixture's clock follows the real one, so samples fall a second apart.
    QTimer clockTimer;
    const SystemClock systemClock;
    w.clock.seconds = systemClock.secondsSinceMidnight();
    QObject::connect(&clockTimer, &QTimer::timeout,
                     [&] { w.clock.seconds = systemClock.secondsSinceMidnight(); });
    clockTimer.start(20);
    writeFile(w.folder.filePath(QStringLiteral("commport.dat")), "1\r\n");
    w.window.openSavedPort();
    w.window.show();
    QVERIFY(comm.isOpen());

    StreamingMeter meter;
    meter.bytes = velocityFrame({0, 1, 2, 3});
    meter.terminal = first.get();
    QTRY_COMPARE_WITH_TIMEOUT(w.box(7), QStringLiteral("01.23"), Patience);

    const QString file = w.folder.filePath(QStringLiteral("run.txt"));
    QVERIFY(w.session().nameRecording(file).ok);
    w.session().startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(recordedValues(file).size() >= 2, Patience);

    // Pulled out.
    meter.terminal = nullptr;
    first.reset();
    QVERIFY(link.remove());
    QTRY_COMPARE_WITH_TIMEOUT(w.box(7), QStringLiteral("NO COM"), Patience);
    QCOMPARE(w.widget<QLabel>(QStringLiteral("Warning"))->text(), QStringLiteral("NO COM"));
    const QByteArray before = readAll(file);
    QTRY_VERIFY_WITH_TIMEOUT(recordedValues(file).contains(QStringLiteral("NO COM")), Patience);
    QVERIFY(w.session().recording().isRecording());
    // While it waits for the meter the port is reopened again and again (each
    // failing, the device gone) and the samples go on. (What waiting costs in
    // processor time is measured by bench_faults.)
    QList<PortOpenResult> reopened;
    QObject::connect(&w.session(), &LiveSession::linkReopened,
                     [&](const PortOpenResult &result) { reopened << result; });
    const qsizetype linesBefore = recordedValues(file).size();
    QTRY_VERIFY_WITH_TIMEOUT(reopened.size() >= 2, Patience);
    for (const PortOpenResult &reopen : reopened)
        QVERIFY(!reopen.ok);
    QVERIFY(recordedValues(file).size() > linesBefore);
    QVERIFY(w.session().recording().isRecording());

    // Plugged in again under the same name.
    PseudoTerminal second;
    QVERIFY(second.isOpen());
    QVERIFY(link.pointAt(second.slavePath()));
    meter.bytes = velocityFrame({0, 9, 8, 7});
    meter.terminal = &second;
    QTRY_COMPARE_WITH_TIMEOUT(w.box(7), QStringLiteral("09.87"), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(recordedValues(file).value(recordedValues(file).size() - 1),
                              QStringLiteral("09.87"), Patience);
    QVERIFY(w.session().recording().isRecording());
    QVERIFY(w.dialogs.messages().isEmpty());
    w.session().stopRecording();

    QVERIFY(readAll(file).startsWith(before));
    const QString values = recordedValues(file).join(u' ');
    QVERIFY2(
        QRegularExpression(QStringLiteral("^(01\\.23 )+(NO COM )+(09\\.87 ?)+$")).match(values).hasMatch(),
        qPrintable(values));
    qunsetenv("QUORVANE_COM1");
}

// Noise of any length leaves nothing behind: every tick takes all it finds, and
// the first whole frame after the noise is shown, also one that arrives split
// across two ticks.
void FaultsLiveTest::floodsAndSplitFrames()
{
    MemorySerialComm comm;
    comm.setPortNumber(1);
    QVERIFY(comm.open().ok);
    Globals globals;
    FakeClock clock;
    LiveSession session(globals, comm, clock, QString());
    QRandomGenerator random(testSeed("floodsAndSplitFrames"));
    const auto noise = [&](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    const auto value = [&] { return session.boxes().text(ReadoutBoxes::Value); };

    long settledKb = 0;
    for (int round = 0; round < 200; ++round) {
        if (round == 20)
            settledKb = residentKb();
        const int digit = round % 10;
        const QByteArray frame = velocityFrame({0, digit, 2, 3});
        const QString shown = QStringLiteral("0%1.23").arg(digit);
        comm.feed(noise(15 + random.bounded(100000)));
        session.receptionTick();
        QCOMPARE(comm.incoming.size(), 0); // nothing piles up at the port
        switch (round % 3) {
        case 0: // the next frame whole
            comm.feed(frame);
            session.receptionTick();
            break;
        case 1: // split across two ticks
            comm.feed(frame.left(6));
            session.receptionTick();
            comm.feed(frame.mid(6));
            session.receptionTick();
            break;
        case 2: // the noise ended with the start of a frame, lost with it; the next one counts
            comm.feed(noise(50) + frame.left(9));
            session.receptionTick();
            comm.feed(frame.mid(9) + frame);
            session.receptionTick();
            break;
        }
        QVERIFY2(value() == shown, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(value())));
        QCOMPARE(comm.incoming.size(), 0);
    }
    // Ten megabytes of noise later the process has not grown with it.
    const long grownKb = residentKb() - settledKb;
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer holds freed memory back in quarantine: resident memory
    // says nothing there, the drained port above still does.
    Q_UNUSED(grownKb);
#else
    QVERIFY2(settledKb > 0 && grownKb < 2048, qPrintable(QString::number(grownKb)));
#endif
}

QTEST_MAIN(FaultsLiveTest)
#include "tst_faults_live.moc"
