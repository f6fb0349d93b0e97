// What quorvane-cli writes, run as the real program: output that cannot be
// written (a full disk as standard output or as the output file) is reported
// with exit status 3 for every command that writes; a reader that went away
// ends the output quietly; every CSV field holding the delimiter is quoted; and
// file names in bytes that are not UTF-8 open the very file the user named.

#include "common/FileName.h"
#include "common/OutputFile.h"
#include "recording/CsvExport.h"
#include "recording/FileLines.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSeed.h"

#include <QBuffer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvane;

namespace {

const QString cli = QStringLiteral(QUORVANE_CLI);
const QByteArray diskFull = "No space left on device";

const QByteArray recording = "09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,   Normal,Batt O.K.,\r\n"
                             "09:05:08.0,    m/s,     45.00,    -01.50,   25.3 C,   Normal,Batt O.K.,\r\n";
const QByteArray recordingCsv = "time,unit,range,value,temperature_or_area,function,battery\r\n"
                                "09:05:07.0,m/s,45.00,01.23,25.3 C,Normal,Batt O.K.\r\n"
                                "09:05:08.0,m/s,45.00,-01.50,25.3 C,Normal,Batt O.K.\r\n";

using Run = ProcessRun;

// Runs `program` to its end with standard output going to `stdoutFile`; when
// standard error first says `cue`, `onCue` runs (a meter sends its image).
Run runToEnd(const QString &program, const QStringList &arguments, const QString &stdoutFile,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
             const QByteArray &cue = {}, const std::function<void()> &onCue = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(stdoutFile);
    bool cued = false;
    return quorvane::runToEnd(process, program, arguments, [&](const QByteArray &err) {
        if (!cued && !cue.isEmpty() && err.contains(cue)) {
            cued = true;
            onCue();
        }
    });
}

// A name's bytes in the folder, as the system has them.
QByteArray rawPath(const QTemporaryDir &dir, const QByteArray &name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

bool writeRaw(const QByteArray &path, const QByteArray &contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    return ::close(fd) == 0 && written;
}

QByteArray readRaw(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    QByteArray contents;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, qsizetype(n));
    ::close(fd);
    return contents;
}

// The names in a folder as the system has them (QDir leaves out names that are not UTF-8).
QList<QByteArray> rawEntries(const QTemporaryDir &dir)
{
    QList<QByteArray> names;
    if (DIR *folder = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent *entry = ::readdir(folder))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The rows of a CSV text as RFC 4180 reads it with `delimiter`; a row with a
// stray quote comes out as the single field "<bad quoting>".
QList<QList<QByteArray>> parsedCsv(const QByteArray &csv, char delimiter)
{
    QList<QList<QByteArray>> rows;
    for (QByteArray line : csv.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.endsWith('\r'))
            return {{"<line without CR LF>"}};
        line.chop(1);
        QList<QByteArray> fields{QByteArray()};
        bool quoted = false, wasQuoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    fields.last() += line[++i];
                else if (c == '"')
                    quoted = false;
                else
                    fields.last() += c;
            } else if (c == delimiter) {
                fields.append(QByteArray());
                wasQuoted = false;
            } else if (c == '"' && fields.last().isEmpty() && !wasQuoted) {
                quoted = wasQuoted = true;
            } else if (c == '"' || wasQuoted) {
                return {{"<bad quoting>"}};
            } else {
                fields.last() += c;
            }
        }
        rows.append(quoted ? QList<QByteArray>{"<bad quoting>"} : fields);
    }
    return rows;
}

} // namespace

class TestCliOutput : public QObject {
    Q_OBJECT

private slots:
    // Every command that writes to standard output, and every output file
    // option, first to a file (the command works) and then to /dev/full: exit
    // status 3 and the reason. In the arguments, OUT is the output file, LOG a
    // fresh log file, PORT a meter that sends a datalogger image.
    void writeFailuresAreReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("outputName"); // of OUT; empty: standard output is the output
        const QString toStdout;
        QTest::newRow("--help") << QStringList{"--help"} << toStdout;
        QTest::newRow("--version") << QStringList{"--version"} << toStdout;
        QTest::newRow("help COMMAND") << QStringList{"help", "stats"} << toStdout;
        QTest::newRow("COMMAND --help") << QStringList{"export-csv", "--help"} << toStdout;
        QTest::newRow("stats") << QStringList{"stats", "REC"} << toStdout;
        QTest::newRow("stats json") << QStringList{"stats", "REC", "--format", "json"} << toStdout;
        QTest::newRow("stats csv") << QStringList{"stats", "REC", "--format", "csv"} << toStdout;
        QTest::newRow("traverse-plan") << QStringList{"traverse-plan", "--round", "300"} << toStdout;
        QTest::newRow("traverse-plan csv")
            << QStringList{"traverse-plan", "--rect", "600x400", "--format", "csv"} << toStdout;
        QTest::newRow("traverse-plan json")
            << QStringList{"traverse-plan", "--round", "300", "--format", "json"} << toStdout;
        QTest::newRow("export-csv") << QStringList{"export-csv", "REC"} << toStdout;
        QTest::newRow("export-csv -o -") << QStringList{"export-csv", "REC", "-o", "-"} << toStdout;
        // Far more than any buffer: the command meets the failure while it runs.
        QTest::newRow("export-csv, large") << QStringList{"export-csv", "BIG"} << toStdout;
        QTest::newRow("convert-log") << QStringList{"convert-log", "IMAGE", "LOG"} << toStdout;
        QTest::newRow("download") << QStringList{"download", "--port", "PORT", "LOG"} << toStdout;

        QTest::newRow("export-csv -o") << QStringList{"export-csv", "REC", "-o", "OUT"} << "out.csv";
        QTest::newRow("plot --points")
            << QStringList{"plot", "REC", "-o", "PNG", "--points", "OUT"} << "points.csv";
        QTest::newRow("report -o") << QStringList{"report", "REC", "-o", "OUT"} << "report.pdf";
        QTest::newRow("convert-log LOGFILE") << QStringList{"convert-log", "IMAGE", "OUT"} << "log.txt";
        QTest::newRow("download --raw")
            << QStringList{"download", "--port", "PORT", "--raw", "OUT", "LOG"} << "raw.bin";
    }
    void writeFailuresAreReported()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outputName);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("rec.txt")), recording);
        writeFile(dir.filePath(QStringLiteral("big.txt")), recording.repeated(20000));
        const QByteArray image = countingImage(12);
        writeFile(dir.filePath(QStringLiteral("image.bin")), image);
        PseudoTerminal meter;
        QVERIFY(meter.isOpen());

        for (const bool full : {false, true}) {
            const QString stdoutFile = full && outputName.isEmpty() ? QStringLiteral("/dev/full")
                                                                    : dir.filePath(QStringLiteral("stdout"));
            const QString out = full ? QStringLiteral("/dev/full") : dir.filePath(outputName);
            const QString written = outputName.isEmpty() ? stdoutFile : out;
            QStringList given;
            for (const QString &a : arguments)
                given << (a == u"REC"     ? dir.filePath(QStringLiteral("rec.txt"))
                          : a == u"BIG"   ? dir.filePath(QStringLiteral("big.txt"))
                          : a == u"IMAGE" ? dir.filePath(QStringLiteral("image.bin"))
                          : a == u"LOG"   ? dir.filePath(QStringLiteral("log-%1.txt").arg(full))
                          : a == u"PNG"   ? dir.filePath(QStringLiteral("plot.png"))
                          : a == u"PORT"  ? meter.slavePath()
                          : a == u"OUT"   ? out
                                          : a);
            const Run run = runToEnd(cli, given, stdoutFile, QProcessEnvironment::systemEnvironment(),
                                     "waiting", [&] { meter.write(image); });
            if (!full) {
                QVERIFY2(run.status == 0, run.err.constData());
                QVERIFY2(QFileInfo(written).size() > 0, qPrintable(written));
                continue;
            }
            QVERIFY2(run.status == 3, run.err.constData());
            const QByteArray said = run.err.trimmed().split('\n').last();
            if (outputName.isEmpty())
                QCOMPARE(said, "quorvane-cli: cannot write standard output: " + diskFull);
            else
                QVERIFY2(said.startsWith("quorvane-cli: cannot write /dev/full: " + diskFull),
                         said.constData());
            QCOMPARE(run.err.count(diskFull), 1); // said once
        }
    }

    // quorvane-cli ... | head: the rest of the output is not wanted, which is no failure.
    void aReaderThatWentAwayEndsOutputQuietly()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.txt"));
        writeFile(big, recording.repeated(100000));
        QProcess process;
        process.start(cli, {QStringLiteral("export-csv"), big});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForReadyRead());
        QVERIFY(process.readAllStandardOutput().startsWith("time,unit,"));
        process.closeReadChannel(QProcess::StandardOutput);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
    }

    // Whatever the delimiter, each field comes back as it was: the header's
    // names and the date-time (which holds - and :) as much as the fields.
    void everyFieldHoldingTheDelimiterIsQuoted()
    {
        QList<char> delimiters{'\t'};
        for (char c = 0x21; c < 0x7f; ++c)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '"' && c != '.')
                delimiters << c;
        for (const bool decimalComma : {false, true}) {
            const auto number = [&](QByteArray text) { return decimalComma ? text.replace('.', ',') : text; };
            const QList<QList<QByteArray>> expected{
                {"datetime", "time", "unit", "range", "value", "temperature_or_area", "function", "battery"},
                {"2026-03-14T09:05:07.0", "09:05:07.0", "m/s", number("45.00"), number("01.23"),
                 number("25.3 C"), "Normal", "Batt O.K."},
                {"2026-03-14T09:05:08.0", "09:05:08.0", "m/s", number("45.00"), number("-01.50"),
                 number("25.3 C"), "Normal", "Batt O.K."}};
            for (const char delimiter : delimiters) {
                CsvOptions options;
                options.date = QDate(2026, 3, 14);
                options.delimiter = delimiter;
                options.decimalComma = decimalComma;
                QBuffer input, output;
                input.setData(recording);
                QVERIFY(input.open(QIODevice::ReadOnly));
                QVERIFY(output.open(QIODevice::WriteOnly));
                const CsvStreamResult result = CsvExport::stream(input, output, {}, options);
                QCOMPARE(result.rows, 2);
                const auto rows = parsedCsv(output.data(), delimiter);
                QVERIFY2(rows == expected, qPrintable(QStringLiteral("delimiter '%1', decimal comma %2:\n%3")
                                                          .arg(QLatin1Char(delimiter))
                                                          .arg(decimalComma)
                                                          .arg(QString::fromLatin1(output.data()))));
            }
        }
    }

    // Any bytes make a name that comes back as the same bytes; UTF-8 is read
    // as UTF-8, and a message shows each other byte as \xNN.
    void fileNamesKeepTheirBytes()
    {
        const QByteArray latin1 = "caf\xe9 \xff.txt";
        QCOMPARE(FileName::encoded(FileName::decoded(latin1)), latin1);
        QCOMPARE(OutputFile::shown(FileName::decoded(latin1)), QStringLiteral("caf\\xe9 \\xff.txt"));
        // A character beyond 16 bits whose second half looks like a kept byte (U+10080).
        const QByteArray wide = "\xf0\x90\x82\x80.txt";
        QCOMPARE(FileName::decoded(wide), QString::fromUtf8(wide));
        QCOMPARE(OutputFile::shown(FileName::decoded(wide)), QString::fromUtf8(wide));
        QCOMPARE(FileName::encoded(FileName::decoded(wide)), wide);
        // An encoded surrogate, an overlong slash and a cut sequence are no UTF-8.
        for (const QByteArray &bad :
             {QByteArray("\xed\xb2\x80"), QByteArray("\xc0\xaf"), QByteArray("a\xe2\x82")}) {
            QCOMPARE(FileName::encoded(FileName::decoded(bad)), bad);
            QVERIFY(!OutputFile::shown(FileName::decoded(bad)).contains(QChar(0xfffd)));
        }

        // A byte order mark is part of a name, at its start or after a kept byte.
        for (const QByteArray &marked :
             {QByteArray("\xef\xbb\xbfrun.txt"), QByteArray("\xe0\x9a\xef\xbb\xbf")})
            QCOMPARE(FileName::encoded(FileName::decoded(marked)), marked);

        QRandomGenerator random(testSeed("random names"));
        for (int i = 0; i < 20000; ++i) {
            QByteArray name(random.bounded(1, 12), Qt::Uninitialized);
            for (char &c : name) // bytes of every kind, with UTF-8's lead and follow bytes often
                c = char(random.bounded(4) == 0 ? random.bounded(256) : 0x80 + random.bounded(0x80));
            const QString decoded = FileName::decoded(name);
            QCOMPARE(FileName::encoded(decoded), name);
            if (QString::fromUtf8(name).toUtf8() == name) // valid UTF-8 reads as such
                QCOMPARE(decoded, QString::fromUtf8(name));
        }
    }

    // Under a UTF-8 locale, names in Latin-1 bytes given to the real program,
    // through a shell so that the bytes reach it as they are.
    void commandsOpenNamesInLatin1()
    {
        QTemporaryDir dir;
        // QTemporaryDir cannot remove what it cannot name.
        const auto cleanup = qScopeGuard([&] {
            for (const QByteArray &name : rawEntries(dir))
                ::unlink(rawPath(dir, name).constData());
        });
        QVERIFY(writeRaw(rawPath(dir, "caf\xe9.txt"), recording));
        QVERIFY(writeRaw(rawPath(dir, "m\xe9moire.bin"), countingImage(3)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        const QString stdoutFile = dir.filePath(QStringLiteral("stdout"));
        // $1 is the program; printf makes the bytes (\351 is e acute in Latin-1).
        const auto run = [&](const char *command) {
            return runToEnd(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"),
                             QStringLiteral("cd \"$2\" && %1").arg(QLatin1StringView(command)),
                             QStringLiteral("sh"), cli, dir.path()},
                            stdoutFile, environment);
        };

        Run r = run("\"$1\" stats \"$(printf 'caf\\351.txt')\"");
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(readAll(stdoutFile).contains("records:          1 to 2 of 2"));

        r = run("\"$1\" export-csv \"$(printf 'caf\\351.txt')\"");
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(readAll(stdoutFile), recordingCsv);

        r = run("\"$1\" export-csv \"$(printf 'caf\\351.txt')\" -o \"$(printf 'out\\351.csv')\"");
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(readRaw(rawPath(dir, "out\xe9.csv")), recordingCsv);

        r = run("\"$1\" convert-log \"$(printf 'm\\351moire.bin')\" \"$(printf 'log\\351.txt')\"");
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(readRaw(rawPath(dir, "log\xe9.txt")).count("\r\n"), 3);
        // The log that is there now is one the command must not add to unasked.
        r = run("\"$1\" convert-log \"$(printf 'm\\351moire.bin')\" \"$(printf 'log\\351.txt')\"");
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.trimmed(),
                 "quorvane-cli: log\\xe9.txt exists; give --append to add the records to it");

        // Only the files named were made, none with a name changed on the way.
        QCOMPARE(rawEntries(dir), (QList<QByteArray>{"caf\xe9.txt", "log\xe9.txt", "m\xe9moire.bin",
                                                     "out\xe9.csv", "stdout"}));

        // A missing one is said with the byte shown.
        for (const char *command : {"stats", "export-csv"}) {
            r = run(qPrintable(
                QStringLiteral("\"$1\" %1 \"$(printf 'miss\\351.txt')\"").arg(QLatin1StringView(command))));
            QCOMPARE(r.status, 3);
            QCOMPARE(r.err,
                     QByteArray("quorvane-cli: cannot read miss\\xe9.txt: No such file or directory\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_cli_output.moc"
