// The file plot's logic: record counts, direct and folded plots with their
// labelled points, the heading line, the Y titles, field values, the format
// question, the Y limit rule, X labels by time and by record number, record
// ranges and their checks.

#include "plot/PlotCommands.h"
#include "plot/PlotFileReader.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// The value of line i in the generated files: wanders, repeats, goes negative.
double valueOf(qint64 i)
{
    return double((i * 37) % 1000) / 10.0 - 20.0;
}

QString valueText(qint64 i)
{
    return plotValue(valueOf(i));
}

struct Loaded {
    PlotState state;
    ChartModel chart;
    PlotLoadResult result;
    int questions = 0;
};

Loaded load(const QString &path, bool answer = true, int column = PlotState::ValueColumn)
{
    Loaded l;
    l.state.plotFileName = path;
    if (column == PlotState::TemperatureColumn) {
        l.state.dataColumnStart = PlotState::TemperatureColumn;
        l.state.dataColumnWidth = PlotState::TemperatureWidth;
    }
    l.result = LoadPlotFile(l.state, l.chart, [&] {
        ++l.questions;
        return answer;
    });
    return l;
}

QList<int> labelledPoints(const ChartModel &chart)
{
    QList<int> points;
    for (int p = 1; p <= chart.numPoints(); ++p)
        if (!chart.label(p).isEmpty())
            points << p;
    return points;
}

} // namespace

class TestPlotReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString file(const QString &name, const QByteArray &contents)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }

private slots:
    void countsAndFolds_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("perPoint");
        QTest::addColumn<int>("k");
        QTest::addColumn<QList<int>>("labelled");
        QTest::newRow("2") << 2 << 1 << 2 << 1 << 1 << QList<int>{1, 2};
        QTest::newRow("7") << 7 << 1 << 7 << 1 << 1 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("8") << 8 << 1 << 8 << 1 << 2 << QList<int>{1, 3, 5, 7};
        QTest::newRow("3599") << 3599 << 1 << 3599 << 1 << 720 << QList<int>{1, 721, 1441, 2161, 2881};
        QTest::newRow("3600") << 3600 << 2 << 1800 << 2 << 360 << QList<int>{1, 361, 721, 1081, 1441};
        QTest::newRow("3601") << 3601 << 2 << 1201 << 3 << 240 << QList<int>{1, 241, 481, 721, 961, 1201};
        QTest::newRow("100000") << 100000 << 2 << 1786 << 56 << 357
                                << QList<int>{1, 358, 715, 1072, 1429, 1786};
    }

    // Every record lands in exactly one point: a direct plot holds the values
    // in order, a folded one the maxima and minima of c records each, checked
    // against a fold done here; each label is the time of its point's first record.
    void countsAndFolds()
    {
        QFETCH(int, records);
        QFETCH(int, sets);
        QFETCH(int, points);
        QFETCH(int, perPoint);
        QFETCH(int, k);
        QFETCH(QList<int>, labelled);
        const QString path = file(QStringLiteral("f%1.txt").arg(records), plotLines(records, valueText));
        const Loaded l = load(path);
        QCOMPARE(l.result.outcome, PlotLoadResult::Loaded);
        QCOMPARE(l.questions, 0);
        QCOMPARE(l.state.recordCount, records);
        QCOMPARE(l.chart.numSets(), sets);
        QCOMPARE(l.chart.numPoints(), points);
        QCOMPARE(l.state.recordsPerPoint, perPoint);
        QCOMPARE(l.state.labelInterval, k);
        QCOMPARE(l.chart.labelEvery(), k);
        QCOMPARE(labelledPoints(l.chart), labelled);
        QCOMPARE(l.state.sequenceOffset, 0);
        for (int p : labelled)
            QCOMPARE(l.chart.label(p), plotTime(qint64(p - 1) * perPoint) + QStringLiteral("  "));
        for (int p = 1; p <= points; ++p) {
            double high = -1e300, low = 1e300;
            for (qint64 r = qint64(p - 1) * perPoint; r < qint64(p) * perPoint && r < records; ++r) {
                high = std::max(high, valueOf(r));
                low = std::min(low, valueOf(r));
            }
            QCOMPARE(l.chart.value(1, p), high);
            QCOMPARE(l.chart.value(sets, p), low);
        }
        if (records == 3601) // the last point covers the one record left
            QCOMPARE(l.chart.value(1, 1201), valueOf(3600));
    }

    void fieldValues_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("padded") << QByteArray("     01.23") << 1.23;
        QTest::newRow("negative") << QByteArray("    -12.50") << -12.5;
        QTest::newRow("blanks inside") << QByteArray("  1 2.  5 ") << 12.5;
        QTest::newRow("overload") << QByteArray("        OL") << 0.0;
        QTest::newRow("minus overload") << QByteArray("       -OL") << 0.0;
        QTest::newRow("silent meter") << QByteArray("    NO COM") << 0.0;
        QTest::newRow("empty") << QByteArray("          ") << 0.0;
        QTest::newRow("trailing unit") << QByteArray("   25.3 C ") << 25.3;
        QTest::newRow("exponent") << QByteArray("    1.5E3 ") << 1500.0;
        QTest::newRow("e without digits") << QByteArray("      1.5e") << 1.5;
        QTest::newRow("two points") << QByteArray("   1.2.3  ") << 1.2;
        QTest::newRow("sign only") << QByteArray("         -") << 0.0;
        QTest::newRow("many digits") << QByteArray("1234567890") << 1234567890.0;
        QTest::newRow("long fraction") << QByteArray("0.12345678") << 0.12345678;
    }

    void fieldValues()
    {
        QFETCH(QByteArray, field);
        QFETCH(double, value);
        const QByteArray line = QByteArray(30, 'x') + field + "," + QByteArray(30, 'y');
        QCOMPARE(fieldValue(line, 31, 10), value);
        // A line that ends inside the field reads what there is.
        QCOMPARE(fieldValue(QByteArrayView(line).first(33), 31, 10),
                 answerValue(QString::fromLatin1(field.left(3))));
        QCOMPARE(answerValue(QStringLiteral("  17 ")), 17.0);
        QCOMPARE(answerValue(QStringLiteral("abc")), 0.0);
        QCOMPARE(answerValue(QStringLiteral("12345678901234567890")), 12345678901234567890.0);
    }

    void valueWithoutNumberPlotsAsZero()
    {
        const QString path = file(QStringLiteral("ol.txt"), plotLines(3, [](qint64 i) {
                                      return i == 1 ? QStringLiteral("OL") : QStringLiteral("05.00");
                                  }));
        const Loaded l = load(path);
        QCOMPARE(l.chart.value(1, 1), 5.0);
        QCOMPARE(l.chart.value(1, 2), 0.0);
        QCOMPARE(l.chart.value(1, 3), 5.0);
    }

    void headingLine()
    {
        QByteArray contents = "      TIME,   UNIT , RANGE, VALUE\r\n"; // another length than a record
        for (int i = 0; i < 4; ++i)
            contents +=
                plotLine({plotTime(i), QStringLiteral("CMM"), plotValue(i + 1), QStringLiteral("0.125")});
        const Loaded l = load(file(QStringLiteral("heading.txt"), contents));
        QCOMPARE(l.result.outcome, PlotLoadResult::Loaded);
        QVERIFY(l.result.headingLine);
        QCOMPARE(l.questions, 1); // the heading has no commas at 11, 19 and 30
        QCOMPARE(l.state.recordCount, 4);
        QCOMPARE(l.chart.numPoints(), 4);
        QCOMPARE(l.chart.leftTitle, QStringLiteral("    CMM"));
        QCOMPARE(l.chart.value(1, 1), 1.0);
        QCOMPARE(l.chart.value(1, 4), 4.0);
        QCOMPARE(l.chart.label(1), plotTime(0) + QStringLiteral("  "));
        // The title comes from the second line whichever field is plotted.
        QCOMPARE(load(l.state.plotFileName, true, PlotState::TemperatureColumn).chart.leftTitle,
                 QStringLiteral("    CMM"));
    }

    void yTitles_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("title");
        QTest::newRow("value m/s") << 31 << "m/s"
                                   << "25.3 C"
                                   << "    m/s";
        QTest::newRow("value CFM") << 31 << "CFM"
                                   << "0.125"
                                   << "    CFM";
        QTest::newRow("area CMM") << 42 << "CMM"
                                  << "0.125"
                                  << "m2";
        QTest::newRow("area CFM") << 42 << "CFM"
                                  << "1.25"
                                  << "ft2";
        QTest::newRow("celsius") << 42 << "m/s"
                                 << "25.3 C"
                                 << "degree C";
        QTest::newRow("fahrenheit") << 42 << "m/s"
                                    << "77.54 F"
                                    << "degree F";
        QTest::newRow("neither keeps the old title") << 42 << "knots"
                                                     << "OL"
                                                     << "old";
    }

    void yTitles()
    {
        QFETCH(int, column);
        QFETCH(QString, unit);
        QFETCH(QString, temperature);
        QFETCH(QString, title);
        const QString path = file(QStringLiteral("title.txt"),
                                  plotLine({plotTime(0), unit, QStringLiteral("1.00"), temperature}) +
                                      plotLine({plotTime(1), unit, QStringLiteral("2.00"), temperature}));
        PlotState state;
        ChartModel chart;
        chart.leftTitle = QStringLiteral("old");
        state.plotFileName = path;
        state.dataColumnStart = column;
        state.dataColumnWidth = column == 31 ? 10 : 9;
        QCOMPARE(LoadPlotFile(state, chart, [] { return false; }).outcome, PlotLoadResult::Loaded);
        QCOMPARE(chart.leftTitle, title);
        if (temperature == u"25.3 C" && column == 42)
            QCOMPARE(chart.value(1, 1), 25.3);
    }

    // A datalogger file has the same widths, the last field without its comma.
    void datalogFile()
    {
        const Loaded l = load(file(QStringLiteral("log.txt"), plotLines(9, valueText, true)));
        QCOMPARE(l.result.outcome, PlotLoadResult::Loaded);
        QCOMPARE(l.questions, 0);
        QCOMPARE(l.state.recordCount, 9);
        QCOMPARE(l.chart.value(1, 9), valueOf(8));
    }

    void formatQuestion()
    {
        const QByteArray bad = "not a record at all\r\n" + plotLines(3, valueText);
        PlotState state;
        ChartModel chart;
        chart.setShape(1, 2);
        chart.setValue(1, 1, 42);
        state.plotFileName = file(QStringLiteral("bad.txt"), bad);
        state.userYMin = true;
        chart.yAxisStyle = ChartModel::YAxisFixed;
        QCOMPARE(LoadPlotFile(state, chart, [] { return false; }).outcome, PlotLoadResult::Declined);
        // No: the chart keeps what it showed, the limits stay.
        QCOMPARE(chart.numPoints(), 2);
        QCOMPARE(chart.value(1, 1), 42.0);
        QVERIFY(state.userYMin);
        QCOMPARE(chart.yAxisStyle, int(ChartModel::YAxisFixed));
        QVERIFY(state.zoomEnabled);
        // Yes: plotted as if well formed, the first line giving 0.
        QCOMPARE(LoadPlotFile(state, chart, [] { return true; }).outcome, PlotLoadResult::Loaded);
        QCOMPARE(chart.numPoints(), 4);
        QCOMPARE(chart.value(1, 1), 0.0);
        QCOMPARE(chart.value(1, 2), valueOf(0));
        QVERIFY(!state.userYMin);
        QCOMPARE(chart.yAxisStyle, int(ChartModel::YAxisAuto));
    }

    // The count is the real number of lines: the first line's length would
    // have guessed wrong here, dropping or inventing records.
    void realLinesCounted_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("records");
        const QByteArray three = plotLines(3, valueText);
        QTest::newRow("short last line") << three + "00:00:09.0,    m/s,     45.00,     07.00," << 4;
        QTest::newRow("no line end at the end") << three.chopped(2) << 3;
        QTest::newRow("lines shorter than the first")
            << plotLine({plotTime(0)}).insert(71, "   extra") + "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"
            << 7;
        QTest::newRow("line ends without CR") << QByteArray(three).replace("\r\n", "\n") << 3;
    }

    void realLinesCounted()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, records);
        const Loaded l = load(file(QStringLiteral("odd.txt"), contents));
        QCOMPARE(l.result.outcome, PlotLoadResult::Loaded);
        QCOMPARE(l.state.recordCount, records);
        QCOMPARE(l.chart.numPoints(), records);
        QCOMPARE(l.chart.value(1, 2), valueOf(1) * (records == 7 ? 0 : 1));
    }

    void failures()
    {
        PlotState state;
        ChartModel chart;
        state.plotFileName = m_dir.filePath(QStringLiteral("missing.txt"));
        PlotLoadResult r = LoadPlotFile(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotLoadResult::NotOpened);
        QVERIFY(!state.zoomEnabled);
        QVERIFY(!r.problem.isEmpty());

        state.plotFileName = file(QStringLiteral("empty.txt"), {});
        r = LoadPlotFile(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotLoadResult::Failed);
        QVERIFY(state.zoomEnabled);

        // A heading and nothing else holds no records.
        state.plotFileName = file(QStringLiteral("headonly.txt"), "      TIME,\r\n");
        QCOMPARE(LoadPlotFile(state, chart, [] { return true; }).outcome, PlotLoadResult::Failed);

        // A line too long for the reader's buffer is refused, not read into memory.
        state.plotFileName =
            file(QStringLiteral("long.txt"), plotLines(2, valueText) + QByteArray(3 << 20, 'x'));
        r = LoadPlotFile(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotLoadResult::Failed);
        QVERIFY2(r.problem.contains(u"longer"), qPrintable(r.problem));
    }

    // The recording goes on while the format question is open: the line the
    // count ended with grows far beyond the size the file had when it was
    // opened, and is still plotted as one record.
    void fileGrowingWhileAsked()
    {
        const QString path =
            file(QStringLiteral("growing.txt"), "not a record\r\n" + plotLines(2, valueText).chopped(2));
        PlotState state;
        state.plotFileName = path;
        ChartModel chart;
        const PlotLoadResult r = LoadPlotFile(state, chart, [&] {
            QFile more(path);
            return more.open(QIODevice::Append) &&
                   more.write(QByteArray(20000, ' ') + "\r\n" + plotLines(1, valueText)) > 0;
        });
        QCOMPARE(r.outcome, PlotLoadResult::Loaded);
        QCOMPARE(state.recordCount, 3);
        QCOMPARE(chart.numPoints(), 3);
        QCOMPARE(chart.value(1, 2), valueOf(0));
        QCOMPARE(chart.value(1, 3), valueOf(1));
    }

    void yLimitRule()
    {
        // Values 2 to 40.
        const QString path = file(QStringLiteral("y.txt"), plotLines(3, [](qint64 i) {
                                      return QStringList{"02.00", "40.00", "17.00"}[int(i)];
                                  }));
        Loaded l = load(path);
        QCOMPARE(yLimitDefault(l.chart, YLimit::Min), QStringLiteral("0"));
        QCOMPARE(yLimitDefault(l.chart, YLimit::Max), QStringLiteral(" 100"));
        applyYLimit(l.state, l.chart, YLimit::Min, QStringLiteral("5"));
        QCOMPARE(l.chart.yAxisStyle, int(ChartModel::YAxisFixed));
        QCOMPARE(l.chart.yAxisMin, 5.0f);
        QCOMPARE(l.chart.yAxisMax, 40.0f);
        applyYLimit(l.state, l.chart, YLimit::Max, QStringLiteral("30"));
        QCOMPARE(l.chart.yAxisMin, 5.0f);
        QCOMPARE(l.chart.yAxisMax, 30.0f);
        QCOMPARE(yLimitDefault(l.chart, YLimit::Max), QStringLiteral(" 30"));

        // Cancelled right after a load: still automatic, but the other limit is written.
        l = load(path);
        applyYLimit(l.state, l.chart, YLimit::Min, QString());
        QCOMPARE(l.chart.yAxisStyle, int(ChartModel::YAxisAuto));
        QVERIFY(l.state.userYMin);
        QCOMPARE(l.chart.yAxisMax, 40.0f);
        const float minBefore = l.chart.yAxisMin;
        applyYLimit(l.state, l.chart, YLimit::Max, QStringLiteral("35"));
        QCOMPARE(l.chart.yAxisMin, minBefore);
        QCOMPARE(l.chart.yAxisMax, 35.0f);

        // Ymax first makes the minimum the data's lowest; a reload clears the flags.
        l = load(path);
        applyYLimit(l.state, l.chart, YLimit::Max, QStringLiteral("50"));
        QCOMPARE(l.chart.yAxisMin, 2.0f);
        QVERIFY(LoadPlotFile(l.state, l.chart, [] { return true; }).outcome == PlotLoadResult::Loaded);
        QVERIFY(!l.state.userYMin && !l.state.userYMax);
        QCOMPARE(l.chart.yAxisStyle, int(ChartModel::YAxisAuto));
    }

    void limitsBeyondFloatRange()
    {
        // A number a float cannot hold, in the file or typed: the axis gets the
        // largest limit of that sign, never an infinity.
        const QString path = file(QStringLiteral("huge.txt"), plotLines(3, [](qint64 i) {
                                      return QStringList{"-2.5e145", "01.00", "9e99"}[int(i)];
                                  }));
        Loaded l = load(path);
        const float largest = std::numeric_limits<float>::max();
        QCOMPARE(l.chart.lowest(), -largest);
        QCOMPARE(l.chart.highest(), largest);
        applyYLimit(l.state, l.chart, YLimit::Min, QStringLiteral("-1e300"));
        QCOMPARE(l.chart.yAxisMin, -largest);
        QCOMPARE(l.chart.yAxisMax, largest);
        applyYLimit(l.state, l.chart, YLimit::Max, QStringLiteral("3e38"));
        QCOMPARE(l.chart.yAxisMax, 3e38f);
    }

    void sequenceLabels()
    {
        Loaded l = load(file(QStringLiteral("s3600.txt"), plotLines(3600, valueText)));
        applyXLabels(l.state, l.chart, XLabels::Sequence);
        QStringList labels;
        for (int p : labelledPoints(l.chart))
            labels << l.chart.label(p);
        QCOMPARE(labels, (QStringList{"1", "722", "1442", "2162", "2882"}));
        applyXLabels(l.state, l.chart, XLabels::Time);
        QCOMPARE(l.chart.label(361), plotTime(720) + QStringLiteral("  "));

        // After a range the numbers are the file's line numbers from the start.
        QCOMPARE(LoadPlotRange(l.state, l.chart, 101, 20).outcome, PlotLoadResult::Loaded);
        applyXLabels(l.state, l.chart, XLabels::Sequence);
        QCOMPARE(l.state.sequenceOffset, 100);
        QCOMPARE(l.chart.label(1), QStringLiteral("101"));
        QCOMPARE(l.chart.label(5), QStringLiteral("105"));
        QCOMPARE(l.chart.label(17), QStringLiteral("117"));
    }

    void ranges()
    {
        Loaded l = load(file(QStringLiteral("r5000.txt"), plotLines(5000, valueText)));
        l.chart.graphTitle = QStringLiteral("kept");
        QCOMPARE(LoadPlotRange(l.state, l.chart, 1, 3600).outcome, PlotLoadResult::Loaded);
        QCOMPARE(l.chart.numSets(), 1);
        QCOMPARE(l.chart.numPoints(), 3600);
        QCOMPARE(l.state.labelInterval, 720);
        QCOMPARE(l.state.recordCount, 5000); // later ranges choose from the whole file
        QCOMPARE(l.chart.graphTitle, QStringLiteral("kept"));
        QCOMPARE(l.chart.value(1, 3600), valueOf(3599));

        QCOMPARE(LoadPlotRange(l.state, l.chart, 4001, 999).outcome, PlotLoadResult::Loaded);
        QCOMPARE(l.chart.numPoints(), 999);
        QCOMPARE(l.chart.value(1, 1), valueOf(4000));
        QCOMPARE(l.chart.value(1, 999), valueOf(4998));
        QCOMPARE(l.chart.label(1), plotTime(4000) + QStringLiteral("  "));
        QCOMPARE(l.chart.label(201), plotTime(4200) + QStringLiteral("  "));

        // Start 0: the lines from the file's first one, numbered from 0.
        QCOMPARE(LoadPlotRange(l.state, l.chart, 0, 11).outcome, PlotLoadResult::Loaded);
        QCOMPARE(l.chart.numPoints(), 11);
        QCOMPARE(l.chart.value(1, 1), valueOf(0));
        QCOMPARE(l.chart.value(1, 11), valueOf(10));
        applyXLabels(l.state, l.chart, XLabels::Sequence);
        QCOMPARE(l.chart.label(1), QStringLiteral("0"));
    }

    void zoomChecks_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end"); // empty: the start is refused already
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("1-3600") << "1"
                                << "3600" << 5000 << "";
        QTest::newRow("1-3601") << "1"
                                << "3601" << 5000
                                << "Starting record 1, ending record 3601, total records 3601 > 3600";
        QTest::newRow("typed as typed")
            << " 1"
            << "3601.0" << 5000 << "Starting record  1, ending record 3601.0, total records 3601 > 3600";
        QTest::newRow("5-5") << "5"
                             << "5" << 5000 << "End record <= Start record";
        QTest::newRow("letters start") << "abc"
                                       << "10" << 5000 << "";
        QTest::newRow("0-10") << "0"
                              << "10" << 5000 << "";
        QTest::newRow("negative start") << "-1"
                                        << "" << 5000 << "Negative number is not allowed";
        QTest::newRow("negative end") << "1"
                                      << "-3" << 5000 << "Negative number is not allowed";
        QTest::newRow("start beyond") << "5001"
                                      << "" << 5000 << "start record > total records";
        QTest::newRow("start = count, end beyond") << "5000"
                                                   << "5001" << 5000 << "End record > total records";
        QTest::newRow("start = count, end = count") << "5000"
                                                    << "5000" << 5000 << "End record <= Start record";
        QTest::newRow("end beyond") << "10"
                                    << "5001" << 5000 << "End record > total records";
        QTest::newRow("half rounds to even") << "2.5"
                                             << "2.5" << 5000 << "End record <= Start record";
    }

    void zoomChecks()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, count);
        QFETCH(QString, message);
        std::optional<QString> problem = zoomStartProblem(recordNumber(start), count);
        if (!problem)
            problem = zoomEndProblem(recordNumber(start), recordNumber(end), count, start, end);
        QCOMPARE(problem.value_or(QString()), message);
        QCOMPARE(zoomTitle(count), QStringLiteral("Total %1 records").arg(count));
    }
};

QTEST_GUILESS_MAIN(TestPlotReader)
#include "tst_plot_reader.moc"
