// quorvane-cli: its command line, and the real program end to end - record
// through a pseudo-terminal standing in for the meter's cable (line content,
// sample time, silence, COM names, signals, failures) and export-csv on good
// and damaged files.

#include "cli/ExportCsvCommand.h"
#include "cli/RecordCommand.h"
#include "recording/CsvExport.h"
#include "recording/RecordingFile.h"
#include "tests/support/CliCommandLine.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <clocale>
#include <csignal>

using namespace quorvane;

namespace {

// The program under test, its path given by the QUORVANE_CLI macro.
const QString cli = QStringLiteral(QUORVANE_CLI);

// One whole recording line: seven fixed-width fields, each followed by a comma, 71 characters with
// the last comma at index 70, then CR LF, 73 bytes in all.
const QByteArray goodLine = "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n";

// The lines of a recording file, checked to be whole lines of the layout.
QList<std::array<QByteArray, RecordingFile::FieldCount>> recordedLines(const QString &path)
{
    // An empty list stands for any damage, so a caller's count comparison fails rather than
    // passing on part of a file.
    QList<std::array<QByteArray, RecordingFile::FieldCount>> lines;
    const QByteArray contents = readAll(path);
    // A file must end with CR LF unless it is empty; an unfinished last line makes the whole
    // result empty.
    if (!contents.isEmpty() && !contents.endsWith("\r\n"))
        return {};
    // Splitting on LF leaves the CR on each line and an empty piece after the last LF, which is
    // skipped.
    for (const QByteArray &line : contents.split('\n')) {
        if (line.isEmpty())
            continue;
        const auto fields = RecordingFile::splitLine(line.chopped(1));
        // Besides splitting into fields, each line must have kept its CR and its last comma at
        // index 70, the place goodLine shows.
        if (!fields || !line.endsWith('\r') || line.at(70) != ',')
            return {};
        lines << *fields;
    }
    return lines;
}

int secondsOf(const QByteArray &time)
{
    // Only hours, minutes and seconds count: "09:05:07.0" gives 9 * 3600 + 5 * 60 + 7 = 32707, the
    // tenths ignored.
    return time.mid(0, 2).toInt() * 3600 + time.mid(3, 2).toInt() * 60 + time.mid(6, 2).toInt();
}

// A meter sending its frame every 100 ms into a pseudo-terminal.
struct Meter {
    Meter()
    {
        // Each 100 ms tick writes the current bytes; clearing them leaves the terminal silent
        // while the timer runs on.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (!bytes.isEmpty())
                terminal.write(bytes);
        });
        timer.start(100);
    }
    PseudoTerminal terminal;
    // The frame's digits 0, 1, 2, 3 are the value 01.23 that the recordings read back.
    QByteArray bytes = velocityFrame({0, 1, 2, 3});
    QTimer timer;
};

struct Run {
    // These defaults are what runCli returns when the program fails to start or runs too long, so
    // status checks then fail.
    int status = -1;
    QProcess::ExitStatus exit = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

// Runs quorvane-cli to its end while the event loop (and so the meter) runs.
Run runCli(const QStringList &arguments, const QByteArray &input = {},
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           const std::function<void(QProcess &)> &meanwhile = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(cli, arguments);
    if (!process.waitForStarted())
        return {};
    // Closing the write channel after the input gives the program end of file on standard input,
    // which reading "-" needs to finish.
    process.write(input);
    process.closeWriteChannel();
    // The meanwhile callback runs while the program is still running, which is how the signal test
    // reaches it.
    if (meanwhile)
        meanwhile(process);
    // qWaitFor keeps the event loop turning, so the meter's timer keeps writing while the program
    // runs; after 30 s the program is killed and the failed default is returned.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.exitStatus(), process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// record's and export-csv's options as read from the command line, or what is wrong.
QString parsed(const QStringList &arguments)
{
    // Builds the same one-line summary as the r and e helpers in arguments_data, so a row compares
    // options, help and errors alike as one string.
    return commandLineOutcome(arguments, [](const CliCommand &command, const QCommandLineParser &parser) {
        QString problem;
        if (command.name == u"record") {
            const std::optional<RecordOptions> o = recordOptions(parser, problem);
            if (o)
                return QStringLiteral("record %1 %2 %3 %4 %5")
                    .arg(o->port)
                    .arg(o->sampleSeconds)
                    .arg(o->samples)
                    .arg(o->quiet)
                    .arg(o->file);
        } else if (const std::optional<ExportOptions> o = exportOptions(parser, problem)) {
            return QStringLiteral("export %1 %2").arg(o->file, o->output);
        }
        // On failure the problem gets the program's prefix, matching the first line the program
        // prints.
        return QStringLiteral("quorvane-cli: ") + problem;
    });
}

QString helpOf(const char *command)
{
    // The name must be in the command table, since the result of findCliCommand is dereferenced
    // unchecked.
    return CliTool::commandHelp(*findCliCommand(QLatin1StringView(command)));
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("parsed"); // the options as read, the help, or the error's first line

        const auto r = [](const char *port, int seconds, int samples, bool quiet, const char *file) {
            return QStringLiteral("record %1 %2 %3 %4 %5")
                .arg(port)
                .arg(seconds)
                .arg(samples)
                .arg(quiet)
                .arg(file);
        };

        QTest::newRow("record, all options")
            << QStringList{"record",    "--port", "/dev/ttyUSB0", "--sample-time", "5",
                           "--samples", "3",      "--quiet",      "out.txt"}
            << r("/dev/ttyUSB0", 5, 3, true, "out.txt");
        QTest::newRow("record, defaults, file first")
            << QStringList{"record", "out.txt", "--port=COM3"} << r("COM3", 1, 0, false, "out.txt");
        // The sample time keeps only its whole part before the comma: 2,7 reads as 2.
        QTest::newRow("sample time with a comma is cut")
            << QStringList{"record", "--port", "p", "--sample-time=2,7", "f"} << r("p", 2, 0, false, "f");
        // Sample times below 1, fractions and negatives alike, are raised to 1.
        QTest::newRow("sample time below 1")
            << QStringList{"record", "--port", "p", "--sample-time", "0.5", "f"} << r("p", 1, 0, false, "f");
        QTest::newRow("negative sample time counts as 1")
            << QStringList{"record", "--port", "p", "--sample-time", "-5", "f"} << r("p", 1, 0, false, "f");
        QTest::newRow("negative sample time after =")
            << QStringList{"record", "--port", "p", "--sample-time=-0,5", "f"} << r("p", 1, 0, false, "f");
        QTest::newRow("sample time with a plus")
            << QStringList{"record", "--port", "p", "--sample-time", "+3", "f"} << r("p", 3, 0, false, "f");
        // Sample times above 32767 are held at 32767.
        QTest::newRow("sample time above 32767")
            << QStringList{"record", "--port", "p", "--sample-time", "40000", "f"}
            << r("p", 32767, 0, false, "f");
        // After -- every argument is a file name, even one starting with a dash.
        QTest::newRow("file starting with a dash after --")
            << QStringList{"record", "--port", "p", "--", "-odd"} << r("p", 1, 0, false, "-odd");
        QTest::newRow("sample time not a number")
            << QStringList{"record", "--port", "p", "--sample-time", "12abc", "f"}
            << "quorvane-cli: --sample-time: '12abc' is not a number of seconds";
        QTest::newRow("sample time only a sign")
            << QStringList{"record", "--port", "p", "--sample-time", "-", "f"}
            << "quorvane-cli: --sample-time: '-' is not a number of seconds";
        QTest::newRow("samples zero") << QStringList{"record", "--port", "p", "--samples", "0", "f"}
                                      << "quorvane-cli: --samples: '0' is not a whole number of at least 1";
        QTest::newRow("port missing")
            << QStringList{"record", "f"} << "quorvane-cli: the port is missing (--port DEVICE)";
        QTest::newRow("port value missing")
            << QStringList{"record", "f", "--port"} << "quorvane-cli: option '--port' needs a value";
        QTest::newRow("file missing") << QStringList{"record", "--port", "p"}
                                      << "quorvane-cli: FILE is missing (the recording file to append to)";
        QTest::newRow("two files") << QStringList{"record", "--port", "p", "a", "b"}
                                   << "quorvane-cli: unexpected argument 'b'";
        QTest::newRow("unknown option")
            << QStringList{"record", "--port", "p", "--fast", "f"} << "quorvane-cli: unknown option '--fast'";
        QTest::newRow("flag with a value") << QStringList{"record", "--port", "p", "--quiet=yes", "f"}
                                           << "quorvane-cli: option '--quiet' takes no value";
        // --help is honoured even when another option is unknown.
        QTest::newRow("help wins") << QStringList{"record", "--bogus", "--help"} << helpOf("record");
        // After -- even --help is a file name.
        QTest::newRow("help after -- is a file")
            << QStringList{"record", "--port", "p", "--", "--help"} << r("p", 1, 0, false, "--help");

        const auto e = [](const char *file, const char *out) {
            return QStringLiteral("export %1 %2").arg(file, out);
        };
        QTest::newRow("export to stdout") << QStringList{"export-csv", "in.txt"} << e("in.txt", "");
        QTest::newRow("export -o") << QStringList{"export-csv", "-o", "out.csv", "in.txt"}
                                   << e("in.txt", "out.csv");
        // A short option's value may be attached: -oout.csv gives out.csv.
        QTest::newRow("export -oOUT")
            << QStringList{"export-csv", "in.txt", "-oout.csv"} << e("in.txt", "out.csv");
        // "-" is accepted as the file, standing for standard input.
        QTest::newRow("export --output=")
            << QStringList{"export-csv", "--output=o.csv", "-"} << e("-", "o.csv");
        QTest::newRow("export without file")
            << QStringList{"export-csv"}
            << "quorvane-cli: FILE is missing (the file to convert; - reads standard input)";
        QTest::newRow("export help") << QStringList{"export-csv", "-h"} << helpOf("export-csv");

        QTest::newRow("nothing") << QStringList{} << "quorvane-cli: a command is missing";
        QTest::newRow("unknown command") << QStringList{"play"} << "quorvane-cli: unknown command 'play'";
        QTest::newRow("tool help") << QStringList{"--help"} << CliTool::toolHelp();
        QTest::newRow("help command") << QStringList{"help", "record"} << helpOf("record");
        QTest::newRow("version") << QStringList{"--version"} << "quorvane-cli 3.0\n";
    }

    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, parsed);
        QCOMPARE(::parsed(arguments), parsed);
    }

    // Every command of the table, as the program: its help by both ways, its
    // place in the tool's help, the exit statuses its help names, and a bad
    // option refused with status 1 and a pointer to the help.
    void everyCommandOfTheTable()
    {
        const Run tool = runCli({"--help"});
        QCOMPARE(tool.status, 0);
        QCOMPARE(QString::fromLocal8Bit(tool.out), CliTool::toolHelp());
        QVERIFY(tool.out.startsWith("Usage: quorvane-cli COMMAND"));
        QVERIFY(tool.err.isEmpty());
        QVERIFY(cliCommands().size() >= 5);
        for (const CliCommand &command : cliCommands()) {
            const QByteArray name = command.name.toLocal8Bit();
            // Its name and summary on a line of the list (a long summary folded).
            QVERIFY2(QString::fromLocal8Bit(tool.out).simplified().contains(
                         QStringLiteral(" %1 %2 ").arg(command.name, command.summary.simplified())),
                     name);

            const Run help = runCli({command.name, "--help"});
            QCOMPARE(help.status, 0);
            QVERIFY(help.err.isEmpty());
            QVERIFY2(help.out.startsWith("Usage: quorvane-cli " + name + " "), help.out);
            QCOMPARE(runCli({"help", command.name}).out, help.out);
            // The statuses: each one the command gives, with its number, and 1 always.
            const QString text = QString::fromLocal8Bit(help.out);
            // Everything after the "Exit status:" heading; empty when the heading is missing.
            const QString statuses = text.section(QStringLiteral("\nExit status:\n"), 1);
            QVERIFY2(!statuses.isEmpty(), name);
            // A line starting with two blanks, then 1, then blanks and some text: status 1 is
            // listed whatever the command's table says.
            QVERIFY2(statuses.contains(QRegularExpression(QStringLiteral("(^|\\n)  1 +\\S"))), name);
            for (const CliExitStatus &s : command.exitStatuses)
                QVERIFY2(statuses.contains(QStringLiteral("  %1  ").arg(int(s.status))), name);

            const Run bad = runCli({command.name, "--no-such-option"});
            QCOMPARE(bad.status, 1);
            QVERIFY(bad.out.isEmpty());
            // Both the message and the pointer to the command's own help go to standard error,
            // word for word.
            QCOMPARE(bad.err, "quorvane-cli: unknown option '--no-such-option'\nTry 'quorvane-cli " + name +
                                  " --help' for more information.\n");
        }
        const Run unknown = runCli({"help", "play"});
        QCOMPARE(unknown.status, 1);
        QCOMPARE(unknown.err, QByteArray("quorvane-cli: unknown command 'play'\n"
                                         "Try 'quorvane-cli --help' for more information.\n"));
    }

    void recordThroughAPseudoTerminal()
    {
        Meter meter;
        QVERIFY(meter.terminal.isOpen());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        // The earlier line stays at the start of the file; the new samples are appended after it.
        writeFile(file, goodLine); // an earlier recording: appended to
        const Run run = runCli({"record", "--port", meter.terminal.slavePath(), "--samples", "3", file});
        meter.timer.stop();

        QCOMPARE(run.status, 0);
        QCOMPARE(run.exit, QProcess::NormalExit);
        const auto lines = recordedLines(file);
        // One earlier line plus the three samples asked for.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(readAll(file).left(goodLine.size()), goodLine);
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d$"));
        for (int i = 1; i < 4; ++i) {
            const auto &f = lines[i];
            QVERIFY2(time.match(QString::fromLatin1(f[0])).hasMatch(), f[0].constData());
            // Every field but the time matches goodLine's fields with their padding trimmed.
            QCOMPARE(QList<QByteArray>(f.begin() + 1, f.end()),
                     (QList<QByteArray>{"m/s", "45.00", "01.23", "25.3 C", "Normal", "Batt O.K."}));
        }
        // After the first sample, one sample per whole second of the clock, stamped
        // just after it (late under load perhaps, never early).
        QCOMPARE((secondsOf(lines[3][0]) - secondsOf(lines[2][0]) + 86400) % 86400, 1);
        // The tenths digit below 5 means each stamp falls in the first half of its second.
        for (int i = 2; i < 4; ++i)
            QVERIFY2(lines[i][0].back() < '5', lines[i][0].constData());

        // One progress line per sample; the meter was woken with one blank.
        QCOMPARE(run.err.count('\n'), 3);
        QVERIFY(run.err.startsWith("1  " + lines[1][0] + "  01.23 m/s  25.3 C\n"));
        // The first byte the program wrote to the terminal is a blank.
        QVERIFY(meter.terminal.read().startsWith(' '));
    }

    void recordQuietlyEveryTwoSecondsOnAComName()
    {
        Meter meter;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The environment variable QUORVANE_COM3 names the device behind COM3, and the port is
        // given in lower case as com3.
        environment.insert(QStringLiteral("QUORVANE_COM3"), meter.terminal.slavePath());
        const Run run =
            runCli({"record", "--port", "com3", "--sample-time", "2", "--samples", "2", "--quiet", file}, {},
                   environment);
        meter.timer.stop();
        QCOMPARE(run.status, 0);
        QVERIFY(run.err.isEmpty());
        const auto lines = recordedLines(file);
        QCOMPARE(lines.size(), 2);
        // With a sample time of 2 the two stamps are two seconds apart.
        QCOMPARE((secondsOf(lines[1][0]) - secondsOf(lines[0][0]) + 86400) % 86400, 2);
    }

    void silentMeterIsRecordedAsNoCom()
    {
        Meter meter;
        // No bytes are written, so the program hears nothing from the port.
        meter.bytes.clear();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        const Run run = runCli({"record", "--port", meter.terminal.slavePath(), "--samples", "1", file});
        QCOMPARE(run.status, 0);
        const auto lines = recordedLines(file);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][3], QByteArray("NO COM"));
        // The value field is right-aligned in its ten characters, starting at index 30 after the
        // range's comma.
        QCOMPARE(readAll(file).mid(30, 11), QByteArray("    NO COM,"));
    }

    void signalsEndCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalsEndCleanly()
    {
        QFETCH(int, signalNumber);
        Meter meter;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        // Without --samples the recording runs until the signal comes.
        const Run run = runCli({"record", "--port", meter.terminal.slavePath(), file}, {},
                               QProcessEnvironment::systemEnvironment(), [&](QProcess &process) {
                                   // Signalled either way; the line count below tells what came of it.
                                   [[maybe_unused]] const bool twoLines =
                                       QTest::qWaitFor([&] { return readAll(file).count('\n') >= 2; }, 15000);
                                   ::kill(pid_t(process.processId()), signalNumber);
                               });
        // The timer stops before the lines are read so nothing more is written to the terminal.
        meter.timer.stop();
        QCOMPARE(run.exit, QProcess::NormalExit);
        QCOMPARE(run.status, 0);
        const auto lines = recordedLines(file);
        QVERIFY(lines.size() >= 2);
        // Every line is whole, 73 bytes each, so the signal left no part of a line behind.
        QCOMPARE(readAll(file).size(), lines.size() * 73);
        // The last thing on standard error counts the lines the file holds.
        QVERIFY(run.err.endsWith(
            QStringLiteral("quorvane-cli: stopped, %1 line(s) written\n").arg(lines.size()).toLatin1()));
    }

    void recordFailures_data()
    {
        QTest::addColumn<QString>("port"); // "pty" is the meter's terminal
        QTest::addColumn<QString>("file"); // "%1" is a temporary folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A port that cannot be opened ends with status 2, a file that cannot be written with
        // status 3.
        QTest::newRow("port missing") << "/dev/no-such-tty"
                                      << "%1/run.txt" << 2
                                      << "quorvane-cli: cannot open the port /dev/no-such-tty: "
                                         "/dev/no-such-tty is missing";
        // COM7 is mapped through QUORVANE_COM7 to a missing device, and the message names both the
        // COM name and the device.
        QTest::newRow("COM name of a missing device")
            << "COM7"
            << "%1/run.txt" << 2 << "quorvane-cli: cannot open the port COM7: /dev/no-such-tty is missing";
        QTest::newRow("folder missing") << "pty"
                                        << "%1/gone/run.txt" << 3
                                        << "quorvane-cli: cannot write %1/gone/run.txt: No such file or "
                                           "directory";
        // /dev/full opens but every write fails, so the failure comes during recording, with no
        // line written before it.
        QTest::newRow("disk full") << "pty"
                                   << "/dev/full" << 3
                                   << "quorvane-cli: recording ended: cannot write /dev/full: No space left "
                                      "on device (the 0 line(s) written before are kept)";
    }

    void recordFailures()
    {
        QFETCH(QString, port);
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, message);
        Meter meter;
        QTemporaryDir dir;
        file.replace(QStringLiteral("%1"), dir.path());
        message.replace(QStringLiteral("%1"), dir.path());
        if (port == u"pty")
            port = meter.terminal.slavePath();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for every row; only the COM7 row uses it.
        environment.insert(QStringLiteral("QUORVANE_COM7"), QStringLiteral("/dev/no-such-tty"));
        const Run run = runCli({"record", "--port", port, file}, {}, environment);
        meter.timer.stop();
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.startsWith(message.toLocal8Bit()), run.err.constData());
        // For a port failure no file may have been made.
        if (status == 2)
            QVERIFY(!QFile::exists(file)); // the port is checked before the file is made
    }

    void exportCsv()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.txt"));
        writeFile(good,
                  goodLine + "09:05:08.0,   HOLD,     45.00,    NO COM,   25.3 C,   Normal,Batt Low ,\r\n");
        // The CSV has a header, trims the padding and drops each line's last comma, yet keeps the
        // blank that is part of "Batt Low ".
        const QByteArray csv = "time,unit,range,value,temperature_or_area,function,battery\r\n"
                               "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n"
                               "09:05:08.0,HOLD,45.00,NO COM,25.3 C,Normal,Batt Low \r\n";

        Run run = runCli({"export-csv", good});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, csv);
        QVERIFY(run.err.isEmpty());

        const QString out = dir.filePath(QStringLiteral("out.csv"));
        run = runCli({"export-csv", good, "-o", out});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readAll(out), csv);

        // "-" reads the recording from standard input, which runCli supplies and then closes.
        run = runCli({"export-csv", "-"}, readAll(good));
        QCOMPARE(run.out, csv);
    }

    void exportCsvOfDamagedFile()
    {
        QTemporaryDir dir;
        // A name that looks like a placeholder is said as it stands.
        const QString damaged = dir.filePath(QStringLiteral("damaged %1.txt"));
        // The middle line has only 19 of its 71 characters; the lines around it are still
        // converted.
        writeFile(damaged, goodLine + "09:05:08.0,    m/s,\r\n" + goodLine);
        const Run run = runCli({"export-csv", damaged});
        // Status 4 comes with a skipped line while the good lines are still written.
        QCOMPARE(run.status, 4);
        QCOMPARE(run.out, QByteArray("time,unit,range,value,temperature_or_area,function,battery\r\n"
                                     "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n"
                                     "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n"));
        // The message gives the file name as it stands, the line number after a colon, and the
        // length found.
        QCOMPARE(run.err, "quorvane-cli: " + damaged.toLocal8Bit() +
                              ":2: not a recording line (19 characters instead of 71), skipped\n");
    }

    void exportCsvFailures()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.txt"));
        Run run = runCli({"export-csv", missing});
        QCOMPARE(run.status, 3);
        QVERIFY(
            run.err.startsWith(QStringLiteral("quorvane-cli: cannot read %1: ").arg(missing).toLocal8Bit()));

        const QString good = dir.filePath(QStringLiteral("good.txt"));
        writeFile(good, goodLine);
        const QString out = dir.filePath(QStringLiteral("gone/out.csv"));
        run = runCli({"export-csv", good, "-o", out});
        QCOMPARE(run.status, 3);
        QVERIFY(run.err.startsWith(QStringLiteral("quorvane-cli: cannot write %1: ").arg(out).toLocal8Bit()));
    }

    // A file far larger than any buffer, from standard input and to a file, with
    // a damaged line in the middle and a last line of megabytes without a line end.
    void exportCsvStreamsLargeFiles()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.txt"));
        QByteArray contents;
        constexpr int Lines = 50000;
        for (int i = 0; i < Lines; ++i)
            contents += i == Lines / 2 ? QByteArray("09:05:08.0,    m/s,\r\n") : goodLine;
        contents += QByteArray(3LL * 1024 * 1024, 'x');
        writeFile(big, contents);
        const CsvConversion expected = CsvExport::convert(contents);
        // 50000 lines minus the damaged one leave 49999 rows; the unfinished last line yields
        // none.
        QCOMPARE(expected.rows, Lines - 1);

        const QString out = dir.filePath(QStringLiteral("big.csv"));
        // The output goes to a file while the input comes from standard input, so neither side has
        // the file whole in memory before the program runs.
        const Run run = runCli({"export-csv", "-", "-o", out}, contents);
        QCOMPARE(run.status, 4);
        QCOMPARE(readAll(out), expected.csv);
        QCOMPARE(run.err,
                 QByteArray("quorvane-cli: -:25001: not a recording line (19 characters instead of 71), "
                            "skipped\n"
                            "quorvane-cli: -:50001: not a recording line (3145728 characters instead "
                            "of 71), skipped\n"));
    }

    // Numbers in every file and line the tool writes use a point whatever the
    // locale says, and numbers given to it are read the same way.
    void outputIsTheSameUnderEveryLocale()
    {
        // The German locale is tried in this process only to see whether it exists, and the saved
        // locale is put back at once.
        const QByteArray saved = std::setlocale(LC_ALL, nullptr);
        const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        std::setlocale(LC_ALL, saved.constData());
        if (!german)
            QSKIP("the locale de_DE.UTF-8 is not generated; scripts/install-deps.sh generates it");

        QTemporaryDir dir;
        const QString damaged = dir.filePath(QStringLiteral("damaged.txt"));
        writeFile(damaged, goodLine + "09:05:08.0,    m/s,\r\n" +
                               "09:05:09.0,    CFM,    999900,       700,    012.5,  Instant,Batt O.K.,\r\n");

        // A datalogger image with temperatures (25.3 C) and a recording file of
        // fractional values long enough to be folded into averaged points.
        const QString image = dir.filePath(QStringLiteral("memory.bin"));
        writeFile(image, countingImage(12));
        const QString plotted = dir.filePath(QStringLiteral("plotted.txt"));
        // 3700 lines of values with fractions, i % 997 / 8 - 3.3, enough for the plot to fold them
        // into averaged points.
        writeFile(plotted, plotLines(3700, [](qint64 i) { return plotValue(double(i % 997) / 8.0 - 3.3); }));

        QList<Run> exports, records, conversions, plots;
        QList<QByteArray> recorded, logs, points;
        for (const char *locale : {"C.UTF-8", "de_DE.UTF-8"}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Both LC_ALL and LANG are set, so the program sees one locale whichever variable it
            // reads.
            environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
            environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
            exports << runCli({"export-csv", damaged}, {}, environment);

            const QString name = QLatin1StringView(locale);
            const QString log = dir.filePath(QStringLiteral("log-%1.txt").arg(name));
            // The start time 9:05:03 is 9 * 3600 + 5 * 60 + 3 = 32703 seconds, the same number
            // handed to oracleLogLines below.
            conversions << runCli({"convert-log", "--start-time", "9:05:03", image, log}, {}, environment);
            logs << readAll(log);
            const QString csv = dir.filePath(QStringLiteral("points-%1.csv").arg(name));
            // --y-min -2.5 is a number given on the command line, which must read the same in both
            // locales.
            plots << runCli({"plot", plotted, "-o", dir.filePath(QStringLiteral("plot-%1.png").arg(name)),
                             "--points", csv, "--y-min", "-2.5"},
                            {}, environment);
            points << readAll(csv);

            Meter meter;
            meter.bytes = frameBytes(Status{.flag3 = 0x10, .flag4 = 0x01, .range = 8, .tempArea = 16},
                                     {0, 1, 2, 5, 0, 7, 0, 5});
            const QString file = dir.filePath(QStringLiteral("run-%1.txt").arg(QLatin1StringView(locale)));
            // The sample time "1,5" is cut to 1 in both locales, so the comma is never taken as a
            // decimal point.
            records << runCli({"record", "--port", meter.terminal.slavePath(), "--sample-time", "1,5",
                               "--samples", "2", file},
                              {}, environment);
            // The meter is stopped before the recorded file is read, each locale with a meter of
            // its own.
            meter.timer.stop();
            recorded << readAll(file);
        }
        QCOMPARE(conversions[0].status, 0);
        QCOMPARE(conversions[1].status, 0);
        QCOMPARE(logs[0], oracleLogLines(readAll(image), 9 * 3600 + 5 * 60 + 3));
        QCOMPARE(logs[1], logs[0]);
        QCOMPARE(plots[0].status, 0);
        QCOMPARE(plots[1].status, 0);
        QVERIFY(points[0].contains(".")); // averaged points keep their fractions
        // The averaged points written under the German locale must match those under C byte for
        // byte.
        QCOMPARE(points[1], points[0]);

        QCOMPARE(exports[0].status, 4);
        QCOMPARE(exports[1].out, exports[0].out);
        QCOMPARE(exports[1].err, exports[0].err);
        // The third line, after the damaged one, is exported with its padding trimmed.
        QVERIFY(exports[0].out.contains("09:05:09.0,CFM,999900,700,012.5,Instant,Batt O.K.\r\n"));

        // The recordings differ only in their time stamps, which keep their point.
        const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d"));
        const auto withoutTimes = [&](QByteArray text) {
            // Every time stamp is replaced by the same text, so recordings taken at different
            // moments can be compared.
            return QString::fromLatin1(text).replace(time, QStringLiteral("hh:mm:ss.t"));
        };
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(records[i].status, 0);
            QCOMPARE(recorded[i].count("\r\n"), 2);
            // Two identical lines whose range, value and temperature fields use a point under both
            // locales.
            QCOMPARE(withoutTimes(recorded[i]),
                     QStringLiteral("hh:mm:ss.t,    CFM,     999.9,     070.5,    01.25,"
                                    "  Instant,Batt O.K.,\r\n")
                         .repeated(2));
        }
        // The progress lines on standard error also match once their times are replaced.
        QCOMPARE(withoutTimes(records[1].err), withoutTimes(records[0].err));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
