// The report command through its table entry, offscreen: the PDF read back
// with pdftotext for the numbers, the design check's PASS and FAIL, the
// project fields and their remembering, the interval table's pages and the
// footer, and the errors that must leave no PDF behind.

#include "cli/ReportCommand.h"
#include "cli/StatsCommand.h"
#include "report/RecordingReport.h"
#include "report/ReportDetails.h"
#include "tests/StatsFixtures.h"
#include "tests/support/Poppler.h"
#include "tests/support/TestFiles.h"

#include "tests/support/CliCommandLine.h"
#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

using namespace quorvane;

namespace {

QString pdfText(const QString &path)
{
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fixture(const QString &name, const QByteArray &contents)
    {
        QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }

private slots:
    void initTestCase()
    {
        // The remembered fields go to a settings file of the test's own.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
        ReportDetails{}.remember();
    }

    void numbersAndVerdictReadBack_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("difference");
        // Mean 4.000: 4.2 is 4.8 % off (PASS within 5 %), 3.5 is 14.3 % off.
        QTest::newRow("pass") << QStringLiteral("4.2") << QStringLiteral("PASS") << QStringLiteral("-4.8 %");
        QTest::newRow("fail") << QStringLiteral("3.5") << QStringLiteral("FAIL") << QStringLiteral("+14.3 %");
    }
    void numbersAndVerdictReadBack()
    {
        QFETCH(QString, design);
        QFETCH(QString, verdict);
        QFETCH(QString, difference);
        const QString file = fixture(QStringLiteral("midnight.txt"), midnightFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("midnight-%1.pdf").arg(verdict));
        const CommandOutcome o = runEntry(
            reportCommand(), {file, QStringLiteral("-o"), pdf, QStringLiteral("--design"), design,
                              QStringLiteral("--tolerance"), QStringLiteral("5"), QStringLiteral("--upper"),
                              QStringLiteral("3.5"), QStringLiteral("--date"), QStringLiteral("2026-03-01"),
                              QStringLiteral("--project"), QStringLiteral("Clinic wing B"),
                              QStringLiteral("--serial"), QStringLiteral("SN 40172")});
        QCOMPARE(o.status, 0);
        QVERIFY2(o.err.isEmpty(), o.err.constData());
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());
        for (const QString &expected :
             {QStringLiteral("Measurement report"), QStringLiteral("Clinic wing B"),
              QStringLiteral("SN 40172"), QStringLiteral("2026-03-01 23:59:58.0"),
              QStringLiteral("2026-03-02 00:00:02.0"), QStringLiteral("00:00:04.0"), QStringLiteral("1.00"),
              QStringLiteral("10.00"), QStringLiteral("4.000"), QStringLiteral("3.536"),
              QStringLiteral("3.000"), QStringLiteral("1.200"), QStringLiteral("8.800"),
              QStringLiteral("Result: ") + verdict, difference, QStringLiteral("page 1 of 2"),
              QStringLiteral("page 2 of 2"), QStringLiteral("Interval table (1 min)")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        QVERIFY(!text.contains(QStringLiteral("date not recorded")));
    }

    void unitChangeGetsOneRowEach()
    {
        const QString file = fixture(QStringLiteral("units.txt"), unitChangeFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("units.pdf"));
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf});
        QCOMPARE(o.status, 0);
        const QString text = pdfText(pdf);
        // m/s: 2 samples, 1.00 to 3.00, mean 2.000; ft/min: 3 samples, mean 400.0, sd 200.0.
        static const QRegularExpression msRow(QStringLiteral("m/s\\s+2\\s+1\\.00\\s+3\\.00\\s+2\\.000"));
        static const QRegularExpression ftRow(
            QStringLiteral("ft/min\\s+3\\s+200\\s+600\\s+400\\.0\\s+200\\.0"));
        QVERIFY2(msRow.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(ftRow.match(text).hasMatch(), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("date not recorded")));
    }

    void projectFieldsAreRemembered()
    {
        const QString file = fixture(QStringLiteral("gap.txt"), gapFixture());
        const QString first = m_dir.filePath(QStringLiteral("first.pdf"));
        QCOMPARE(runEntry(reportCommand(), {file, QStringLiteral("-o"), first, QStringLiteral("--location"),
                                            QStringLiteral("Plant room 4")})
                     .status,
                 0);
        QCOMPARE(ReportDetails::remembered().location, QStringLiteral("Plant room 4"));
        const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
        QCOMPARE(runEntry(reportCommand(), {file, QStringLiteral("-o"), second}).status, 0);
        const QString text = pdfText(second);
        QVERIFY(text.contains(QStringLiteral("Plant room 4")));
        // The gap of the fixture, listed with its length.
        QVERIFY2(text.contains(QStringLiteral("08:00:03.0")) && text.contains(QStringLiteral("00:59:57.0")),
                 qPrintable(text));
        QCOMPARE(runEntry(reportCommand(),
                          {file, QStringLiteral("-o"), second, QStringLiteral("--location"), QString()})
                     .status,
                 0);
        QCOMPARE(ReportDetails::remembered().location, QString());
    }

    void errorsLeaveNoPdf_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << QByteArray() << QStringList() << 4 << QStringLiteral("is empty");
        QTest::newRow("no usable sample")
            << QByteArray(
                   recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"), QStringLiteral("OL")) +
                   recLine(QStringLiteral("10:00:01.0"), QStringLiteral("m/s"), QStringLiteral("NO COM")))
            << QStringList() << 4 << QStringLiteral("no usable sample");
        QTest::newRow("range outside")
            << midnightFixture() << QStringList{QStringLiteral("--from"), QStringLiteral("9")} << 1
            << QStringLiteral("start record > total records");
        QTest::newRow("field not held")
            << QByteArray(recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"), QStringLiteral("1.0"),
                                  QString()))
            << QStringList{QStringLiteral("--field"), QStringLiteral("temperature")} << 1
            << QStringLiteral("holds no temperature or area");
        QTest::newRow("design alone")
            << midnightFixture() << QStringList{QStringLiteral("--design"), QStringLiteral("2")} << 1
            << QStringLiteral("go together");
        QTest::newRow("bad interval")
            << midnightFixture() << QStringList{QStringLiteral("--interval"), QStringLiteral("2m")} << 1
            << QStringLiteral("not 1m, 5m, 15m, 1h or 1d");
    }
    void errorsLeaveNoPdf()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, extra);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString file = fixture(QStringLiteral("bad.txt"), contents);
        const QString pdf = m_dir.filePath(QStringLiteral("bad.pdf"));
        QFile::remove(pdf);
        const CommandOutcome o =
            runEntry(reportCommand(), QStringList{file, QStringLiteral("-o"), pdf} + extra);
        QCOMPARE(o.status, status);
        QVERIFY2(o.err.startsWith("quorvane-cli: "), o.err.constData());
        QVERIFY2(QString::fromUtf8(o.err).contains(message), o.err.constData());
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("bad.pdf*")}, QDir::Files), QStringList());
    }

    void outputOverTheRecordingRefused()
    {
        const QString file = fixture(QStringLiteral("keep.txt"), midnightFixture());
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), file});
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains("the recording itself"), o.err.constData());
        QCOMPARE(readAll(file), midnightFixture());
    }

    void unwritableOutput()
    {
        const QString file = fixture(QStringLiteral("ok.txt"), midnightFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf});
        QCOMPARE(o.status, 3);
        QVERIFY2(o.err.contains("cannot write"), o.err.constData());
        QVERIFY(!QFile::exists(pdf));
    }

    void longRangeFoldedAndIntervalPages()
    {
        // Two days of one sample a minute: a range over the plot's 3600 records,
        // and a 1 h table of 48 rows that runs onto a third page.
        QByteArray file;
        for (int m = 0; m < 2 * 1440; ++m)
            file += recLine(QStringLiteral("%1:%2:00.0")
                                .arg(m / 60 % 24, 2, 10, QLatin1Char('0'))
                                .arg(m % 60, 2, 10, QLatin1Char('0')),
                            QStringLiteral("m/s"), QString::number(1 + m % 7) + QStringLiteral(".0"));
        const QString path = fixture(QStringLiteral("days.txt"), file);
        const QString pdf = m_dir.filePath(QStringLiteral("days.pdf"));
        const CommandOutcome o = runEntry(
            reportCommand(), {path, QStringLiteral("-o"), pdf, QStringLiteral("--interval"),
                              QStringLiteral("1h"), QStringLiteral("--paper"), QStringLiteral("letter")});
        QCOMPARE(o.status, 0);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("Interval table (1 h)")));
        QVERIFY(text.contains(QStringLiteral("day 2, 23:00:00.0")));
        QVERIFY2(text.contains(QStringLiteral("page 3 of 3")), qPrintable(text));
        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
        const QString fonts = poppler(QStringLiteral("pdffonts"), {pdf});
        // Every font embedded: the "emb" column of each font's line says yes.
        static const QRegularExpression fontLine(
            QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
        int fontsSeen = 0;
        for (const QString &line : fonts.split(u'\n')) {
            const QRegularExpressionMatch m = fontLine.match(line);
            if (!m.hasMatch())
                continue;
            ++fontsSeen;
            QVERIFY2(m.captured(1) == u"yes", qPrintable(line));
        }
        QVERIFY2(fontsSeen > 0, qPrintable(fonts));
    }

    void statsJsonOfTheFixtures()
    {
        const QString file = fixture(QStringLiteral("skips.txt"), skipsFixture());
        const CommandOutcome o =
            runEntry(statsCommand(), {file, QStringLiteral("--format"), QStringLiteral("json")});
        // A line without the layout: reported, the statistics of the rest given.
        QCOMPARE(o.status, 4);
        QVERIFY2(o.err.contains(":6: not a recording line"), o.err.constData());
        const QJsonObject j = QJsonDocument::fromJson(o.out).object();
        QCOMPARE(j[QStringLiteral("samples")].toInt(), 3);
        const QJsonObject skipped = j[QStringLiteral("skipped")].toObject();
        QCOMPARE(skipped[QStringLiteral("overload")].toInt(), 2);
        QCOMPARE(skipped[QStringLiteral("no_com")].toInt(), 1);
        QCOMPARE(skipped[QStringLiteral("hold")].toInt(), 1);
        QCOMPARE(skipped[QStringLiteral("not_recording_lines")].toArray(), QJsonArray{6});
        QCOMPARE(j[QStringLiteral("units")].toArray().at(0)[QStringLiteral("mean")].toDouble(), 4.0);

        const QString gaps = fixture(QStringLiteral("gap.txt"), gapFixture());
        const CommandOutcome g =
            runEntry(statsCommand(), {gaps, QStringLiteral("--format"), QStringLiteral("json"),
                                      QStringLiteral("--upper"), QStringLiteral("5")});
        QCOMPARE(g.status, 0);
        const QJsonObject k = QJsonDocument::fromJson(g.out).object();
        QCOMPARE(k[QStringLiteral("gap_count")].toInt(), 1);
        QCOMPARE(k[QStringLiteral("gaps")].toArray().at(0)[QStringLiteral("length_s")].toDouble(), 3597.0);
        QCOMPARE(k[QStringLiteral("units")].toArray().at(0)[QStringLiteral("above_s")].toDouble(), 2.0);

        const CommandOutcome csv =
            runEntry(statsCommand(), {gaps, QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csv.status, 0);
        QVERIFY2(csv.out.startsWith("unit,samples,min,min_time,max,max_time,mean"), csv.out.constData());
        QVERIFY2(csv.out.contains("\r\nm/s,6,1.0,\"08:00:00.0\",9.0,\"08:00:03.0\",3.67,"),
                 csv.out.constData());
    }

    void statsArgumentErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad field") << QStringList{QStringLiteral("--field"), QStringLiteral("speed")}
                                   << QStringLiteral("neither value nor temperature");
        QTest::newRow("bad date") << QStringList{QStringLiteral("--date"), QStringLiteral("1.3.2026")}
                                  << QStringLiteral("not a date YYYY-MM-DD");
        QTest::newRow("comma number") << QStringList{QStringLiteral("--upper"), QStringLiteral("2,5")}
                                      << QStringLiteral("not a number");
        QTest::newRow("limits crossed") << QStringList{QStringLiteral("--upper"), QStringLiteral("1"),
                                                       QStringLiteral("--lower"), QStringLiteral("2")}
                                        << QStringLiteral("lower limit is above");
        QTest::newRow("end before start") << QStringList{QStringLiteral("--from"), QStringLiteral("4"),
                                                         QStringLiteral("--to"), QStringLiteral("2")}
                                          << QStringLiteral("End record <= Start record");
        QTest::newRow("end past the file") << QStringList{QStringLiteral("--to"), QStringLiteral("99")}
                                           << QStringLiteral("End record > total records");
        QTest::newRow("bad format") << QStringList{QStringLiteral("--format"), QStringLiteral("xml")}
                                    << QStringLiteral("not text, json or csv");
    }
    void statsArgumentErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString file = fixture(QStringLiteral("args.txt"), midnightFixture());
        const CommandOutcome o = runEntry(statsCommand(), QStringList{file} + arguments);
        QCOMPARE(o.status, 1);
        QVERIFY(o.out.isEmpty());
        QVERIFY2(QString::fromUtf8(o.err).contains(message), o.err.constData());
    }

    void theRealProgram()
    {
        // The commands as the tool's table runs them, without a display.
        const QString file = fixture(QStringLiteral("real.txt"), midnightFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("real.pdf"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        auto run = [&](const QStringList &arguments, QByteArray *out = nullptr) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(QStringLiteral(QUORVANE_CLI), arguments);
            if (!process.waitForFinished(60000))
                return -1;
            if (out)
                *out = process.readAllStandardOutput();
            return process.exitCode();
        };
        QByteArray json;
        QCOMPARE(
            run({QStringLiteral("stats"), file, QStringLiteral("--format"), QStringLiteral("json")}, &json),
            0);
        QCOMPARE(QJsonDocument::fromJson(json).object()[QStringLiteral("samples")].toInt(), 5);
        QCOMPARE(run({QStringLiteral("report"), file, QStringLiteral("-o"), pdf}), 0);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("4.000")));
    }

    void missingFileIsAFileError()
    {
        const CommandOutcome o = runEntry(statsCommand(), {m_dir.filePath(QStringLiteral("absent.txt"))});
        QCOMPARE(o.status, 3);
        QVERIFY2(o.err.contains("cannot read"), o.err.constData());
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
