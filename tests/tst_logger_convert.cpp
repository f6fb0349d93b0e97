// The datalogger image into log file lines: header values and their texts, the
// record clock, the record decoding (reversal, hold rule), image sizes, and the
// log file writer with its failures.

#include "logger/LogConverter.h"
#include "logger/LogFile.h"
#include "sim/LoggerImage.h"
#include "sim/Scenario.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LoggerImages.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace quorvane;

namespace {

QByteArray logLine(const char *time,
                   const char *rest = "    m/s,     45.00,     01.23,   25.3 C,   Normal, Batt O.K.")
{
    // Each expected line ends in CR LF, so a split on '\n' leaves the CR on every piece. The
    // default rest is the line expected for a record with a default status whose eight digits are
    // 0,2,5,3,0,1,2,3.
    return QByteArray(time) + ',' + rest + "\r\n";
}

} // namespace

class LoggerConvertTest : public QObject {
    Q_OBJECT
private slots:
    // Records start at address 768 and take 16 bytes each, so the last-record text is (address −
    // 768) / 16. For example, 792 gives 24 / 16 = 1.5, and 65535 gives 64767 / 16 = 4047.9375. Any
    // address below 768, including 0, reads as "?".
    void headerTexts_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("lastRecord");
        QTest::newRow("767: before the first record") << 767 << "?";
        QTest::newRow("0") << 0 << "?";
        QTest::newRow("768: empty memory") << 768 << "0";
        QTest::newRow("784: one record") << 784 << "1";
        QTest::newRow("792: half a record") << 792 << "1.5";
        QTest::newRow("800: two records") << 800 << "2";
        QTest::newRow("65535: the top of the address space") << 65535 << "4047.9375";
    }
    void headerTexts()
    {
        QFETCH(int, address);
        QFETCH(QString, lastRecord);
        TestHeader h;
        // The header stores data1 low byte first, 0xB7 then 0x2C. It decodes to 0x2CB7, which is
        // 44 × 256 + 183 = 11447.
        h.data1 = 0xB7 + 256 * 0x2C; // low byte first
        h.data2 = 255;
        h.data3 = 0;
        h.interval = 17;
        h.lastAddress = address;
        const QByteArray header = loggerHeader(h, 0);
        const LoggerHeader decoded = DecodeLoggerHeader(header);
        QCOMPARE(decoded.data1, 0x2CB7);
        QCOMPARE(decoded.lastRecordAddress, address);
        // The namespace is spelled out because the slot named headerTexts hides the free function
        // of the same name inside the class.
        const LoggerHeaderTexts t = quorvane::headerTexts(decoded);
        QCOMPARE(t.data1, QStringLiteral("11447"));
        QCOMPARE(t.data2, QStringLiteral("255"));
        QCOMPARE(t.data3, QStringLiteral("0"));
        QCOMPARE(t.sampling, QStringLiteral("17"));
        QCOMPARE(t.lastRecord, lastRecord);
    }

    void shortHeaderReadsZeros()
    {
        // Only three bytes are given. data1 comes from the first two bytes, low byte first
        // (0x0201), and data2 from the third. Every field past the end decodes as 0, so the
        // last-record address 0 shows as "?".
        const LoggerHeader h = DecodeLoggerHeader(QByteArray("\x01\x02\x03", 3));
        QCOMPARE(h.data1, 0x0201);
        QCOMPARE(h.data2, 3);
        QCOMPARE(h.samplingSeconds, 0);
        QCOMPARE(quorvane::headerTexts(h).lastRecord, QStringLiteral("?"));
    }

    // Each NextRecordTime adds the interval before it formats, so the first time is start +
    // interval. For example, 08:59:30 + 255 s = 09:03:45. An empty box or a part that is out of
    // range or unreadable counts as 0. In "+5:-1:3" only the 3 is read: 00:00:03 + 2 = 00:00:05.
    void recordClock_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QStringList>("times");
        QTest::newRow("20:06:00 + 5 s")
            << "20:06:00" << 5 << QStringList{"20:06:05.0", "20:06:10.0", "20:06:15.0"};
        QTest::newRow("wraps at midnight") << "23:59:58" << 5 << QStringList{"00:00:03.0", "00:00:08.0"};
        QTest::newRow("over a minute and an hour")
            << "08:59:30" << 255 << QStringList{"09:03:45.0", "09:08:00.0", "09:12:15.0"};
        QTest::newRow("empty box starts at midnight") << "" << 5 << QStringList{"00:00:05.0", "00:00:10.0"};
        QTest::newRow("interval 0 keeps the start")
            << "12:34:56" << 0 << QStringList{"12:34:56.0", "12:34:56.0"};
        QTest::newRow("single digits") << "8:5:3" << 1 << QStringList{"08:05:04.0"};
        QTest::newRow("no seconds") << "20:06" << 5 << QStringList{"20:06:05.0"};
        QTest::newRow("unreadable minute counts as 0") << "20:xx:05" << 5 << QStringList{"20:00:10.0"};
        QTest::newRow("hour out of range counts as 0") << "25:10:00" << 5 << QStringList{"00:10:05.0"};
        QTest::newRow("seconds out of range count as 0") << "10:10:75" << 5 << QStringList{"10:10:05.0"};
        QTest::newRow("blanks around the parts") << " 7 : 08 : 09 " << 1 << QStringList{"07:08:10.0"};
        QTest::newRow("words") << "noon" << 60 << QStringList{"00:01:00.0"};
        QTest::newRow("signs are no digits") << "+5:-1:3" << 2 << QStringList{"00:00:05.0"};
    }
    void recordClock()
    {
        QFETCH(QString, start);
        QFETCH(int, interval);
        QFETCH(QStringList, times);
        RecordClock clock;
        clock.SamplingSeconds = float(interval);
        // The start text is read once here. Each call in the loop then moves the clock on by the
        // interval.
        clock.start(start);
        for (const QString &expected : times)
            QCOMPARE(clock.NextRecordTime(), expected);
    }

    // An image is a 768-byte header followed by whole records. Bytes after the last whole record
    // are ignored whatever their value, whether 0x0D or 0x01. One byte short of a record therefore
    // gives no record.
    void imageSizes_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<int>("records");
        QTest::newRow("exactly 768 bytes: no record") << countingImage(0).left(768) << 0;
        QTest::newRow("header only") << countingImage(0) << 0;
        QTest::newRow("a record short of one byte") << countingImage(1).chopped(1) << 0;
        QTest::newRow("25 records and 7 trailing bytes") << countingImage(25, 5, QByteArray(7, '\x0D')) << 25;
        QTest::newRow("25 records and 15 trailing bytes")
            << countingImage(25, 5, QByteArray(15, '\x01')) << 25;
    }
    void imageSizes()
    {
        QFETCH(QByteArray, image);
        QFETCH(int, records);
        // Start 20:06:00 with an interval of 5 s puts the first line at 20:06:05 and the 25th at
        // 20:06:00 + 125 s = 20:08:05. The value field counts the record, from 00.01 to 00.25.
        const LogConversion c = convertLoggerImage(image, QStringLiteral("20:06:00"));
        QCOMPARE(c.records, records);
        // Every line has the same length, so the converted text is exactly records × LineBytes.
        // recordCount, working from the image size alone, must agree with the count.
        QCOMPARE(c.lines.size(), qsizetype(records) * LogFile::LineBytes);
        QCOMPARE(LoggerLayout::recordCount(image.size()), records);
        if (records > 0) {
            QCOMPARE(c.lines.left(LogFile::LineBytes),
                     logLine("20:06:05.0", "    m/s,     45.00,     00.01,   25.3 C,   Normal, Batt O.K."));
            QCOMPARE(c.lines.right(LogFile::LineBytes),
                     logLine("20:08:05.0", "    m/s,     45.00,     00.25,   25.3 C,   Normal, Batt O.K."));
        }
    }

    // Every line has the seven fields at their places, the battery right-aligned
    // at the end without a comma.
    void recordsOfEveryKind()
    {
        Status held;
        // flag3 0x01 is the status bit that the expected line shows as HOLD.
        held.flag3 = 0x01;
        Status flowCfm;
        flowCfm.flag3 = 0x10;
        flowCfm.flag4 = 0x01 | 0x08 | 0x40; // imperial, battery low, 2/3Vmax
        flowCfm.range = 1;
        flowCfm.tempArea = 32;
        Status overload;
        overload.flag1 = 0x10;
        overload.unit = 3;
        overload.flag3 = 0x04 | 0x20; // maximum, Fahrenheit
        overload.tempArea = 16;
        Status tempOver;
        tempOver.flag1 = 0x40;
        tempOver.flag4 = 0x10;
        tempOver.unit = 1;
        tempOver.range = 4;
        // In the expected lines below, the first four digits of a record feed the temperature
        // field and the last four feed the value field. For example, 7,7,1,2 becomes 77.12 F, and
        // 1,2,3,4 becomes 1234.
        const QByteArray image = loggerImage(TestHeader{}, {{Status{}, {0, 2, 5, 3, 0, 1, 2, 3}},
                                                            {flowCfm, {0, 1, 2, 5, 0, 0, 0, 7}},
                                                            {held, {0, 2, 4, 0, 9, 8, 7, 6}},
                                                            {overload, {7, 7, 1, 2, 0, 0, 0, 0}},
                                                            {tempOver, {0, 0, 0, 0, 1, 2, 3, 4}}});
        const LogConversion c = convertLoggerImage(image, QStringLiteral("09:05:02"));
        QCOMPARE(c.records, 5);
        // Five CR LF lines split into six pieces, the last one empty after the final newline.
        const QList<QByteArray> lines = c.lines.split('\n');
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0] + '\n', logLine("09:05:07.0"));
        QCOMPARE(lines[1] + '\n',
                 logLine("09:05:12.0", "    CFM,    999900,       700,    0.125,  2/3Vmax, Batt Low "));
        // Held: "HOLD", and range, function and battery of the record before;
        // value and temperature decoded from this record's own bytes.
        QCOMPARE(lines[2] + '\n',
                 logLine("09:05:17.0", "   HOLD,    999900,     98.76,   24.0 C,  2/3Vmax, Batt Low "));
        QCOMPARE(lines[3] + '\n',
                 logLine("09:05:22.0", "  km/hr,     140.0,        OL,  77.12 F,      Max, Batt O.K."));
        QCOMPARE(lines[4] + '\n',
                 logLine("09:05:27.0", " ft/min,      8800,      1234,     OL C,   Normal, Batt O.K."));
        // 72 bytes per piece includes the CR that the split left in place.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(lines[i].size(), 72);
    }

    // The same image always gives the same lines: nothing carries over from an
    // earlier conversion (a held first record has nothing before it).
    void eachConversionStartsAfresh()
    {
        Status held;
        held.flag3 = 0x01;
        const QByteArray image = loggerImage(TestHeader{}, {{held, {0, 2, 5, 3, 0, 1, 2, 3}}});
        const QByteArray other = countingImage(3);
        // A held first record has no record before it, so range, function and battery stay blank.
        // Converting another image in between must not fill them. The time is 5 s after midnight
        // because the start text is empty.
        const QByteArray first = convertLoggerImage(image, {}).lines;
        convertLoggerImage(other, {});
        QCOMPARE(convertLoggerImage(image, {}).lines, first);
        QCOMPARE(first,
                 logLine("00:00:05.0", "   HOLD,          ,     01.23,   25.3 C,         ,          "));
    }

    // A full memory of every kind of record, against a conversion worked out on its own.
    void fullMemoryOfEveryKind_data()
    {
        // The seed picks the mixed scenario's records. The interval checks the clock at both the
        // largest and the smallest sampling.
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("interval");
        QTest::newRow("255 s") << 3 << 255;
        QTest::newRow("1 s") << 4 << 1;
    }
    void fullMemoryOfEveryKind()
    {
        QFETCH(int, seed);
        QFETCH(int, interval);
        const QByteArray image = sim::encodeLoggerImage(sim::Scenario::loggerImage(
            sim::Scenario::Kind::Mixed, quint32(seed), interval, sim::LoggerImage::MaxRecords));
        const LogConversion c = convertLoggerImage(image, QStringLiteral("13:14:15"));
        QCOMPARE(c.records, sim::LoggerImage::MaxRecords);
        // The oracle takes the start in seconds: 13 × 3600 + 14 × 60 + 15 = 47655.
        QCOMPARE(c.lines, oracleLogLines(image, 13 * 3600 + 14 * 60 + 15));
    }

    void convertingBlinksEvery50Records()
    {
        QStringList shown;
        // For 160 records the callback gets four texts, alternating blank and "Converting".
        convertLoggerImage(countingImage(160), {}, [&](const QString &t) { shown << t; });
        QCOMPARE(shown, (QStringList{"", "Converting", "", "Converting"}));
    }

    void appendKeepsWhatIsThere()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("log.txt"));
        // The old content has no line end, so append must close it with CR LF before the new
        // lines.
        writeFile(file, "old line without end");
        const QByteArray lines = convertLoggerImage(countingImage(3), QStringLiteral("10:00:00")).lines;
        const LogWriteResult r = LogFile::append(file, lines);
        QVERIFY(r.ok);
        QCOMPARE(r.linesWritten, 3);
        // A torn last line is closed first, so the new lines stand at their places.
        QCOMPARE(readAll(file), QByteArray("old line without end\r\n") + lines);
        QVERIFY(LogFile::append(file, lines).ok);
        // A second append adds the same lines after the first batch with nothing in between,
        // because the file now ends in CR LF.
        QCOMPARE(readAll(file), QByteArray("old line without end\r\n") + lines + lines);
    }

    void noRecordsStillCreatesTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("empty.txt"));
        // Empty lines still create the file, and it stays at 0 bytes.
        QVERIFY(LogFile::append(file, {}).ok);
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(QFileInfo(file).size(), 0);
    }

    void checkWritableLeavesNothingBehind()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("new.txt"));
        // The check must neither create a missing file nor alter an existing one. Its reason is
        // the system's error text.
        QVERIFY(LogFile::checkWritable(missing).ok);
        QVERIFY(!QFileInfo::exists(missing));

        const QString existing = dir.filePath(QStringLiteral("old.txt"));
        writeFile(existing, "kept\r\n");
        QVERIFY(LogFile::checkWritable(existing).ok);
        QCOMPARE(readAll(existing), QByteArray("kept\r\n"));

        const AppendResult noFolder = LogFile::checkWritable(dir.filePath(QStringLiteral("none/log.txt")));
        QVERIFY(!noFolder.ok);
        QCOMPARE(noFolder.reason, QStringLiteral("No such file or directory"));
        const AppendResult folder = LogFile::checkWritable(dir.path());
        QVERIFY(!folder.ok);
        QCOMPARE(folder.reason, QStringLiteral("Is a directory"));
    }

    void writeFailingMidwayKeepsTheLinesBefore()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("log.txt"));
        writeFile(file, "before\r\n");
        const QByteArray lines = convertLoggerImage(countingImage(600), {}).lines;

        // The disk takes the first batch and part of the second.
        LogWriteResult r;
        {
            // The 8 is the length of "before\r\n". The limit lets the first batch through whole
            // and stops the second one 10 lines in. Only the whole batch is counted and kept; the
            // part of the second batch that reached the disk is not left in the file.
            const FileSizeLimit limit(8 + LogFile::LineBytes * (LogFile::BatchLines + 10));
            QVERIFY(limit.isSet());
            r = LogFile::append(file, lines);
        }

        QVERIFY(!r.ok);
        QVERIFY(!r.fileGone);
        QCOMPARE(r.reason, QStringLiteral("File too large"));
        QCOMPARE(r.linesWritten, LogFile::BatchLines);
        QCOMPARE(readAll(file),
                 QByteArray("before\r\n") + lines.left(qsizetype(LogFile::BatchLines) * LogFile::LineBytes));
    }

    void fullDiskIsAFailure()
    {
        // Every write to /dev/full fails with no space left. The device still exists, so fileGone
        // stays false and no line counts as written.
        const LogWriteResult r =
            LogFile::append(QStringLiteral("/dev/full"), convertLoggerImage(countingImage(2), {}).lines);
        QVERIFY(!r.ok);
        QVERIFY(!r.fileGone);
        QCOMPARE(r.linesWritten, 0);
        QCOMPARE(r.reason, QStringLiteral("No space left on device"));
    }

    // A log whose folder was removed after it was named: the failure says the
    // file went, and no line is counted as kept.
    void folderRemovedKeepsNothing()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
        const QString file = dir.filePath(QStringLiteral("target/log.txt"));
        writeFile(file, "before\r\n");
        // The check passes while the folder exists. Removing the folder afterwards makes append
        // fail with no such file, report fileGone, and not create the folder or the file again.
        QVERIFY(LogFile::checkWritable(file).ok);
        QVERIFY(QDir(dir.filePath(QStringLiteral("target"))).removeRecursively());
        const LogWriteResult r = LogFile::append(file, convertLoggerImage(countingImage(2), {}).lines);
        QVERIFY(!r.ok);
        QVERIFY(r.fileGone);
        QCOMPARE(r.linesWritten, 0);
        QCOMPARE(r.reason, QStringLiteral("No such file or directory"));
        QVERIFY(!QFileInfo::exists(file)); // not made again
    }
};

// The slots run under a QCoreApplication, which is enough for conversion and file writing. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(LoggerConvertTest)
#include "tst_logger_convert.moc"
