// export-csv's spreadsheet options in the library: the ISO 8601 date-and-time
// column across midnight, another delimiter, and the decimal comma.

#include "recording/CsvExport.h"
#include "recording/FileLines.h"
#include "tests/StatsFixtures.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

// Checks the CSV export in two ways. First, CsvExport::stream runs on in-memory buffers. Second,
// the command-line program runs on a temporary file. Each case compares the exact bytes produced,
// or the start of them.
class TestStatsCsv : public QObject {
    Q_OBJECT

    static QByteArray exported(const QByteArray &contents, const CsvOptions &options)
    {
        // The input buffer holds the recording lines and is opened read-only; the output buffer
        // collects the CSV. The third argument to stream is left empty ({}).
        QBuffer input;
        input.setData(contents);
        input.open(QIODevice::ReadOnly);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        const CsvStreamResult result = CsvExport::stream(input, output, {}, options);
        // A failed read or write gives the marker text "<failed>". No expected CSV equals that
        // text, so the comparison fails and shows a readable value instead of partial output.
        if (result.readFailed || result.writeFailed)
            return "<failed>";
        return output.data();
    }

private slots:
    // Each row gives the recording text, an optional ISO date, the delimiter, the decimal-comma
    // flag and the exact CSV expected. Every CSV line ends in CRLF.
    void options_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("date");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<QByteArray>("expected");
        // The two lines straddle midnight, 23:59:59.5 then 00:00:00.5. With a date set, the second
        // line falls on the next day.
        const QByteArray two =
            recLine(QStringLiteral("23:59:59.5"), QStringLiteral("m/s"), QStringLiteral("01.25")) +
            recLine(QStringLiteral("00:00:00.5"), QStringLiteral("m/s"), QStringLiteral("01.50"));
        // Without a date there is no datetime column, and the header starts at time. Range 45.00,
        // temperature 25.3 C, Normal and Batt O.K. are fields recLine fills in itself.
        QTest::newRow("plain") << two << QString() << ',' << false
                               << QByteArray("time,unit,range,value,temperature_or_area,function,battery\r\n"
                                             "23:59:59.5,m/s,45.00,01.25,25.3 C,Normal,Batt O.K.\r\n"
                                             "00:00:00.5,m/s,45.00,01.50,25.3 C,Normal,Batt O.K.\r\n");
        // Starting from 2026-12-31, the second line rolls both the day and the year, giving
        // 2027-01-01. The datetime field joins date and time with a T.
        QTest::newRow("date over midnight and year end")
            << two << QStringLiteral("2026-12-31") << ',' << false
            << QByteArray("datetime,time,unit,range,value,temperature_or_area,function,battery\r\n"
                          "2026-12-31T23:59:59.5,23:59:59.5,m/s,45.00,01.25,25.3 C,Normal,Batt O.K.\r\n"
                          "2027-01-01T00:00:00.5,00:00:00.5,m/s,45.00,01.50,25.3 C,Normal,Batt O.K.\r\n");
        // The decimal comma changes the range, the value and the temperature. The time's tenths
        // keep their point, as in 23:59:59.5.
        QTest::newRow("semicolon and decimal comma")
            << two << QString() << ';' << true
            << QByteArray("time;unit;range;value;temperature_or_area;function;battery\r\n"
                          "23:59:59.5;m/s;45,00;01,25;25,3 C;Normal;Batt O.K.\r\n"
                          "00:00:00.5;m/s;45,00;01,50;25,3 C;Normal;Batt O.K.\r\n");
        // When the decimal comma is used with the comma delimiter, every field that now contains a
        // comma is wrapped in double quotes. Time, unit, function and battery stay bare.
        QTest::newRow("decimal comma with the comma delimiter is quoted")
            << recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"), QStringLiteral("2.5"))
            << QString() << ',' << true
            << QByteArray("time,unit,range,value,temperature_or_area,function,battery\r\n"
                          "10:00:00.0,m/s,\"45,00\",\"2,5\",\"25,3 C\",Normal,Batt O.K.\r\n");
        // A time of dashes cannot be placed on the date, so the datetime field is left empty. The
        // time column still keeps the dashes.
        QTest::newRow("a line without a time gets an empty date")
            << recLine(QStringLiteral("--:--:--.-"), QStringLiteral("m/s"), QStringLiteral("2.5"))
            << QStringLiteral("2026-03-01") << ';' << false
            << QByteArray("datetime;time;unit;range;value;temperature_or_area;function;battery\r\n"
                          ";--:--:--.-;m/s;45.00;2.5;25.3 C;Normal;Batt O.K.\r\n");
    }
    void options()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, date);
        QFETCH(char, delimiter);
        QFETCH(bool, decimalComma);
        QFETCH(QByteArray, expected);
        // An empty date string leaves options.date as CsvOptions sets it, so no datetime column
        // appears. Any other string is parsed as an ISO date.
        CsvOptions options;
        if (!date.isEmpty())
            options.date = QDate::fromString(date, Qt::ISODate);
        options.delimiter = delimiter;
        options.decimalComma = decimalComma;
        QCOMPARE(exported(contents, options), expected);
    }

    // The same options through quorvane-cli export-csv, and the values it refuses.
    void command_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output"); // standard output, or the start of standard error
        // With --date, the header gains the datetime column. Only the spreadsheet row compares
        // past the header.
        const QByteArray heading = "datetime;time;unit;range;value;temperature_or_area;function;battery\r\n";
        // From 2026-03-01, the line after midnight is dated 2026-03-02. Together with ";" and
        // --decimal-comma, this matches the library row above.
        QTest::newRow("spreadsheet") << QStringList{"--date", "2026-03-01", "--delimiter", ";",
                                                    "--decimal-comma"}
                                     << 0
                                     << heading + "2026-03-01T23:59:59.5;23:59:59.5;m/s;45,00;01,25;25,3 C;"
                                                  "Normal;Batt O.K.\r\n"
                                                  "2026-03-02T00:00:00.5;00:00:00.5;m/s;45,00;01,50;25,3 C;"
                                                  "Normal;Batt O.K.\r\n";
        // The argument is the two characters backslash and t, and the program writes a real tab
        // between the fields. Only the header is compared, since the check is startsWith.
        QTest::newRow("tab") << QStringList{"--delimiter", "\\t"} << 0
                             << QByteArray(
                                    "time\tunit\trange\tvalue\ttemperature_or_area\tfunction\tbattery\r\n");
        // 30 February does not exist, so the date is refused with exit status 1. The message on
        // standard error starts with the program name and the option.
        QTest::newRow("bad date") << QStringList{"--date", "2026-02-30"} << 1
                                  << QByteArray(
                                         "quorvane-cli: --date: '2026-02-30' is not a date YYYY-MM-DD");
        QTest::newRow("bad delimiter") << QStringList{"--delimiter", "."} << 1
                                       << QByteArray("quorvane-cli: --delimiter: '.' is not accepted");
    }
    void command()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        // The directory and the recording in it are removed when dir goes out of scope at the end
        // of each row.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("run.txt"));
        QFile recording(file);
        QVERIFY(recording.open(QIODevice::WriteOnly));
        // These are the same two lines across midnight as in options_data, so both paths export
        // the same data.
        recording.write(
            recLine(QStringLiteral("23:59:59.5"), QStringLiteral("m/s"), QStringLiteral("01.25")) +
            recLine(QStringLiteral("00:00:00.5"), QStringLiteral("m/s"), QStringLiteral("01.50")));
        recording.close();
        QProcess cli;
        // QUORVANE_CLI holds the path of the program. The row's options follow the command and the
        // file.
        cli.start(QStringLiteral(QUORVANE_CLI), QStringList{"export-csv", file} + options);
        // The wait is capped at 60 seconds; a hang fails the row here, before the exit code is
        // read.
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), status);
        // On success only the start of standard output must match. On failure only the start of
        // standard error must match, so anything printed after the message is ignored.
        if (status == 0)
            QVERIFY2(cli.readAllStandardOutput().startsWith(output), qPrintable(QString::fromUtf8(output)));
        else
            QVERIFY(cli.readAllStandardError().startsWith(output));
    }
};

// The guiless main is used because no widget is created; the CSV tests use only buffers and a
// child process.
QTEST_GUILESS_MAIN(TestStatsCsv)
#include "tst_stats_csv.moc"
