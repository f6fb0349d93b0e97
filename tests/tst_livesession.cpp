// The live session without any window: polling and its pauses, a borrowed port,
// the link lost and back, the graphic mode and recording's signals.

#include "session/LiveSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// The port is numbered and opened before the session is made. Members are initialised in
// declaration order, so folder, comm, clock and globals all exist when `session` takes them.
struct Session {
    Session()
    {
        comm.setPortNumber(1);
        comm.open();
    }

    QTemporaryDir folder;
    MemorySerialComm comm;
    FakeClock clock;
    Globals globals;
    LiveSession session{globals, comm, clock, folder.path()};
};

} // namespace

class TestLiveSession : public QObject {
    Q_OBJECT

private slots:
    void pollingOnAndOff()
    {
        Session s;
        QVERIFY(!s.session.isPolling());
        // Plain polling sends nothing to the meter. Link polling sends one blank first, as the
        // check on `sent` shows.
        s.session.SetPolling(1);
        QVERIFY(s.session.isPolling());
        QVERIFY(s.comm.sent.isEmpty());
        s.session.SetPolling(0);
        QVERIFY(!s.session.isPolling());
        s.session.SetLinkPolling(1); // wakes the meter with one blank
        QVERIFY(s.session.isPolling());
        QCOMPARE(s.comm.sent, QByteArray(" "));
        // Only the value 1 turns polling on. 2, like 0, stops it.
        s.session.SetPolling(2); // anything but 1 stops
        QVERIFY(!s.session.isPolling());
    }

    void aRunningRecordingKeepsSampling()
    {
        Session s;
        const QString file = s.folder.filePath(QStringLiteral("run.txt"));
        QVERIFY(s.session.nameRecording(file).ok);
        s.session.SetPolling(1);
        s.session.startRecording();
        // A window that pauses polling (the plot) must not stop the recording's samples.
        s.session.SetPolling(0);
        QVERIFY(s.session.isPolling());
        s.session.stopRecording();
        QVERIFY(!s.session.isPolling());
        // Polling asked for again runs as usual.
        s.session.SetPolling(1);
        QVERIFY(s.session.isPolling());
    }

    void aBorrowedPortStopsEverythingUntilItIsBack()
    {
        Session s;
        QVERIFY(s.session.nameRecording(s.folder.filePath(QStringLiteral("run.txt"))).ok);
        s.session.SetPolling(1);
        s.session.startRecording();
        // takePort hands out the session's own port object. While it is lent, polling is off and
        // even SetPolling(1) is refused. Giving it back restores polling, since both polling and
        // the recording were still asked for.
        SerialComm &port = s.session.takePort();
        QCOMPARE(&port, static_cast<SerialComm *>(&s.comm));
        QVERIFY(s.session.portTaken());
        QVERIFY(!s.session.isPolling());
        s.session.SetPolling(1); // nobody else polls a borrowed port
        QVERIFY(!s.session.isPolling());
        s.session.givePortBack();
        QVERIFY(!s.session.portTaken());
        QVERIFY(s.session.isPolling());
    }

    void sampleTickIsPreciseAndWaitsForTheFirstReading()
    {
        Session s;
        // A coarse timer could fire early and stamp a sample with the second before.
        QCOMPARE(s.session.sampleTickInterval(), LiveSession::FirstSampleDelayMs);
        s.clock.seconds = 100.25;
        s.session.sampleTick();
        QCOMPARE(s.session.sampleTickInterval(), 750);
        QCOMPARE(s.session.boxes().text(ReadoutBoxes::Time), QStringLiteral("00:01:40.2"));
    }

    void linkLostAndBack()
    {
        Session s;
        QSignalSpy lost(&s.session, &LiveSession::linkLost);
        QSignalSpy back(&s.session, &LiveSession::linkBack);
        s.comm.feed(velocityFrame({0, 1, 2, 3}));
        // The first tick takes the frame. Of the eight silent ticks after it, only one raises
        // linkLost, and the next frame raises linkBack once.
        s.session.receptionTick();
        for (int tick = 0; tick < 8; ++tick)
            s.session.receptionTick();
        QCOMPARE(lost.count(), 1); // once, not at every silent tick
        QCOMPARE(back.count(), 0);
        s.comm.feed(velocityFrame({0, 1, 2, 3}));
        s.session.receptionTick();
        QCOMPARE(back.count(), 1);
        // The frame's digits 0, 1, 2, 3 appear in the value box as 01.23.
        QCOMPARE(s.session.boxes().text(ReadoutBoxes::Value), QStringLiteral("01.23"));
    }

    void samplesAreSignalledWithTheirTimeAndLine()
    {
        Session s;
        QSignalSpy taken(&s.session.readout(), &Readout::sampleTaken);
        s.comm.feed(velocityFrame({0, 1, 2, 3}));
        s.session.receptionTick();
        // 9·3600 + 5·60 + 7 = 32707 s, stamped as 09:05:07.0. The signal carries that time first
        // and the whole line second.
        s.clock.seconds = 9 * 3600 + 5 * 60 + 7.0;
        s.session.sampleTick();
        QCOMPARE(taken.count(), 1);
        QCOMPARE(taken[0][0].toString(), QStringLiteral("09:05:07.0"));
        QCOMPARE(taken[0][1].toString(), QStringLiteral("09:05:07.0     m/s  45.00:  01.23    25.3 C    "));
    }

    void graphModeIsAValue()
    {
        Session s;
        QSignalSpy changed(&s.session, &LiveSession::graphModeChanged);
        QCOMPARE(s.session.graphMode(), LiveSession::GraphMode::Dot);
        s.session.setGraphMode(LiveSession::GraphMode::Bar);
        QCOMPARE(s.session.graphMode(), LiveSession::GraphMode::Bar);
        QCOMPARE(changed.count(), 1);
    }

    void recordingLinesAndFailure()
    {
        Session s;
        const QString file = s.folder.filePath(QStringLiteral("run.txt"));
        QSignalSpy written(&s.session, &LiveSession::lineRecorded);
        QSignalSpy failed(&s.session, &LiveSession::recordingFailed);
        QVERIFY(s.session.nameRecording(file).ok);
        QCOMPARE(s.session.recording().fileName(), file);
        QCOMPARE(s.session.recording().fileNameCaption(), QStringLiteral("&Name=") + file);
        s.session.startRecording();
        s.comm.feed(velocityFrame({0, 1, 2, 3}));
        s.session.receptionTick();
        // The sample at 60 s is written as a line by the reception tick that follows it, so one
        // lineRecorded is seen only after that tick.
        s.clock.seconds = 60;
        s.session.sampleTick();
        s.session.receptionTick();
        QCOMPARE(written.count(), 1);
        QCOMPARE(written[0][0].toString(), QStringLiteral("00:01:00.0"));

        // The folder goes away: the recording ends and says why.
        QVERIFY(QDir(s.folder.path()).removeRecursively());
        s.clock.seconds = 61;
        s.session.sampleTick();
        s.session.receptionTick();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), file);
        QVERIFY(failed[0][2].toBool()); // the file went with its folder
        QVERIFY(!s.session.recording().isRecording());
        QVERIFY(!s.session.recording().isNamed());
        QCOMPARE(s.session.recording().fileNameCaption(), QStringLiteral("&Name"));
    }

    void portChoiceIsSavedAndReopenedAtStart()
    {
        QTemporaryDir folder;
        MemorySerialComm comm;
        FakeClock clock;
        Globals globals;
        {
            LiveSession session(globals, comm, clock, folder.path());
            // The first session has nothing saved. Port 3 is marked unavailable and refused, while
            // 4 opens and starts polling. shutDown stops polling and closes the port.
            QCOMPARE(session.openSavedPort().outcome, LiveSession::SavedPort::Outcome::NoneSaved);
            comm.unavailable << 3;
            QVERIFY(!session.choosePort(3).ok);
            QVERIFY(session.choosePort(4).ok);
            QVERIFY(session.isPolling());
            session.shutDown();
            QVERIFY(!session.isPolling());
            QVERIFY(!comm.isOpen());
        }
        Globals next;
        // A fresh session with fresh Globals reads the choice saved in the same folder, reopens
        // port 4, marks it opened and polls.
        LiveSession session(next, comm, clock, folder.path());
        const LiveSession::SavedPort saved = session.openSavedPort();
        QCOMPARE(saved.outcome, LiveSession::SavedPort::Outcome::Opened);
        QCOMPARE(saved.digit, QStringLiteral("4"));
        QVERIFY(next.PortOpened);
        QVERIFY(session.isPolling());
    }
};

QTEST_MAIN(TestLiveSession)
#include "tst_livesession.moc"
