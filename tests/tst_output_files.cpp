// Every quorvane-cli command that writes a file, against targets that are not a
// plain new file: a device node, a FIFO with a reader, a symbolic link, the
// input itself, a disk that fills (a file-size limit on the child), a missing
// folder. Each case checks the exit status, the message, and what exists
// afterwards: a node is never replaced, the input never overwritten, a failed
// command leaves no new file.

#include "common/OutputFile.h"
#include "logger/LogConverter.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quorvane;

namespace {

const QString cli = QStringLiteral(QUORVANE_CLI);

using Run = ProcessRun;

// Runs quorvane-cli to its end; `fileSizeLimit` (bytes, when above 0) limits
// what the child may write to a file, as a nearly full disk does; `meanwhile`
// gets its standard error so far each time some arrives.
Run runCli(const QStringList &arguments, qint64 fileSizeLimit = 0,
           const std::function<void(const QByteArray &err)> &meanwhile = {})
{
    QProcess process;
    if (fileSizeLimit > 0) {
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    return runToEnd(process, cli, arguments, meanwhile);
}

bool isCharDevice(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool isFifo(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A character device like the machine's /dev/null (1,3) or /dev/full (1,7).
bool makeNode(const QString &path, int minor)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, unsigned(minor))) == 0;
}

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

const QByteArray recordingLine =
    "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n";

} // namespace

class TestOutputFiles : public QObject {
    Q_OBJECT

private slots:
    void targets_data()
    {
        QTest::addColumn<QString>("command"); // export-csv, plot, points, raw, convert-log
        QTest::addColumn<QString>("target");  // null, full, fifo, link, input, filled, missing
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says"); // part of the last message, or empty for none

        for (const char *command : {"export-csv", "plot", "points", "raw", "convert-log"}) {
            const auto row = [&](const char *target, int status, const QString &says) {
                QTest::addRow("%s to %s", command, target)
                    << QString::fromLatin1(command) << QString::fromLatin1(target) << status << says;
            };
            row("null", 0, {});
            row("full", 3, QStringLiteral("No space left on device"));
            row("fifo", 0, {});
            row("link", 0, {});
            row("input", 1,
                QString::fromLatin1(command) == u"raw" ? QStringLiteral("must be different files")
                                                       : QStringLiteral(" is the "));
            row("filled", 3, QStringLiteral("File too large"));
            row("missing", 3, QStringLiteral("No such file or directory"));
        }
    }

    void targets()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, says);

        QTemporaryDir dir;
        const QString suffix = command == u"plot" ? QStringLiteral(".png") : QStringLiteral(".out");
        const QString in = dir.filePath(QStringLiteral("run.txt"));
        writeFile(in, plotLines(3000, [](qint64 i) { return plotValue(double(i % 100)); }));
        const QString image = dir.filePath(QStringLiteral("memory.bin"));
        writeFile(image, countingImage(12));
        // The input of the command, which the "input" target names.
        const QString input = command == u"convert-log" ? image : in;

        QString path = dir.filePath(QStringLiteral("target") + suffix);
        QByteArray before = "an earlier file\n";
        QProcess reader;
        if (target == u"null" || target == u"full") {
            if (!makeNode(path, target == u"null" ? 3 : 7))
                QSKIP("mknod needs root (CAP_MKNOD); the device cases run in CI, as root");
        } else if (target == u"fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
            reader.setStandardOutputFile(dir.filePath(QStringLiteral("from-fifo")));
            reader.start(QStringLiteral("cat"), {path});
            QVERIFY(reader.waitForStarted());
        } else if (target == u"link") {
            const QString real = dir.filePath(QStringLiteral("real") + suffix);
            writeFile(real, before);
            QVERIFY(QFile::link(QStringLiteral("real") + suffix, path));
        } else if (target == u"input") {
            if (command == u"raw") {
                // download's input is the port; its other output is the log.
                path = dir.filePath(QStringLiteral("log-link.txt"));
                writeFile(dir.filePath(QStringLiteral("log.txt")), recordingLine);
                QVERIFY(QFile::link(QStringLiteral("log.txt"), path));
            } else {
                // By another name: the same file through a link.
                path = dir.filePath(QStringLiteral("input-link") + suffix);
                QVERIFY(QFile::link(QFileInfo(input).fileName(), path));
            }
        } else if (target == u"missing") {
            path = dir.filePath(QStringLiteral("gone/target") + suffix);
        }
        const QByteArray inputBefore = readAll(input);
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        const QString pointsImage = dir.filePath(QStringLiteral("chart.png"));
        const QStringList filesBefore = listing(dir.path());

        Run run;
        // Too small for any output but the image beside the points.
        const qint64 limit = target == u"filled" ? 500 : 0;
        if (command == u"export-csv") {
            run = runCli({"export-csv", in, "-o", path}, limit);
        } else if (command == u"plot") {
            run = runCli({"plot", in, "-o", path}, limit);
        } else if (command == u"points") {
            // The image is small enough for the limit; the points are not.
            run = runCli({"plot", in, "-o", pointsImage, "--size", "100x100", "--points", path},
                         target == u"filled" ? 20000 : 0);
        } else if (command == u"convert-log") {
            run = runCli({"convert-log", "--append", image, path}, limit);
        } else {
            PseudoTerminal meter;
            QVERIFY(meter.isOpen());
            bool sent = false;
            run = runCli(
                {"download", "--port", meter.slavePath(), "--wait", "5", "--append", "--raw", path, log},
                limit, [&](const QByteArray &err) {
                    if (!sent && err.contains("waiting")) {
                        sent = true;
                        meter.write(countingImage(12));
                    }
                });
        }
        if (reader.state() != QProcess::NotRunning)
            QVERIFY(reader.waitForFinished(10000));

        QVERIFY2(run.status == status, run.err.constData());
        const QByteArray lastLine = run.err.trimmed().split('\n').last();
        if (status != 0) {
            QVERIFY2(lastLine.startsWith("quorvane-cli: "), run.err.constData());
            QVERIFY2(lastLine.contains(says.toLocal8Bit()), run.err.constData());
        }
        QCOMPARE(readAll(input), inputBefore); // never overwritten

        if (target == u"null" || target == u"full") {
            QVERIFY(isCharDevice(path)); // written into, not replaced
        } else if (target == u"fifo") {
            QVERIFY(isFifo(path));
            const QByteArray got = readAll(dir.filePath(QStringLiteral("from-fifo")));
            QVERIFY2(!got.isEmpty(), "the FIFO's reader got nothing");
            if (command == u"export-csv")
                QVERIFY(got.startsWith("time,unit,range,value"));
            if (command == u"convert-log")
                QCOMPARE(got, convertLoggerImage(countingImage(12), QString()).lines);
        } else if (target == u"link") {
            QVERIFY(QFileInfo(path).isSymLink()); // the link stays, its target is written
            const QByteArray written = readAll(dir.filePath(QStringLiteral("real") + suffix));
            QVERIFY(written != before && !written.isEmpty());
            if (command == u"convert-log")
                QVERIFY(written.startsWith(before)); // appended to
        } else if (target == u"filled" || target == u"missing") {
            // Nothing new is left: no half file, no file written beside, no image
            // without its points.
            QVERIFY(!QFileInfo::exists(path));
            QStringList after = listing(dir.path());
            if (command == u"raw")
                after.removeAll(QStringLiteral("log.txt")); // the records themselves arrived whole
            QCOMPARE(after, filesBefore);
        }
    }

    // A failed conversion into a log that did not exist leaves none; into one
    // that did, the log keeps what it had and the whole records written.
    void failedConversionLeavesNoNewLog()
    {
        QTemporaryDir dir;
        const QString image = dir.filePath(QStringLiteral("memory.bin"));
        writeFile(image, countingImage(40));
        const QString log = dir.filePath(QStringLiteral("log.txt"));
        Run run = runCli({"convert-log", "--append", image, log}, 200);
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains("File too large"), run.err.constData());
        QVERIFY(!QFileInfo::exists(log));

        writeFile(log, recordingLine);
        run = runCli({"convert-log", "--append", image, log}, 200);
        QCOMPARE(run.status, 3);
        QVERIFY(readAll(log).startsWith(recordingLine));
        QCOMPARE(readAll(log).size() % recordingLine.size(), 0); // whole lines only
    }

    // Names as typed: a control character in a file name is shown escaped.
    void fileNamesAreShownEscaped()
    {
        QTemporaryDir dir;
        const QString odd = dir.filePath(QStringLiteral("bad\nname\x1b[2J.txt"));
        const Run run = runCli({"export-csv", odd});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.contains("bad\\nname\\e[2J.txt"), run.err.constData());
        QCOMPARE(OutputFile::shown(QStringLiteral("a\\b\tc\x01")), QStringLiteral("a\\\\b\\tc\\x01"));
    }

    // The output file in the program: a regular file written beside and renamed
    // (its permissions kept), a dangling link's target created.
    void regularFilesAreReplacedWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        writeFile(path, "old");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        {
            OutputFile out(path);
            QVERIFY(out.open());
            QVERIFY(!out.writesInPlace());
            QVERIFY(out.write("new contents"));
            QCOMPARE(readAll(path), QByteArray("old")); // untouched until the commit
            QVERIFY(out.commit());
        }
        QCOMPARE(readAll(path), QByteArray("new contents"));
        const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(path) & modeBits,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        {
            OutputFile cancelled(path);
            QVERIFY(cancelled.open());
            QVERIFY(cancelled.write("lost"));
        } // never committed
        QCOMPARE(readAll(path), QByteArray("new contents"));
        QCOMPARE(listing(dir.path()), QStringList{QStringLiteral("out.csv")});

        const QString dangling = dir.filePath(QStringLiteral("dangling.csv"));
        QVERIFY(QFile::link(QStringLiteral("made.csv"), dangling));
        OutputFile viaLink(dangling);
        QVERIFY(viaLink.open() && viaLink.write("x") && viaLink.commit());
        QVERIFY(QFileInfo(dangling).isSymLink());
        QCOMPARE(readAll(dir.filePath(QStringLiteral("made.csv"))), QByteArray("x"));
    }

    // --port with a bare name: one in the current folder first, then /dev.
    void portNamesAsTyped()
    {
        PseudoTerminal meter;
        QVERIFY(meter.isOpen());
        QTemporaryDir dir;
        QVERIFY(QFile::link(meter.slavePath(), dir.filePath(QStringLiteral("meterlink"))));
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(cli, {"download", "--port", "meterlink", "--wait", "0.2", "--quiet", "log.txt"});
        QVERIFY(process.waitForFinished(30000));
        // The port opened: the download waited and found nothing.
        QCOMPARE(process.exitCode(), 5);
        QVERIFY2(process.readAllStandardError().contains("no data received"), "the port did not open");

        process.setWorkingDirectory(QDir::rootPath());
        process.start(cli, {"download", "--port", "meterlink-nowhere", "--quiet", "log.txt"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("/dev/meterlink-nowhere"));
    }
};

QTEST_GUILESS_MAIN(TestOutputFiles)
#include "tst_output_files.moc"
