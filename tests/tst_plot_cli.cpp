// quorvane-cli plot, the real program without a display: PNG, SVG and PDF by
// the suffix, the chart's points against a fold done here, the format check
// and --force, record ranges and their checks, options and exit statuses, line
// ends read alike by plot and export-csv, and FIFOs refused without waiting.

#include "cli/CliTable.h"
#include "cli/CliTool.h"
#include "plot/ChartModel.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/Poppler.h"
#include "tests/support/TestFiles.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quorvane;

namespace {

// Path of the quorvane-cli program under test, taken from the QUORVANE_CLI build macro.
const QString cli = QStringLiteral(QUORVANE_CLI);

// Result of one program run. status stays -1 when the program timed out or did not exit normally,
// and err is then empty.
struct Run {
    int status = -1;
    QByteArray err;
};

// Runs the tool with no display at all and no platform chosen.
Run tool(const QStringList &arguments)
{
    // DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed so the program must draw its images
    // with no display server and pick its own platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(cli, arguments);
    Run run;
    // Waits up to 60 seconds. A run that hangs, such as one blocked on a FIFO, comes back with
    // status -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.err = process.readAllStandardError();
    return run;
}

Run plot(const QStringList &arguments)
{
    return tool(QStringList{QStringLiteral("plot")} + arguments);
}

// The shortest text that reads back as the same double, without an exponent.
QString shortest(double v)
{
    // Shortest fixed-point text that reads back as the same double: 0.1 gives "0.1" and 1e20 gives
    // twenty-one digits, not "1e+20".
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// point,label,max,min of the file's values, folded here as the plot folds them.
QByteArray expectedPoints(const QList<double> &values, const QStringList &times)
{
    // Each point takes c consecutive records, where c comes from ChartModel::recordsPerPoint.
    // points is rounded up, so the last point may cover fewer records: with c = 3 and 7 records
    // there are (7 + 2) / 3 = 3 points, and the last one holds record 7 alone.
    const qint64 records = values.size();
    const qint64 c = ChartModel::recordsPerPoint(records);
    const qint64 points = (records + c - 1) / c;
    // Labels go on every k-th point, with k near one fifth of the points and at least 1. With 60
    // points, k = 12 and points 1, 13, 25, 37 and 49 get labels.
    const qint64 k = std::max<qint64>(1, qint64(std::nearbyint(double(points) / 5)));
    QByteArray csv = "point,label,max,min\r\n";
    for (qint64 p = 1; p <= points; ++p) {
        // Both bounds start from the point's first record, which always exists because points is
        // the rounded-up division.
        double high = values[(p - 1) * c], low = high;
        // std::min clamps the last, partial point to the records that exist.
        for (qint64 r = (p - 1) * c; r < std::min(p * c, records); ++r) {
            high = std::max(high, values[r]);
            low = std::min(low, values[r]);
        }
        // The first label is on point 1, and (p - 1) / k < 10 caps the count at ten labels.
        const bool labelled = (p - 1) % k == 0 && (p - 1) / k < 10;
        // A label is the time of the point's first record. Unlabelled points keep an empty field,
        // so every row has four fields ending in CR LF.
        csv += QByteArray::number(p) + ',' + (labelled ? times[(p - 1) * c].toLatin1() : QByteArray()) + ',' +
               shortest(high).toLatin1() + ',' + shortest(low).toLatin1() + "\r\n";
    }
    return csv;
}

} // namespace

class TestPlotCli : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves every case in the object. Later cases that reuse a name
    // overwrite the earlier file.
    QTemporaryDir m_dir;

    QString file(const QString &name, const QByteArray &contents)
    {
        QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // The suffix alone picks the format: .png, .svg or .pdf.
    void imagesByTheirSuffix()
    {
        const QString in =
            file(QStringLiteral("in.txt"),
                 plotLines(500, [](qint64 i) { return plotValue(10 + 5 * std::sin(i / 40.0)); }));
        Run r = plot({in, "-o", path("a.png"), "--size", "640x320", "--title", "Duct 3"});
        QCOMPARE(r.status, 0);
        const QImage png(path(QStringLiteral("a.png")));
        QCOMPARE(png.size(), QSize(640, 320));
        // Counts the pixels that are exactly 0,0,255; the SVG check below looks for the same
        // colour written as #0000ff.
        int blue = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                blue += png.pixelColor(x, y) == QColor(0, 0, 255);
        QVERIFY(blue > 200);

        QCOMPARE(plot({in, "-o", path("a.svg")}).status, 0);
        const QByteArray svg = readAll(path(QStringLiteral("a.svg")));
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("#0000ff"));

        QCOMPARE(plot({in, "-o", path("a.pdf"), "--x-title", "Time of day"}).status, 0);
        QVERIFY(readAll(path(QStringLiteral("a.pdf"))).startsWith("%PDF"));
        // pdftotext is given "-" so it writes the PDF's words to its standard output. Finding the
        // title there shows it was drawn as text.
        const QString words = poppler(QStringLiteral("pdftotext"), {path("a.pdf"), QStringLiteral("-")});
        QVERIFY2(words.contains(u"Time of day"), qPrintable(words)); // drawn as text, not pixels
        // The expected rows elsewhere show plotTime stepping one second per record, so this is the
        // time of record index 100.
        QVERIFY(words.contains(u"00:01:40.0"));
    }

    // --points against a fold done here, on generated files around the fold's edges.
    void pointsMatchAnIndependentFold_data()
    {
        // The counts sit around the fold's edges; 3600 is the record limit the range check below
        // reports. Even counts also set plotLines' logFile flag, so both kinds of file are folded.
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("logFile");
        for (int records : {1, 2, 7, 8, 3599, 3600, 3601, 7201, 20000})
            QTest::newRow(qPrintable(QString::number(records))) << records << (records % 2 == 0);
    }

    void pointsMatchAnIndependentFold()
    {
        QFETCH(int, records);
        QFETCH(bool, logFile);
        // Seeded with the record count, so each row gets the same values on every run.
        QRandomGenerator random{quint32(records)};
        QList<double> values;
        QStringList times;
        QStringList texts;
        for (int i = 0; i < records; ++i) {
            // bounded excludes its upper end, so values run from -999.99 to 9999.98.
            const int hundredths = int(random.bounded(-99999, 999999));
            // The expected values come from the very texts the file holds, so the fold here sees
            // the same doubles the program reads.
            const QString text = QString::number(hundredths / 100.0, 'f', 2);
            texts << text;
            values << text.toDouble();
            times << plotTime(i);
        }
        const QString in =
            file(QStringLiteral("fold.txt"), plotLines(
                                                 records, [&](qint64 i) { return texts[int(i)]; }, logFile));
        const QString csv = path(QStringLiteral("fold.csv"));
        QCOMPARE(plot({in, "-o", path("fold.png"), "--points", csv}).status, 0);
        // The comparison is byte for byte, including labels, number texts and line ends.
        QCOMPARE(readAll(csv), expectedPoints(values, times));
    }

    void sequenceLabelsAndRanges()
    {
        // plotValue(i) gives record n the value n - 1, so record 4001 holds 4000.
        const QString in =
            file(QStringLiteral("seq.txt"), plotLines(5000, [](qint64 i) { return plotValue(i); }));
        const QString csv = path(QStringLiteral("seq.csv"));
        // 20 records make 20 points of one record each. k is then 4, so points 1, 5, 9, 13 and 17
        // are labelled with the record number, and point 20 is not.
        QCOMPARE(plot({in, "-o", path("s.png"), "--points", csv, "--from", "4001", "--to", "4020",
                       "--x-labels", "sequence"})
                     .status,
                 0);
        const QList<QByteArray> rows = readAll(csv).split('\n');
        // Splitting on '\n' leaves the '\r' on each row and one empty item after the final line
        // end.
        QCOMPARE(rows.size(), 22); // header, 20 points, nothing after the last line end
        QCOMPARE(rows[1], QByteArray("1,4001,4000,4000\r"));
        QCOMPARE(rows[5], QByteArray("5,4005,4004,4004\r"));
        QCOMPARE(rows[20], QByteArray("20,,4019,4019\r"));

        // A range of 3601 records is over the 3600 limit, and the message gives both ends and the
        // total.
        Run r = plot({in, "-o", path("s.png"), "--from", "1", "--to", "3601"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Starting record 1, ending record 3601, total records 3601 > 3600"), r.err);
        // The file has 5000 records, so an end of 5001 is refused.
        r = plot({in, "-o", path("s.png"), "--from", "10", "--to", "5001"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("End record > total records"), r.err);
        r = plot({in, "-o", path("s.png"), "--from", "-1", "--to", "5"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Negative number is not allowed"), r.err);
    }

    // A first line that is not a record fails the format check with status 4 and writes no image.
    // With --force that line becomes point 1, labelled with its own text and valued 0.
    void formatCheckAndForce()
    {
        const QString in = file(QStringLiteral("notes.txt"),
                                "some notes\r\n" + plotLines(3, [](qint64 i) { return plotValue(i + 1); }));
        const QString png = path(QStringLiteral("notes.png"));
        Run r = plot({in, "-o", png});
        QCOMPARE(r.status, 4);
        QVERIFY2(r.err.contains("--force"), r.err);
        QVERIFY(!QFile::exists(png));
        const QString csv = path(QStringLiteral("notes.csv"));
        QCOMPARE(plot({in, "-o", png, "--force", "--points", csv}).status, 0);
        QCOMPARE(readAll(csv), QByteArray("point,label,max,min\r\n1,some notes,0,0\r\n2,00:00:00.0,1,1\r\n"
                                          "3,00:00:01.0,2,2\r\n4,00:00:02.0,3,3\r\n"));
    }

    // With --field temperature the value is read from the temperature column, "20.5 C" giving
    // 20.5. --y-min and --grid change only the drawing, not the points.
    void yLimitsAndTemperature()
    {
        const QString in =
            file(QStringLiteral("t.txt"), plotLine({plotTime(0), "m/s", "01.00", "20.5 C"}) +
                                              plotLine({plotTime(1), "m/s", "02.00", "22.25 C"}));
        const QString csv = path(QStringLiteral("t.csv"));
        QCOMPARE(plot({in, "-o", path("t.svg"), "--field", "temperature", "--points", csv, "--y-min", "0",
                       "--grid", "none"})
                     .status,
                 0);
        QCOMPARE(readAll(csv), QByteArray("point,label,max,min\r\n1,00:00:00.0,20.5,20.5\r\n"
                                          "2,00:00:01.0,22.25,22.25\r\n"));
        QVERIFY(readAll(path(QStringLiteral("t.svg"))).contains("degree C"));
    }

    // A file whose unit changes is drawn one unit at a time, with that unit's
    // Y title; without --unit the first, and the tool says which others there are.
    void oneUnitAtATime()
    {
        // Records 1 and 5 are in m/s, 2 and 3 in CMM, and 4 is HOLD. The expected rows show the
        // HOLD record plotted with CMM, as point 3, and never named as a unit of its own.
        QByteArray contents;
        const QList<QStringList> records = {
            {"m/s", "01.00"}, {"CMM", "113209"}, {"CMM", "242425"}, {"HOLD", "242425"}, {"m/s", "02.00"}};
        for (int i = 0; i < records.size(); ++i)
            contents += plotLine({plotTime(i), records[i][0], records[i][1]});
        const QString in = file(QStringLiteral("mixed.txt"), contents);
        const QString csv = path(QStringLiteral("mixed.csv"));
        const QString svg = path(QStringLiteral("mixed.svg"));

        // Without --unit the first unit, m/s, is plotted: records 1 and 5 become two points
        // labelled 1 and 5.
        Run r = plot({in, "-o", svg, "--points", csv, "--x-labels", "sequence"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("holds records in m/s, CMM; plotted m/s (choose with --unit)"), r.err);
        QCOMPARE(readAll(csv), QByteArray("point,label,max,min\r\n1,1,1,1\r\n2,5,2,2\r\n"));

        r = plot({in, "-o", svg, "--points", csv, "--x-labels", "sequence", "--unit", "CMM"});
        QCOMPARE(r.status, 0);
        QVERIFY2(!r.err.contains("holds records"), r.err);
        QCOMPARE(readAll(csv), QByteArray("point,label,max,min\r\n1,2,113209,113209\r\n2,3,242425,242425\r\n"
                                          "3,4,242425,242425\r\n"));
        const QByteArray drawn = readAll(svg);
        QVERIFY(drawn.contains("CMM"));
        QVERIFY(!drawn.contains("m/s"));

        // A range of the unit, and a unit the file or the range does not have.
        QCOMPARE(plot({in, "-o", svg, "--points", csv, "--unit", "m/s", "--from", "2", "--to", "5"}).status,
                 0);
        QCOMPARE(readAll(csv), QByteArray("point,label,max,min\r\n1,00:00:04.0,2,2\r\n"));
        r = plot({in, "-o", svg, "--unit", "knots"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("--unit knots") && r.err.contains("m/s, CMM"), r.err);
        // Records 2 to 4 hold no m/s record, so the range is refused even though the file has m/s
        // elsewhere.
        r = plot({in, "-o", svg, "--unit", "m/s", "--from", "2", "--to", "4"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("records 2 to 4 hold no record in m/s"), r.err);
    }

    // Status 1 marks a bad argument and 3 a file that cannot be read or written. IN, MISSING and
    // EMPTY stand for files made in the test body.
    void failuresAndArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("no output") << QStringList{"IN"} << 1 << "the image to write is missing";
        QTest::newRow("unknown format") << QStringList{"IN", "-o", "x.jpg"} << 1 << "does not end in .png";
        QTest::newRow("bad field") << QStringList{"IN", "-o", "x.png", "--field", "speed"} << 1 << "speed";
        QTest::newRow("bad grid") << QStringList{"IN", "-o", "x.png", "--grid", "dots"} << 1 << "dots";
        QTest::newRow("bad size") << QStringList{"IN", "-o", "x.png", "--size", "10x10"} << 1 << "10x10";
        QTest::newRow("bad record") << QStringList{"IN", "-o", "x.png", "--from", "a"} << 1
                                    << "record number";
        QTest::newRow("bad y") << QStringList{"IN", "-o", "x.png", "--y-max", "lots"} << 1 << "not a number";
        QTest::newRow("missing file") << QStringList{"MISSING", "-o", "x.png"} << 3 << "cannot plot";
        QTest::newRow("empty file") << QStringList{"EMPTY", "-o", "x.png"} << 3 << "empty";
        // /proc takes no new files, so the write fails and the message names the path.
        QTest::newRow("unwritable") << QStringList{"IN", "-o", "/proc/x.png"} << 3
                                    << "cannot write /proc/x.png";
    }

    void failuresAndArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        const QString in =
            file(QStringLiteral("ok.txt"), plotLines(3, [](qint64) { return QStringLiteral("1"); }));
        const QString empty = file(QStringLiteral("empty.txt"), {});
        // Each placeholder is swapped for a real path in the temporary folder. A bare x.png goes
        // there too, so nothing is written into the working folder.
        for (QString &a : arguments) {
            a.replace(QStringLiteral("IN"), in).replace(QStringLiteral("MISSING"), path("missing.txt"));
            a.replace(QStringLiteral("EMPTY"), empty);
            if (a == u"x.png")
                a = path(a);
        }
        const Run r = plot(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(says), r.err);
    }

    // One rule for line ends in every command: CR LF, LF and a CR alone give
    // the same points and the same CSV rows.
    void lineEndsReadAlike()
    {
        // The CR LF file is built once, and each pass rewrites its line ends; QByteArray(crLf) is
        // a copy because replace changes the array in place.
        const QByteArray crLf = plotLines(40, [](qint64 i) { return plotValue(i * 1.5); });
        QByteArray points, rows;
        for (const char *end : {"\r\n", "\n", "\r"}) {
            const QString in = file(QStringLiteral("ends.txt"), QByteArray(crLf).replace("\r\n", end));
            const QString csv = path(QStringLiteral("ends.csv"));
            QCOMPARE(plot({in, "-o", path("ends.png"), "--points", csv}).status, 0);
            const QString exported = path(QStringLiteral("ends-export.csv"));
            const Run r = tool({"export-csv", in, "-o", exported});
            QVERIFY2(r.status == 0, r.err);
            // The first pass, with CR LF, stores the results the other two passes must match
            // exactly.
            if (points.isEmpty()) {
                points = readAll(csv);
                rows = readAll(exported);
                // 41 line ends: one header and 40 rows.
                QCOMPARE(points.count("\r\n"), 41);
                QCOMPARE(rows.count("\r\n"), 41);
            } else {
                QCOMPARE(readAll(csv), points);
                QCOMPARE(readAll(exported), rows);
            }
        }
    }

    // A FIFO named as the input is refused at once, never waited on: whole
    // plot, range, export and conversion of a datalogger image.
    void fifoRefused()
    {
        // No writer ever opens this FIFO, so a program that opened it for reading would block
        // until tool's 60-second timeout and report status -1, not 3.
        const QString fifo = path(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QStringList &arguments :
             {QStringList{"plot", fifo, "-o", path("p.png")},
              QStringList{"plot", fifo, "-o", path("p.png"), "--from", "1", "--to", "5"},
              QStringList{"export-csv", fifo, "-o", path("p.csv")}}) {
            const Run r = tool(arguments);
            QCOMPARE(r.status, 3);
            QVERIFY2(r.err.contains("Not a file of text lines (a device or a pipe)"), r.err);
            // A refused run leaves no output file behind.
            QVERIFY(!QFile::exists(path("p.png")) && !QFile::exists(path("p.csv")));
        }
        // A datalogger image is no text, but is not waited on either.
        const Run r = tool({"convert-log", fifo, path("p.log")});
        // convert-log gives its own message for a FIFO, but the same status 3.
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains("not a file (a device, a FIFO or a socket)"), r.err);
        QVERIFY(!QFile::exists(path("p.log")));
    }

    // Calls the help functions in this process rather than running the program. needsGui is
    // expected to be true for plot.
    void helpNamesTheCommand()
    {
        QVERIFY(CliTool::toolHelp().contains(u"\n  plot "));
        const CliCommand *plot = findCliCommand(QStringLiteral("plot"));
        QVERIFY(plot && plot->needsGui);
        QVERIFY(CliTool::commandHelp(*plot).contains(u"--points CSV"));
    }
};

// A test main with a QCoreApplication and no GUI; the program under test runs as a separate
// process.
QTEST_GUILESS_MAIN(TestPlotCli)
#include "tst_plot_cli.moc"
