// The Logger window: its look, the download step by step over the port double
// (messages, status texts, the file, the header labels, the port given back at
// every end), the mended faults, and one download from the real simulator.
// The downloads on the port double run on the double's own clock, so each ends
// the same way however busy the machine is.

#include "logger/ui/LoggerWindow.h"
#include "meter/PortNames.h"
#include "meter/QtSerialComm.h"
#include "sim/MeterSimulator.h"
#include "sim/SimulatorOptions.h"
#include "tests/support/FakeLinkControl.h"
#include "tests/support/FakeStatusNotice.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/PollMark.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TimedLine.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// Polling every 1 ms, waiting 400 ms for the first byte and ending after 150 ms of silence keep
// the tests short. All three are measured on the double's clock, not real time.
DownloadTimings shortTimings()
{
    DownloadTimings t;
    t.pollMs = 1;
    t.startWaitMs = 400;
    t.silenceMs = 150;
    return t;
}

// Handing the window the line's clock makes every wait and silence in a download count the
// double's simulated milliseconds.
DownloadTimings onClock(DownloadTimings timings, TimedLine &line)
{
    timings.clockMs = line.clock();
    return timings;
}

struct Window {
    explicit Window(DownloadTimings timings = shortTimings())
        : logger(link, dialogs, status, nullptr, onClock(timings, comm))
    {
        // The port is opened so a download finds it ready. earlyEndsGiveThePortBack closes it
        // again to test the port-not-open case.
        comm.setPortNumber(1);
        comm.open();
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Presses "Down Load" with the file name answered, the line delivering each
    // chunk `gapMs` after the one before on its clock, and waits for the end of
    // the download.
    bool download(const QString &file, const QList<QByteArray> &chunks = {}, int gapMs = 20)
    {
        dialogs.inputAnswers << file;
        QSignalSpy ended(&logger, &LoggerWindow::downloadEnded);
        // Chunks are scheduled on the double's clock at gapMs, 2 × gapMs and so on. For example, a
        // gap of 20 puts them at 20, 40 and 60 ms.
        qint64 at = gapMs;
        for (const QByteArray &chunk : chunks) {
            comm.at(at, chunk);
            at += gapMs;
        }
        logger.Read_All->click();
        // The count is checked first because a download that ends inside click() emits before the
        // spy waits. wait() only catches later emissions and would otherwise time out.
        return ended.count() == 1 || ended.wait(30000);
    }

    QString label(int index) const { return logger.Label1(index)->text(); }

    TimedLine comm;
    FakeLinkControl link{comm};
    ScriptedDialogs dialogs;
    FakeStatusNotice status;
    QTemporaryDir dir;
    // logger must stay the last member. Members are built in declaration order, and its
    // constructor takes link, dialogs, status and comm's clock, which must already exist.
    LoggerWindow logger;
};

// This is the call log the link double must show after every download, however the download ended.
const QStringList portLentAndBack = {"port taken", "port given back"};

} // namespace

class LoggerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstOpening()
    {
        Window w;
        QCOMPARE(w.logger.windowTitle(), QStringLiteral("Datalogger Anemometer"));
        // The value labels start as a single blank, and the time box starts empty.
        for (int i : {1, 3, 5, 7, 8})
            QCOMPARE(w.label(i), QStringLiteral(" "));
        QCOMPARE(w.logger.timeBox()->text(), QString());
        QCOMPARE(w.label(0), QStringLiteral("DATA 1"));
        QCOMPARE(w.label(2), QStringLiteral(" DATA 2"));
        QCOMPARE(w.label(4), QStringLiteral("DATA 3"));
        QCOMPARE(w.label(33), QStringLiteral("Sampling (sec.)"));
        QCOMPARE(w.label(6), QStringLiteral("Last Record"));
        QCOMPARE(w.label(32), QStringLiteral("    Time   (HH:MM:SS)"));
        QCOMPARE(w.logger.Read_All->text(), QStringLiteral("Down Load"));
        QVERIFY(w.logger.Read_All->font().underline());
        QVERIFY(w.logger.Read_All->font().bold());
        QCOMPARE(w.logger.Exit_logger->text(), QStringLiteral("E&xit"));

        // Places in twips, 15 to a pixel.
        QCOMPARE(w.logger.Label1(7)->geometry(), QRect(128, 234, 97, 21));
        QCOMPARE(w.logger.timeBox()->geometry(), QRect(248, 44, 185, 21));
        QCOMPARE(w.logger.Read_All->geometry(), QRect(248, 188, 77, 33));
        QCOMPARE(w.logger.Label1(0)->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(w.logger.Label1(2)->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(w.logger.Read_All->palette().color(QPalette::Button), QColor(0x80, 0x80, 0xFF));
        QCOMPARE(w.logger.Label1(1)->alignment(), Qt::AlignCenter);
        QCOMPARE(w.logger.Label1(1)->frameShape(), QFrame::Box);
        const QList<QLabel *> labels = w.logger.findChildren<QLabel *>();
        // Labels are found by the start of their text, since these have no index.
        const auto byText = [&](const QString &start) -> QLabel * {
            for (QLabel *l : labels)
                if (l->text().startsWith(start))
                    return l;
            return nullptr;
        };
        QVERIFY(byText(QStringLiteral("CALIBRATION DATA")));
        QVERIFY(byText(QStringLiteral("DATA LOGGER SETUP")));
        QVERIFY(byText(QStringLiteral("Type in initial time when datalogging. ")));
        QLabel *note = byText(QStringLiteral("Note: To down load data to PC"));
        QVERIFY(note);
        QCOMPARE(note->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
        QVERIFY(
            byText(QStringLiteral("You have 10 seconds to press the key of \"D. LOAD\" (number 5) after file "
                                  "name is entered.")));
        // Fixed size.
        QCOMPARE(w.logger.minimumSize(), w.logger.maximumSize());
    }

    void imageSizes_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QByteArray>("file");    // "<none>": not created
        // Labels 1, 3, 5, 8 and 7 hold DATA 1, DATA 2, DATA 3, sampling and last record. Label 8
        // shows countingImage's second argument, here 5.
        QTest::addColumn<QStringList>("labels"); // 1, 3, 5, 8, 7
        const QByteArray image25 = countingImage(25, 5, QByteArray(7, '\x0D'));
        const QStringList untouched = {" ", " ", " ", " ", " "};
        const QStringList header25 = {"4660", "7", "200", "5", "25"};
        QTest::newRow("nothing") << QList<QByteArray>{} << QStringList{"No data received"}
                                 << QByteArray("<none>") << untouched;
        QTest::newRow("bytes not beginning with CR, then silence")
            << QList<QByteArray>{"abc", "d\r"} << QStringList{"No data received"} << QByteArray("<none>")
            << untouched;
        // Fewer than 768 bytes cannot hold the header, so 500 or 767 bytes is reported as abnormal
        // termination, and no file or label is touched.
        QTest::newRow("500 bytes") << QList<QByteArray>{countingImage(0).left(300),
                                                        countingImage(0).mid(300, 200)}
                                   << QStringList{"Communication terminated abnormally !"}
                                   << QByteArray("<none>") << untouched;
        QTest::newRow("767 bytes") << QList<QByteArray>{countingImage(0).left(767)}
                                   << QStringList{"Communication terminated abnormally !"}
                                   << QByteArray("<none>") << untouched;
        // Exactly a header gives 0 records. The file is still created, empty, and the labels are
        // filled.
        QTest::newRow("exactly 768 bytes")
            << QList<QByteArray>{countingImage(0).left(768)} << QStringList{"0 records received"}
            << QByteArray() << QStringList{"4660", "7", "200", "5", "0"};
        QTest::newRow("25 records and 7 trailing bytes, in pieces")
            << QList<QByteArray>{image25.left(500), image25.mid(500, 400), image25.mid(900)}
            << QStringList{"25 records received"}
            << convertLoggerImage(image25, QStringLiteral("20:06:00")).lines << header25;
        // Bytes arriving ahead of the image are not counted. The file matches a conversion of the
        // image alone.
        QTest::newRow("dropped chunks before the image")
            << QList<QByteArray>{"xx", QByteArray(40, '\x07'), image25} << QStringList{"25 records received"}
            << convertLoggerImage(image25, QStringLiteral("20:06:00")).lines << header25;
    }
    void imageSizes()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, messages);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, labels);
        Window w;
        w.logger.timeBox()->setText(QStringLiteral("20:06:00"));
        const QString name = w.path(QStringLiteral("log.txt"));
        QVERIFY(w.download(name, chunks));
        QCOMPARE(w.dialogs.messages(), messages);
        // The first dialog is always the file-name prompt, with no default text.
        QCOMPARE(w.dialogs.asked.first().text, QStringLiteral("Input log file name"));
        QCOMPARE(w.dialogs.asked.first().title, QStringLiteral("Log File"));
        QCOMPARE(w.dialogs.asked.first().defaultText, QString());
        if (file == "<none>")
            QVERIFY(!QFileInfo::exists(name));
        else
            QCOMPARE(readAll(name), file);
        QCOMPARE((QStringList{w.label(1), w.label(3), w.label(5), w.label(8), w.label(7)}), labels);
        QCOMPARE(w.link.calls, portLentAndBack);
        QVERIFY(!w.status.visible);
        QCOMPARE(w.status.caption, QStringLiteral("Status"));
        // A download always begins with the status text "  Waiting" and then the window being
        // shown. At the end the status is hidden and the button is enabled again.
        QCOMPARE(w.status.shown.mid(0, 2), (QStringList{"  Waiting", "<show>"}));
        QVERIFY(w.logger.Read_All->isEnabled());
    }

    // The adapter pulled midway: said at once, the records that did arrive
    // converted and kept, the port given back so polling resumes.
    void portPulledMidway_data()
    {
        QTest::addColumn<qsizetype>("cut");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("records");
        // The cut keeps 17 whole records plus 5 bytes of the 18th. Only the 17 whole ones are
        // converted and counted.
        QTest::newRow("after 17 records")
            << qsizetype(LoggerLayout::FirstRecordOffset + 17 * LoggerLayout::RecordBytes + 5)
            << "The meter's port went away during the download: the 17 records received before it are "
               "written to the log file. Check the meter's cable, then press Down Load again for the rest."
            << 17;
        QTest::newRow("within the header")
            << qsizetype(400)
            << "The meter's port went away during the download, before any records arrived. Check the "
               "meter's cable, then press Down Load again."
            << -1;
    }
    void portPulledMidway()
    {
        QFETCH(qsizetype, cut);
        QFETCH(QString, message);
        QFETCH(int, records);
        // Time-outs of an hour: only the port going away can end this download.
        DownloadTimings hour;
        hour.pollMs = 1;
        hour.startWaitMs = hour.silenceMs = 3600000;
        Window w(hour);
        w.logger.timeBox()->setText(QStringLiteral("20:06:00"));
        const QByteArray image = countingImage(40, 5);
        const QString name = w.path(QStringLiteral("log.txt"));
        // The single chunk arrives at 20 ms and the port closes at 100 ms on the double's clock.
        // With hour-long time-outs, the download can only end on the port going away.
        w.comm.closeAtMs = 100;
        QVERIFY(w.download(name, {image.left(cut)}));
        QCOMPARE(w.comm.nowMs, 100); // at the first read that found the port gone
        QCOMPARE(w.dialogs.messages(), QStringList{message});
        if (records < 0) {
            QVERIFY(!QFileInfo::exists(name));
        } else {
            const QByteArray lines = readAll(name);
            // The file matches a conversion of the cut image, so the torn 18th record is dropped.
            QCOMPARE(lines, convertLoggerImage(image.left(cut), QStringLiteral("20:06:00")).lines);
            QCOMPARE(lines.count('\n'), records);
        }
        QCOMPARE(w.link.calls, portLentAndBack);
        QVERIFY(w.logger.Read_All->isEnabled());
    }

    void lastReadDecidesTheMessage()
    {
        Window w;
        // The noise byte arrives at every read and no image ever follows, so the message depends
        // on what the last read found.
        w.comm.noise = "\x55";
        QVERIFY(w.download(w.path(QStringLiteral("log.txt"))));
        QCOMPARE(w.dialogs.messages(), QStringList{"Incorrecot leading byte, try again"});
        QCOMPARE(w.dialogs.asked.last().icon, Dialogs::Icon::Exclamation);
        QCOMPARE(w.link.calls, portLentAndBack);
    }

    void progressOnTheStatusWindow()
    {
        Window w;
        const QByteArray image = countingImage(120);
        // The first chunk ends 3 bytes past the 40th record, so the status shows 40 after it. At
        // the end it shows 120, then the Converting blinks, then the hide.
        QVERIFY(w.download(w.path(QStringLiteral("log.txt")),
                           {image.left(769 + 16 * 40 + 3), image.mid(769 + 16 * 40 + 3)}));
        QCOMPARE(w.status.shown, (QStringList{"  Waiting", "<show>", "40    ", "120    ", "Converting", "",
                                              "Converting", "", "<hide>"}));
    }

    void downLoadDisabledWhileItRuns()
    {
        Window w;
        // Each read moves the double's clock by only 1 ms, so the download stays running long
        // enough to check the window while it runs.
        w.comm.stepMs = 1; // the 400 ms wait takes 400 polls
        w.dialogs.inputAnswers << w.path(QStringLiteral("log.txt"));
        QSignalSpy ended(&w.logger, &LoggerWindow::downloadEnded);
        w.logger.Read_All->click();
        QVERIFY(!w.logger.Read_All->isEnabled());
        QVERIFY(w.logger.isDownloading());
        // A second press (say, through the keyboard) starts nothing.
        w.logger.startDownload();
        // Only one "port taken" appears, so the second press neither started a download nor took
        // the port again.
        QCOMPARE(w.link.calls, QStringList{"port taken"});
        QVERIFY(!w.link.polling());
        // The event loop runs meanwhile: other timers keep firing.
        int ticks = 0;
        QTimer other;
        QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
        // A 10 ms timer ticking at least 10 times shows the download does not block the event
        // loop.
        other.start(10);
        QVERIFY(ended.wait(5000));
        QVERIFY(ticks >= 10);
        QVERIFY(w.logger.Read_All->isEnabled());
        // When the download ends, the button is enabled again and the link polls again.
        QVERIFY(w.link.polling());
    }

    void existingFile()
    {
        for (const bool yes : {true, false}) {
            Window w;
            w.logger.timeBox()->setText(QStringLiteral("23:59:58"));
            const QString name = w.path(QStringLiteral("old.txt"));
            writeFile(name, "old\r\n");
            // The loop runs once with each answer. Each pass builds a fresh window and temporary
            // folder.
            w.dialogs.messageAnswers << (yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
            const QByteArray image = countingImage(3);
            QVERIFY(w.download(name, {image}));
            QCOMPARE(w.dialogs.asked.value(1).text,
                     QStringLiteral("File  ") + name + QStringLiteral("  exists, add data to it"));
            QCOMPARE(w.dialogs.asked.value(1).buttons, Dialogs::Buttons::YesNo);
            QCOMPARE(w.dialogs.asked.value(1).icon, Dialogs::Icon::Question);
            QCOMPARE(w.link.calls, portLentAndBack);
            if (yes) {
                QCOMPARE(readAll(name),
                         QByteArray("old\r\n") + convertLoggerImage(image, QStringLiteral("23:59:58")).lines);
                // 23:59:58 plus the sampling interval of countingImage's default passes midnight,
                // giving 00:00:03.0 for the first record.
                QVERIFY(readAll(name).contains("\r\n00:00:03.0,"));
            } else {
                QCOMPARE(readAll(name), QByteArray("old\r\n"));
                // Answering No ends before the port is read: there is only the prompt and the
                // question, and no status text.
                QCOMPARE(w.dialogs.asked.size(), 2);
                QVERIFY(w.status.shown.isEmpty()); // no waiting at all
            }
        }
    }

    void earlyEndsGiveThePortBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "" << true << "";
        QTest::newRow("folder missing")
            << "none/log.txt" << true
            << "Cannot write the log file %1 (No such file or directory). Press Down Load "
               "again and type another name.";
        QTest::newRow("a folder")
            << "." << true
            << "Cannot write the log file %1 (Is a directory). Press Down Load again and type "
               "another name.";
        QTest::newRow("port not open")
            << "log.txt" << false
            << "The meter's port is not open, so nothing can be received. Choose the "
               "meter's port in the main window's Option menu (COM), then press Down Load "
               "again.";
    }
    void earlyEndsGiveThePortBack()
    {
        QFETCH(QString, name);
        QFETCH(bool, open);
        QFETCH(QString, message);
        Window w;
        if (!open)
            w.comm.close();
        const QString file = name.isEmpty() ? name : w.path(name);
        // An image is scheduled at 20 ms so that any read would find data. nowMs staying 0 then
        // proves no read happened.
        w.comm.at(20, countingImage(2));
        w.dialogs.inputAnswers << file;
        QSignalSpy ended(&w.logger, &LoggerWindow::downloadEnded);
        w.logger.Read_All->click();
        // Ended within the press, the port never read: no wait was started.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(w.comm.nowMs, 0);
        // Real poll periods are let pass after the press. The double's clock still reads 0, so no
        // wait was started later.
        QVERIFY(pollPeriodsPassed(shortTimings().pollMs));
        QCOMPARE(w.comm.nowMs, 0);
        // The %1 in the message stands for the full path as typed.
        const QString said = message.contains(QStringLiteral("%1")) ? message.arg(file) : message;
        QCOMPARE(w.dialogs.messages(), said.isEmpty() ? QStringList() : QStringList{said});
        // With the port closed the port message is the only dialog and the file name is never
        // asked. Otherwise the prompt comes first and is followed by the message, if there is one.
        QCOMPARE(w.dialogs.asked.size(), open ? (message.isEmpty() ? 1 : 2) : 1);
        QCOMPARE(w.link.calls, portLentAndBack);
        QVERIFY(w.status.shown.isEmpty());
        QVERIFY(w.logger.Read_All->isEnabled());
        // The empty name and "." name no new file. Every other name must not have been created.
        if (!name.isEmpty() && name != u".")
            QVERIFY(!QFileInfo::exists(file));
    }

    // A line that never falls silent: live frames are known at once; anything
    // else ends once more has come than the meter's memory holds.
    void neverSilent_data()
    {
        QTest::addColumn<QByteArray>("noise");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("endedAt");
        QTest::newRow("live frames") << velocityFrame({0, 1, 2, 3}) << liveReadingsMessage() << qint64(80);
        QTest::newRow("not frames")
            << QByteArray("\r0123456789abcdefghij")
            << "More data arrived than the meter's memory can hold: the meter is still sending its "
               "live readings. Switch its RS-232 output off (turn the meter off and on again, so that "
               "the RS-232 symbol is not shown), then press Down Load and the meter's D. LOAD key "
               "again."
            << qint64(2860); // 21 bytes a read: 143 reads pass 3000 bytes
    }
    void neverSilent()
    {
        QFETCH(QByteArray, noise);
        QFETCH(QString, message);
        QFETCH(qint64, endedAt);
        DownloadTimings t = shortTimings();
        // maxBytes is lowered to 3000 so the not-frames row ends after 143 reads.
        t.maxBytes = 3000;
        Window w(t);
        w.comm.noise = noise; // at every read
        const QString name = w.path(QStringLiteral("log.txt"));
        QVERIFY(w.download(name));
        QCOMPARE(w.dialogs.messages(), QStringList{message});
        QCOMPARE(w.comm.nowMs, endedAt);
        QVERIFY(!QFileInfo::exists(name));
        QCOMPARE(w.link.calls, portLentAndBack);
        QVERIFY(w.link.polling());
        // The last-record label is left untouched because no record was accepted.
        QCOMPARE(w.label(7), QStringLiteral(" "));
    }

    void writeFailureIsSaid()
    {
        Window w;
        // Yes answers the exists question that /dev/full raises. The append then fails on the
        // first write, so 0 of the 4 records are written.
        w.dialogs.messageAnswers << Dialogs::Answer::Yes; // /dev/full exists
        QVERIFY(w.download(QStringLiteral("/dev/full"), {countingImage(4)}));
        QCOMPARE(w.dialogs.messages().value(2),
                 QStringLiteral(
                     "The log file /dev/full could not be written (No space left on device). 0 of the 4 "
                     "records were written; the lines written before are kept."));
        QCOMPARE(w.link.calls, portLentAndBack);
    }

    void exitKeepsEverything()
    {
        Window w;
        w.logger.show();
        w.logger.timeBox()->setText(QStringLiteral("07:00:00"));
        QVERIFY(w.download(w.path(QStringLiteral("log.txt")), {countingImage(2, 9)}));
        // Exit only hides the window. Showing it again finds the time box, the labels and the
        // record clock as they were.
        w.logger.Exit_logger->trigger();
        QVERIFY(!w.logger.isVisible());
        w.logger.show();
        QCOMPARE(w.logger.timeBox()->text(), QStringLiteral("07:00:00"));
        QCOMPARE(w.label(8), QStringLiteral("9"));
        QCOMPARE(w.label(7), QStringLiteral("2"));
        // Two records at 9 s each move the clock 18 s past 07:00:00, so the seconds read 18 and
        // the hour is still 7.
        QCOMPARE(w.logger.recordClock().RecordSeconds, 18.0f);
        QCOMPARE(w.logger.recordClock().RecordHours, 7);
    }

    // The real thing: the simulator on a pseudo-terminal, the real port, the
    // default time-outs; the file compared with a conversion worked out on its own.
    void downloadFromTheSimulator()
    {
        const QStringList arguments = {"--seed",     "31",    "--records",  "400",
                                       "--scenario", "mixed", "--interval", "7"};
        SimulatorProcess sim(arguments);
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
        // The port-name list holds only the pseudo-terminal, so port number 1 opens it.
        QtSerialComm comm([path = sim.devicePath()] { return PortNames({}, {path}); });
        comm.setPortNumber(1);
        QVERIFY(comm.open().ok);
        QVERIFY(sim.command(QStringLiteral("pause")));
        // Frames from before the pause. One still on its way through the terminal
        // comes before the image as a stray frame, which the download cuts off.
        comm.takeAll();

        FakeLinkControl link(comm);
        ScriptedDialogs dialogs;
        FakeStatusNotice status;
        QTemporaryDir dir;
        LoggerWindow logger(link, dialogs, status);
        logger.show();
        logger.timeBox()->setText(QStringLiteral("20:06:00"));
        const QString file = dir.filePath(QStringLiteral("log.txt"));
        dialogs.inputAnswers << file;
        QSignalSpy ended(&logger, &LoggerWindow::downloadEnded);
        logger.Read_All->click();
        // The dump is sent only after the press, so the download is already waiting when the image
        // arrives.
        QVERIFY(sim.command(QStringLiteral("dump")));
        QVERIFY(ended.wait(15000));

        const sim::SimulatorOptions::Parsed parsed =
            sim::SimulatorOptions::parse(QStringList{"sim"} + arguments);
        // Parsing the same arguments lets dumpBytes rebuild the image the simulator sent.
        const QByteArray image = sim::MeterSimulator::dumpBytes(parsed.options);
        QCOMPARE(dialogs.messages(), QStringList{"400 records received"});
        const QByteArray written = readAll(file);
        // 400 records of 73 bytes each, CR LF included, are expected. The start passed to the
        // oracle is 20 × 3600 + 6 × 60 = 72360 s.
        QCOMPARE(written.size(), 400 * 73);
        QCOMPARE(written, oracleLogLines(image, 20 * 3600 + 6 * 60));
        QCOMPARE(logger.Label1(7)->text(), QStringLiteral("400"));
        QCOMPARE(logger.Label1(8)->text(), QStringLiteral("7"));
        QCOMPARE(link.calls, portLentAndBack);
        QVERIFY(status.shown.contains(QStringLiteral("400    ")));
    }
};

// QTEST_MAIN builds a QApplication, which the window's widgets need.
QTEST_MAIN(LoggerWindowTest)
#include "tst_logger_window.moc"
