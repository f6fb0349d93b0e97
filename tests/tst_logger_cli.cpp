// quorvane-cli download and convert-log: their command lines, and the real
// program on a pseudo-terminal and on the simulator: the log file byte for byte,
// --raw, --append, the exit statuses and their messages.

#include "cli/LogCommands.h"
#include "logger/ImageReceiver.h"
#include "logger/LogConverter.h"
#include "sim/MeterSimulator.h"
#include "sim/SimulatorOptions.h"
#include "tests/support/CliCommandLine.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// The path of the program under test comes from the QUORVANE_CLI macro. Every run below starts
// that real executable.
const QString cli = QStringLiteral(QUORVANE_CLI);

// The defaults, status -1 and empty outputs, are what runCli returns when the program never
// started or did not end in time. Such a result fails any status check.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs quorvane-cli to its end; `meanwhile` gets the running process and its
// standard error so far each time some arrives.
Run runCli(const QStringList &arguments, const std::function<void(const QByteArray &err)> &meanwhile = {})
{
    QProcess process;
    process.start(cli, arguments);
    if (!process.waitForStarted())
        return {};
    // Standard input is closed at once, so the program meets end of input instead of waiting on
    // it.
    process.closeWriteChannel();
    QByteArray err;
    // `meanwhile` gets all standard error so far, not just the new piece. The tests look for
    // "waiting" in it to know the port is open before sending bytes.
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        err += process.readAllStandardError();
        if (meanwhile)
            meanwhile(err);
    });
    // After 30 s the process is killed and reaped, and the default Run is returned.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Standard error that arrived after the last readyRead signal is collected here, so `err` is
    // complete.
    err += process.readAllStandardError();
    return {process.exitCode(), process.readAllStandardOutput(), err};
}

// download's and convert-log's options as read from the command line, or what is wrong.
QString describe(const QStringList &arguments)
{
    // The arguments are parsed as quorvane-cli would parse them, and the options or the problem
    // are printed as one line. Flags print as 1 or 0, and --wait is shown in milliseconds, so 2.5
    // becomes 2500.
    return commandLineOutcome(arguments, [](const CliCommand &command, const QCommandLineParser &parser) {
        QString problem;
        if (command.name == u"download") {
            if (const std::optional<DownloadOptions> o = downloadOptions(parser, problem))
                return QStringLiteral("download port=%1 start=%2 wait=%3 raw=%4 append=%5 quiet=%6 file=%7")
                    .arg(o->port, o->startTime)
                    .arg(o->waitMs)
                    .arg(o->raw)
                    .arg(o->append)
                    .arg(o->quiet)
                    .arg(o->file);
        } else if (const std::optional<ConvertLogOptions> o = convertLogOptions(parser, problem)) {
            return QStringLiteral("convert-log image=%1 start=%2 append=%3 file=%4")
                .arg(o->image, o->startTime)
                .arg(o->append)
                .arg(o->file);
        }
        return QStringLiteral("quorvane-cli: ") + problem;
    });
}

} // namespace

class LoggerCliTest : public QObject {
    Q_OBJECT
private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("parsed");
        // Option order is free, and positional LOGFILE may come before or after the options.
        QTest::newRow("download, all options")
            << QStringList{"download", "--port", "COM2",    "--start-time", "20:06:00", "--wait",
                           "2.5",      "--raw",  "img.bin", "--append",     "--quiet",  "log.txt"}
            << "download port=COM2 start=20:06:00 wait=2500 raw=img.bin append=1 quiet=1 file=log.txt";
        // Left out, --wait defaults to 10000 ms, and start and raw stay empty.
        QTest::newRow("download, defaults")
            << QStringList{"download", "log.txt", "--port=/dev/ttyUSB0"}
            << "download port=/dev/ttyUSB0 start= wait=10000 raw= append=0 quiet=0 file=log.txt";
        QTest::newRow("download without a port")
            << QStringList{"download", "log.txt"} << "quorvane-cli: the port is missing (--port DEVICE)";
        QTest::newRow("download without a file")
            << QStringList{"download", "--port", "p"}
            << "quorvane-cli: LOGFILE is missing (the log file to write the records to)";
        // 24:00:00 is refused as a time of day. 20:06 is refused for lacking seconds, while 8:5:3
        // is taken as it stands.
        QTest::newRow("bad start time")
            << QStringList{"download", "--port", "p", "--start-time", "24:00:00", "f"}
            << "quorvane-cli: --start-time: '24:00:00' is not a time of day HH:MM:SS (such as 20:06:00)";
        QTest::newRow("start time without seconds")
            << QStringList{"convert-log", "i", "--start-time", "20:06", "f"}
            << "quorvane-cli: --start-time: '20:06' is not a time of day HH:MM:SS (such as 20:06:00)";
        QTest::newRow("wait zero")
            << QStringList{"download", "--port", "p", "--wait", "0", "f"}
            << "quorvane-cli: --wait: '0' is not a number of seconds above 0 and up to 3600";
        QTest::newRow("raw is the log") << QStringList{"download", "--port", "p", "--raw", "f", "f"}
                                        << "quorvane-cli: --raw and the log file must be different files";
        QTest::newRow("convert-log") << QStringList{"convert-log", "--append", "img.bin", "log.txt",
                                                    "--start-time=8:5:3"}
                                     << "convert-log image=img.bin start=8:5:3 append=1 file=log.txt";
        QTest::newRow("convert-log without the log")
            << QStringList{"convert-log", "img.bin"}
            << "quorvane-cli: LOGFILE is missing (the log file to write the records to)";
        QTest::newRow("convert-log, one too many")
            << QStringList{"convert-log", "a", "b", "c"} << "quorvane-cli: unexpected argument 'c'";
        QTest::newRow("convert-log knows no --port")
            << QStringList{"convert-log", "--port", "p", "a", "b"} << "quorvane-cli: unknown option '--port'";
    }
    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, parsed);
        QCOMPARE(describe(arguments), parsed);
    }

    void help()
    {
        const Run tool = runCli({"--help"});
        QCOMPARE(tool.status, 0);
        const QString toolHelp = QString::fromLocal8Bit(tool.out);
        // Any run of spaces may separate a command name from its description in the tool's help.
        QVERIFY(toolHelp.contains(QRegularExpression(
            QStringLiteral("\\n  download +receive the meter's datalogger memory into a log file\\n"))));
        QVERIFY(toolHelp.contains(QRegularExpression(
            QStringLiteral("\\n  convert-log +convert a kept datalogger image into a log file\\n"))));
        QVERIFY(tool.out.contains("  5  no datalogger image arrived"));
        const Run download = runCli({"download", "--help"});
        QCOMPARE(download.status, 0);
        QVERIFY(download.out.startsWith("Usage: quorvane-cli download [OPTION]... LOGFILE\n"));
        QVERIFY(download.out.contains("--raw FILE"));
        QVERIFY(download.out.contains("\n  5  no image arrived"));
        // "help convert-log" prints exactly the command's own help text.
        QCOMPARE(runCli({"help", "convert-log"}).out,
                 CliTool::commandHelp(*findCliCommand(QStringLiteral("convert-log"))).toUtf8());
    }

    void convertLog()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("img.bin"));
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        const QByteArray bytes = countingImage(30, 5, "\x01\x02");
        writeFile(image, bytes);

        // The output reports 30 records. The log must equal an in-process conversion with the same
        // start time.
        Run r = runCli({"convert-log", "--start-time", "23:59:58", image, log});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("30 records converted\n"));
        const QByteArray lines = convertLoggerImage(bytes, QStringLiteral("23:59:58")).lines;
        QCOMPARE(readAll(log), lines);
        // With a start of 23:59:58, the first record's time passes midnight and shows 00:00:03.0.
        QVERIFY(readAll(log).startsWith("00:00:03.0,"));

        // Never appended to without --append, and left as it is.
        r = runCli({"convert-log", image, log});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QByteArray("quorvane-cli: ") + log.toUtf8() +
                            " exists; give --append to add the records to it\n");
        QCOMPARE(readAll(log), lines);

        r = runCli({"convert-log", "--append", image, log});
        QCOMPARE(r.status, 0);
        // With --append and no start time, the new records follow the old ones, matching a
        // conversion with an empty start.
        QCOMPARE(readAll(log), lines + convertLoggerImage(bytes, QString()).lines);
    }

    void convertLogFailures_data()
    {
        // Rows use "<missing>" to mean no image file is written at all.
        QTest::addColumn<QByteArray>("image"); // "<missing>": no such file
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no image file")
            << QByteArray("<missing>") << "log.txt" << 3 << "cannot read %1: No such file or directory";
        QTest::newRow("empty") << QByteArray() << "log.txt" << 5
                               << "%1 is not a datalogger image: it is empty";
        QTest::newRow("no leading CR") << QByteArray("abc") + countingImage(3) << "log.txt" << 5
                                       << "%1 is not a datalogger image: it does not begin with CR";
        QTest::newRow("500 bytes")
            << countingImage(0).left(500) << "log.txt" << 5
            << "%1 is not a datalogger image: it ends after 500 bytes, before its 768-byte "
               "header is complete";
        QTest::newRow("longer than the memory")
            << countingImage(4100) << "log.txt" << 5
            << "%1 is not a datalogger image: it is longer than the meter's "
               "memory (65537 bytes)";
        QTest::newRow("log in a missing folder")
            << countingImage(3) << "none/log.txt" << 3 << "cannot write %2: No such file or directory";
    }
    // %1 in a message stands for the image path and %2 for the log path. On every failure the log
    // file must not exist afterwards.
    void convertLogFailures()
    {
        QFETCH(QByteArray, image);
        QFETCH(QString, log);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString imageFile = dir.filePath(QStringLiteral("img.bin"));
        const QString logFile = dir.filePath(log);
        if (image != "<missing>")
            writeFile(imageFile, image);
        const Run r = runCli({"convert-log", imageFile, logFile});
        QCOMPARE(r.status, status);
        QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("quorvane-cli: ") +
                                               QString(message)
                                                   .replace(QStringLiteral("%1"), imageFile)
                                                   .replace(QStringLiteral("%2"), logFile) +
                                               u'\n');
        QVERIFY(!QFileInfo::exists(logFile));
    }

    // The meter on a pseudo-terminal: what arrives decides the status, the
    // message, the log file and the kept bytes.
    void downloadOutcomes_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // the last line on standard error
        QTest::addColumn<QByteArray>("raw");
        // A 25-record image is used. Rows send none, part or all of it.
        const QByteArray image = countingImage(25, 5, QByteArray(7, '\x0D'));
        // The "exactly 768 bytes" row is a header with no records. It succeeds with status 0, and
        // its empty message means no last line is checked.
        QTest::newRow("nothing") << QByteArray() << 5
                                 << "no data received: no image began within 0.5 s (was D. LOAD pressed?)"
                                 << QByteArray();
        QTest::newRow("500 bytes")
            << image.left(500) << 5
            << "communication terminated abnormally: the image ended after 500 bytes, before "
               "its 768-byte header was complete"
            << image.left(500);
        QTest::newRow("25 records") << image << 0 << "25 records" << image;
        QTest::newRow("exactly 768 bytes") << image.left(768) << 0 << "" << image.left(768);
    }
    void downloadOutcomes()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QByteArray, raw);
        PseudoTerminal meter;
        QVERIFY(meter.isOpen());
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        const QString rawFile = dir.filePath(QStringLiteral("img.bin"));
        bool sentYet = false;
        const Run r = runCli({"download", "--port", meter.slavePath(), "--wait", "0.5", "--start-time",
                              "20:06:00", "--raw", rawFile, log},
                             [&](const QByteArray &err) {
                                 // The bytes go to the terminal only once the program has written
                                 // its waiting line. This guarantees the port was open when they
                                 // arrived, and the flag keeps them from being sent twice.
                                 if (!sentYet && err.contains("waiting")) {
                                     sentYet = true;
                                     meter.write(sent);
                                 }
                             });
        QVERIFY(sentYet);
        QCOMPARE(r.status, status);
        const QList<QByteArray> errLines = r.err.trimmed().split('\n');
        // The first line on standard error always names the wait, the device and the D. LOAD key,
        // whatever the outcome.
        QCOMPARE(errLines.first(), "quorvane-cli: waiting 0.5 s for the datalogger image on " +
                                       meter.slavePath().toUtf8() +
                                       ": press the meter's D. LOAD key (its RS-232 output off)");
        QCOMPARE(readAll(rawFile), raw);
        if (status == 0) {
            // The expected record count is derived from the byte size through LoggerLayout.
            const int records = LoggerLayout::recordCount(sent.size());
            QCOMPARE(r.out, QByteArray::number(records) + " records received\n");
            QCOMPARE(readAll(log), convertLoggerImage(sent, QStringLiteral("20:06:00")).lines);
            // The log is created on success even when there are no records to write.
            QVERIFY(QFileInfo::exists(log)); // even with no records
            if (!message.isEmpty())
                QCOMPARE(errLines.last().trimmed(), message.toUtf8());
        } else {
            QCOMPARE(errLines.last(), "quorvane-cli: " + message.toUtf8());
            QVERIFY(r.out.isEmpty());
            QVERIFY(!QFileInfo::exists(log));
        }
    }

    // A line that never falls silent: the meter's live frames are known as
    // such at once; anything else stops once more has come than any image.
    // Nothing is written to the log, and --raw keeps what did arrive.
    void neverSilent_data()
    {
        // Each row repeats `unit` until more than `bytes` bytes have been built. Live frames stop
        // the download early, so a small count is enough for them.
        QTest::addColumn<QByteArray>("unit"); // sent over and over
        QTest::addColumn<QByteArray>("message");
        // Bytes sent: live frames are refused after a few, so only a few are sent (a
        // reader that has stopped would block the rest in the terminal's buffer);
        // other bytes only once more than the meter's memory has arrived.
        QTest::addColumn<qsizetype>("bytes");
        QTest::newRow("live frames") << velocityFrame({0, 1, 2, 3})
                                     << QByteArray("quorvane-cli: ") + liveReadingsMessage().toUtf8()
                                     << qsizetype(1000);
        QTest::newRow("not frames")
            << QByteArray("\r0123456789abcdefghij")
            << QByteArray(
                   "quorvane-cli: more than 65537 bytes arrived, more than the meter's memory holds: the "
                   "meter is still sending live readings. Switch its RS-232 output off (turn it off and "
                   "on again), then start the download and press D. LOAD again")
            << qsizetype(LoggerLayout::LargestImageBytes + 3000);
    }
    void neverSilent()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QByteArray, message);
        QFETCH(qsizetype, bytes);
        PseudoTerminal meter;
        QVERIFY(meter.isOpen());
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        const QString rawFile = dir.filePath(QStringLiteral("img.bin"));
        QByteArray stream;
        while (stream.size() <= bytes)
            stream += unit;
        bool sentYet = false;
        const Run r = runCli({"download", "--port", meter.slavePath(), "--raw", rawFile, log},
                             [&](const QByteArray &err) {
                                 if (!sentYet && err.contains("waiting")) {
                                     sentYet = true;
                                     // The stream is written in 4096-byte chunks.
                                     for (qsizetype at = 0; at < stream.size(); at += 4096)
                                         meter.write(stream.mid(at, 4096));
                                 }
                             });
        // Both rows end in DownloadFailed and write no log. The kept raw file is a non-empty
        // prefix of what was sent.
        QCOMPARE(r.status, int(DownloadFailed));
        QCOMPARE(r.err.trimmed().split('\n').last(), message);
        QVERIFY(!QFileInfo::exists(log));
        const QByteArray kept = readAll(rawFile);
        QVERIFY(!kept.isEmpty());
        QVERIFY(stream.startsWith(kept));
    }

    void downloadRefusals()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        writeFile(log, "old\r\n");
        // An existing log without --append: said before the port is even opened.
        Run r = runCli({"download", "--port", "/dev/no-such-port", log});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err,
                 "quorvane-cli: " + log.toUtf8() + " exists; give --append to add the records to it\n");
        QCOMPARE(readAll(log), QByteArray("old\r\n"));

        r = runCli({"download", "--port", "/dev/no-such-port", "--append", log});
        // With --append the program reaches the port and fails there with status 2, still leaving
        // the log as it was.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith("quorvane-cli: cannot open the port /dev/no-such-port: "));
        QCOMPARE(readAll(log), QByteArray("old\r\n"));

        const QString noFolder = dir.filePath(QStringLiteral("none/log.txt"));
        r = runCli({"download", "--port", "/dev/no-such-port", noFolder});
        // A log in a missing folder is reported with status 3 before the port is tried.
        QCOMPARE(r.status, 3);
        QCOMPARE(r.err, "quorvane-cli: cannot write " + noFolder.toUtf8() + ": No such file or directory\n");
    }

    // The whole way: the simulator's dump on a real pseudo-terminal into the
    // log, checked against a conversion worked out on its own; then the kept
    // image converted again with another start time.
    void downloadFromTheSimulator()
    {
        // The same arguments are parsed again below to build the expected image in-process.
        const QStringList arguments = {"--seed",     "41",    "--records",  "700",
                                       "--scenario", "mixed", "--interval", "30"};
        SimulatorProcess sim(arguments);
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
        // Paused before the command opens the port, which drops what waits there;
        // a frame still on its way comes before the image as a stray frame, which
        // the download cuts off.
        QVERIFY(sim.command(QStringLiteral("pause")));
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        const QString raw = dir.filePath(QStringLiteral("img.bin"));
        bool dumped = false;
        const Run r =
            runCli({"download", "--port", sim.devicePath(), "--start-time", "22:30:00", "--raw", raw, log},
                   [&](const QByteArray &err) {
                       if (!dumped && err.contains("waiting")) {
                           dumped = true;
                           sim.command(QStringLiteral("dump"));
                       }
                   });
        QVERIFY(dumped);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("700 records received\n"));
        QVERIFY(r.err.contains("700 records"));

        const sim::SimulatorOptions::Parsed parsed =
            sim::SimulatorOptions::parse(QStringList{"sim"} + arguments);
        // The expected image comes from the simulator's own dump for the parsed options. The raw
        // file must match it byte for byte.
        const QByteArray image = sim::MeterSimulator::dumpBytes(parsed.options);
        QCOMPARE(readAll(raw), image);
        // 22·3600 + 30·60 = 81000 s, the 22:30:00 start. The log is compared with oracleLogLines
        // worked out from the image, not with the program's converter.
        QCOMPARE(readAll(log), oracleLogLines(image, 22 * 3600 + 30 * 60));

        const QString again = dir.filePath(QStringLiteral("again.txt"));
        // Converting the kept image again with 06:00:00, that is 21600 s, must match the oracle
        // for that start.
        const Run c = runCli({"convert-log", raw, "--start-time", "06:00:00", again});
        QCOMPARE(c.status, 0);
        QCOMPARE(readAll(again), oracleLogLines(image, 6 * 3600));
    }
};

QTEST_GUILESS_MAIN(LoggerCliTest)
#include "tst_logger_cli.moc"
