// A download never takes the meter's live readings for its datalogger memory:
// the same byte streams, on a line with its own clock, go through the Logger
// window's download and through quorvane-cli download, and both must come to the
// same end: the image alone converted, or the download refused with the
// live-readings message, at once and with nothing written. Then the real
// programs against the simulator with its live output on.

#include "cli/DownloadCommand.h"
#include "logger/ImageReceiver.h"
#include "logger/LogConverter.h"
#include "logger/ui/LoggerWindow.h"
#include "meter/PortNames.h"
#include "meter/QtSerialComm.h"
#include "sim/FrameEncoder.h"
#include "sim/LoggerImage.h"
#include "sim/Scenario.h"
#include "tests/support/FakeLinkControl.h"
#include "tests/support/FakeStatusNotice.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/PollMark.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TimedLine.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

struct Piece {
    qint64 at = 0; // ms on the line's clock
    QByteArray bytes;
};
using Script = QList<Piece>;

const QString startTime = QStringLiteral("20:06:00");

// The simulated meter's live frames, one every `periodMs` from `from` on.
Script liveFrames(qint64 from, int count, int periodMs = 500, quint32 seed = 7)
{
    sim::Scenario scenario(sim::Scenario::Kind::Mixed, seed);
    Script script;
    for (int i = 0; i < count; ++i)
        script.append({from + qint64(i) * periodMs, sim::frameBytes(scenario.next())});
    return script;
}

// The image as a 9600-baud line delivers it: about 19 bytes every 20 ms.
Script imageBurst(qint64 from, const QByteArray &image)
{
    Script script;
    for (qsizetype at = 0; at < image.size(); at += 19)
        script.append({from + at / 19 * 20, image.mid(at, 19)});
    return script;
}

// The simulator's own dump: its scenario's readings under a seeded header.
QByteArray simulatorImage(int records, int interval = 5)
{
    return sim::encodeLoggerImage(
        sim::Scenario::loggerImage(sim::Scenario::Kind::Mixed, 19, interval, records));
}

// An image whose first header bytes read as a live frame, as a corrupt header may.
QByteArray frameShapedHeaderImage()
{
    QByteArray image = countingImage(30);
    image.replace(1, MeterFrame::DataBytes, velocityFrame({0, 4, 5, 6}).mid(1));
    return image;
}

qint64 lastByteAt(const Script &script)
{
    qint64 last = 0;
    for (const Piece &p : script)
        last = std::max(last, p.at);
    return last;
}

qint64 firstByteAt(const Script &script)
{
    return script.isEmpty() ? 0 : script.first().at;
}

void schedule(TimedLine &line, const Script &script)
{
    line.setPortNumber(1);
    for (const Piece &p : script)
        line.at(p.at, p.bytes);
}

DownloadTimings timingsOn(TimedLine &line)
{
    DownloadTimings t; // the real time-outs, on the line's clock
    t.pollMs = 1;
    t.clockMs = line.clock();
    return t;
}

// What a download came to, said the same way for the window and the command line.
struct End {
    QString message;    // the message box, or standard error less "quorvane-cli: "
    QByteArray log;     // the log file; "<none>" when it was not created
    qint64 endedAt = 0; // on the line's clock
};

// `state`: the five header boxes, the calls on the live loop, whether it polls
// again and whether the status window is still shown.
End windowDownload(const Script &script, QStringList &state)
{
    TimedLine line;
    schedule(line, script);
    line.open();
    FakeLinkControl link(line);
    ScriptedDialogs dialogs;
    FakeStatusNotice status;
    QTemporaryDir dir;
    LoggerWindow logger(link, dialogs, status, nullptr, timingsOn(line));
    logger.timeBox()->setText(startTime);
    const QString file = dir.filePath(QStringLiteral("log.txt"));
    dialogs.inputAnswers << file;
    QSignalSpy ended(&logger, &LoggerWindow::downloadEnded);
    logger.Read_All->click();
    End end;
    if (!ended.wait(60000))
        return {QStringLiteral("<never ended>"), {}, line.nowMs};
    const QStringList messages = dialogs.messages();
    end.message = messages.value(0);
    if (messages.size() != 1)
        end.message = messages.join(u'|');
    end.log = QFileInfo::exists(file) ? readAll(file) : QByteArray("<none>");
    end.endedAt = line.nowMs;
    state = {logger.Label1(1)->text(),
             logger.Label1(3)->text(),
             logger.Label1(5)->text(),
             logger.Label1(8)->text(),
             logger.Label1(7)->text(),
             link.calls.join(u','),
             link.polling() ? QStringLiteral("polling") : QStringLiteral("stopped"),
             status.visible ? QStringLiteral("status shown") : QStringLiteral("status hidden")};
    return end;
}

End cliDownload(const Script &script, int *exitStatus)
{
    TimedLine line;
    schedule(line, script);
    QTemporaryDir dir;
    DownloadOptions options;
    options.port = QStringLiteral("/dev/memory1");
    options.startTime = startTime;
    options.quiet = true;
    options.file = dir.filePath(QStringLiteral("log.txt"));
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    DownloadCommand command(out, err);
    command.setTimings(timingsOn(line));
    *exitStatus = command.download(options, line);
    End end;
    const QByteArray said = err.data().isEmpty() ? out.data() : err.data();
    end.message = QString::fromUtf8(said).trimmed().remove(QStringLiteral("quorvane-cli: "));
    end.log = QFileInfo::exists(options.file) ? readAll(options.file) : QByteArray("<none>");
    end.endedAt = line.nowMs;
    if (line.isOpen())
        end.message += QStringLiteral(" <port left open>");
    return end;
}

} // namespace

Q_DECLARE_METATYPE(Script)

class DownloadLiveTest : public QObject {
    Q_OBJECT
private slots:
    // Every frame the simulated meter sends is one the engine knows as live:
    // otherwise the rows below would prove nothing.
    void simulatorFramesAreLiveFrames()
    {
        const Script frames = liveFrames(0, 400);
        for (const Piece &p : frames) {
            const QByteArray twice = p.bytes + p.bytes + p.bytes;
            const LeadingFrames lead = leadingFrames(twice);
            QCOMPARE(lead.frames, 2);
            QVERIFY(lead.trailingFrame);
        }
        // And no image the tests use begins with one.
        for (const QByteArray &image : {simulatorImage(300), countingImage(25), frameShapedHeaderImage()}) {
            const LeadingFrames lead = leadingFrames(image);
            QCOMPARE(lead.frames, 0);
            QVERIFY(lead.imageFound);
            QCOMPARE(lead.restAt, 0);
        }
    }

    void sameEndThroughWindowAndCommandLine_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QByteArray>("image"); // empty: refused as live readings

        const QByteArray image = simulatorImage(300);
        QTest::newRow("live frames only") << liveFrames(100, 60) << QByteArray();
        QTest::newRow("live frames at 5 a second") << liveFrames(100, 60, 200) << QByteArray();
        QTest::newRow("live frames then silence") << liveFrames(100, 5) << QByteArray();
        QTest::newRow("live frames then the image")
            << liveFrames(100, 8) + imageBurst(4200, image) << QByteArray();
        QTest::newRow("live frames and the image at once")
            << Script{{100, liveFrames(0, 4).first().bytes + liveFrames(0, 4).value(1).bytes +
                                liveFrames(0, 4).value(2).bytes + image}}
            << QByteArray();
        QTest::newRow("an image") << imageBurst(1500, image) << image;
        QTest::newRow("an image in one chunk") << Script{{1500, image}} << image;
        QTest::newRow("an image after two stray frames and a pause")
            << liveFrames(100, 2) + imageBurst(5000, image) << image;
        QTest::newRow("an image right after two stray frames")
            << Script{{100, liveFrames(0, 2).first().bytes + liveFrames(0, 2).value(1).bytes + image}}
            << image;
        QTest::newRow("an image after a stray frame split in two reads")
            << Script{{100, liveFrames(0, 1).first().bytes.left(6)},
                      {160, liveFrames(0, 1).first().bytes.mid(6)}} +
                   imageBurst(1000, image)
            << image;
        QTest::newRow("an image after two stray frames far apart")
            << liveFrames(100, 1) + liveFrames(3000, 1) + imageBurst(6000, image) << image;
        QTest::newRow("an image with a corrupt header (starts like a frame)")
            << imageBurst(800, frameShapedHeaderImage()) << frameShapedHeaderImage();
        TestHeader odd;
        odd.interval = 0;
        odd.lastAddress = 100;
        odd.data1 = 0x0D0D;
        const QByteArray oddImage = loggerImage(odd, {{Status{}, {0, 2, 5, 3, 0, 0, 4, 2}}});
        QTest::newRow("an image with a corrupt header (CRs, no interval, address before the records)")
            << imageBurst(800, oddImage) << oddImage;
        QTest::newRow("stray frames, then an image whose header starts like a frame")
            << liveFrames(100, 2, 300) + imageBurst(900, frameShapedHeaderImage())
            << frameShapedHeaderImage();
    }
    void sameEndThroughWindowAndCommandLine()
    {
        QFETCH(Script, script);
        QFETCH(QByteArray, image);

        QStringList windowState;
        const End window = windowDownload(script, windowState);
        int status = -1;
        const End cli = cliDownload(script, &status);

        // One engine: the same message, the same file, at the same moment.
        QCOMPARE(cli.message, window.message);
        QCOMPARE(cli.log, window.log);
        QCOMPARE(cli.endedAt, window.endedAt);
        // The port back and the live loop polling again, the status window gone.
        QCOMPARE(windowState.mid(5), (QStringList{"port taken,port given back", "polling", "status hidden"}));

        if (image.isEmpty()) {
            QCOMPARE(window.message, liveReadingsMessage());
            QCOMPARE(status, int(DownloadFailed));
            QCOMPARE(window.log, QByteArray("<none>"));
            QCOMPARE(windowState.mid(0, 5), (QStringList{" ", " ", " ", " ", " "}));
            // Within two seconds of the first byte, not after a silence or the wait.
            QVERIFY2(window.endedAt <= firstByteAt(script) + 2000,
                     qPrintable(QString::number(window.endedAt)));
        } else {
            const int records = LoggerLayout::recordCount(image.size());
            QCOMPARE(window.message, QStringLiteral("%1 records received").arg(records));
            QCOMPARE(status, int(Done));
            // The image alone: an oracle of its own decodes it, no line comes from a frame.
            QCOMPARE(window.log, oracleLogLines(image, 20 * 3600 + 6 * 60));
            const LoggerHeaderTexts header =
                headerTexts(DecodeLoggerHeader(QByteArrayView(image).sliced(1, 768)));
            QCOMPARE(windowState.mid(0, 5), (QStringList{header.data1, header.data2, header.data3,
                                                         header.sampling, header.lastRecord}));
            // Ended by the silence after the image's last byte.
            const qint64 silenceFrom = lastByteAt(script);
            QVERIFY2(window.endedAt >= silenceFrom + 2000 && window.endedAt <= silenceFrom + 2040,
                     qPrintable(QString::number(window.endedAt)));
        }
    }

    // The engine on its own, where the tables above do not reach: what a short
    // image, a port pulled among stray frames and noise before frames come to.
    void receiverEdges_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<qint64>("portLostAt"); // -1: never
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("liveFrames");
        const QByteArray image = countingImage(3);
        QTest::newRow("two frames, the start of an image, silence")
            << liveFrames(100, 2) + Script{{1200, image.left(10)}} << qint64(-1)
            << int(DownloadOutcome::TooShort) << image.left(10) << 2;
        QTest::newRow("port lost after two frames")
            << liveFrames(100, 2) << qint64(900) << int(DownloadOutcome::PortLost) << QByteArray() << 2;
        QTest::newRow("port lost after a frame and part of the image")
            << liveFrames(100, 1) + Script{{700, image.left(400)}} << qint64(800)
            << int(DownloadOutcome::PortLost) << image.left(400) << 1;
        QTest::newRow("noise, then frames") << Script{{100, "xyz"}} + liveFrames(300, 4) << qint64(-1)
                                            << int(DownloadOutcome::LiveReadings) << QByteArray() << 3;
        QTest::newRow("frames after the image has begun are its bytes")
            << Script{{100, image}} + liveFrames(200, 4) << qint64(-1) << int(DownloadOutcome::Received)
            << image + liveFrames(200, 4).value(0).bytes + liveFrames(200, 4).value(1).bytes +
                   liveFrames(200, 4).value(2).bytes + liveFrames(200, 4).value(3).bytes
            << 0;
    }
    void receiverEdges()
    {
        QFETCH(Script, script);
        QFETCH(qint64, portLostAt);
        QFETCH(int, outcome);
        QFETCH(QByteArray, image);
        QFETCH(int, liveFrames);
        ImageReceiver receiver(DownloadTimings{}, 0);
        qint64 now = 0;
        qsizetype next = 0;
        bool done = false;
        while (!done && now < 60000) {
            now += 20;
            QByteArray chunk;
            while (next < script.size() && script[next].at <= now)
                chunk += script[next++].bytes;
            done = receiver.take(chunk, portLostAt < 0 || now < portLostAt, now);
        }
        QVERIFY(done);
        QCOMPARE(int(receiver.result().outcome), outcome);
        QCOMPARE(receiver.result().image, image);
        QCOMPARE(receiver.result().liveFrames, liveFrames);
    }

    // The engine on its own: frames that come slower than the silence ends an
    // image are set aside one by one, and the third still refuses the download.
    void slowFramesAreStillLiveReadings()
    {
        ImageReceiver receiver(DownloadTimings{}, 0);
        const Script frames = liveFrames(0, 4, 2500);
        qint64 now = 0;
        int next = 0;
        while (!receiver.take(
            next < frames.size() && frames[next].at <= now ? frames[next++].bytes : QByteArray(), true, now))
            now += 20;
        QCOMPARE(receiver.result().outcome, DownloadOutcome::LiveReadings);
        QCOMPARE(receiver.result().liveFrames, 3);
        QVERIFY(receiver.result().image.isEmpty());
        QCOMPARE(now, 7000); // the silence after the third frame
    }

    // Closing the window or Esc during a download that would never end:
    // ended at once, the port given back, nothing written, nothing said.
    void escAndCloseEndADownload_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close") << "close";
        QTest::newRow("Exit") << "exit";
    }
    void escAndCloseEndADownload()
    {
        QFETCH(QString, how);
        TimedLine line;
        line.setPortNumber(1);
        line.open();
        line.noise = QByteArray("\r") + QByteArray(40, 'x'); // an image that never ends
        FakeLinkControl link(line);
        ScriptedDialogs dialogs;
        FakeStatusNotice status;
        QTemporaryDir dir;
        DownloadTimings t = timingsOn(line);
        t.maxBytes = qsizetype(1) << 40;
        LoggerWindow logger(link, dialogs, status, nullptr, t);
        logger.show();
        const QString file = dir.filePath(QStringLiteral("log.txt"));
        dialogs.inputAnswers << file;
        QSignalSpy ended(&logger, &LoggerWindow::downloadEnded);
        logger.Read_All->click();
        QVERIFY(QTest::qWaitFor([&] { return line.nowMs > 5000; }, 30000));
        QVERIFY(logger.isDownloading());
        if (how == u"esc")
            QTest::keyClick(&logger, Qt::Key_Escape);
        else if (how == u"close")
            logger.close();
        else
            logger.Exit_logger->trigger();
        QCOMPARE(ended.count(), 1); // at once, within the event
        QVERIFY(!logger.isDownloading());
        const qint64 stoppedAt = line.nowMs;
        QVERIFY(pollPeriodsPassed(timingsOn(line).pollMs));
        QCOMPARE(line.nowMs, stoppedAt); // nobody reads the port any more
        QCOMPARE(link.calls, (QStringList{"port taken", "port given back"}));
        QVERIFY(link.polling());
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!status.visible);
        QCOMPARE(logger.Label1(7)->text(), QStringLiteral(" "));
        QVERIFY(logger.Read_All->isEnabled());
        // Esc outside a download does nothing; the window stays.
        if (how == u"esc") {
            QTest::keyClick(&logger, Qt::Key_Escape);
            QVERIFY(logger.isVisible());
        }
    }

    // The real programs, the simulator's live output on: refused, and no log
    // file, in the window and on the command line.
    void realSimulatorStreaming()
    {
        SimulatorProcess sim({"--seed", "5", "--records", "50"});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
        QTemporaryDir dir;

        const QString log = dir.filePath(QStringLiteral("cli.txt"));
        QProcess cli;
        cli.start(QStringLiteral(QUORVANE_CLI), {"download", "--port", sim.devicePath(), "--quiet", log});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), int(DownloadFailed));
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(),
                 QStringLiteral("quorvane-cli: ") + liveReadingsMessage());
        QVERIFY(!QFileInfo::exists(log));

        QtSerialComm comm([path = sim.devicePath()] { return PortNames({}, {path}); });
        comm.setPortNumber(1);
        QVERIFY(comm.open().ok);
        FakeLinkControl link(comm);
        ScriptedDialogs dialogs;
        FakeStatusNotice status;
        LoggerWindow logger(link, dialogs, status);
        const QString file = dir.filePath(QStringLiteral("window.txt"));
        dialogs.inputAnswers << file;
        QSignalSpy ended(&logger, &LoggerWindow::downloadEnded);
        logger.Read_All->click();
        QVERIFY(ended.wait(30000));
        QCOMPARE(dialogs.messages(), QStringList{liveReadingsMessage()});
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(link.calls, (QStringList{"port taken", "port given back"}));
    }
};

QTEST_MAIN(DownloadLiveTest)
#include "tst_download_live.moc"
