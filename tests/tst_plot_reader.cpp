// The file plot's logic: record counts, direct and folded plots with their
// labelled points, the heading line, the Y titles, field values, the format
// question, the Y limit rule, X labels by time and by record number, record
// ranges and their checks, and the bytes each read takes from the file.

#include "plot/PlotCommands.h"
#include "plot/PlotFileReader.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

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
    PlotRead result;
    int questions = 0;
};

// A whole-file read applied, as the window does it.
PlotRead loadInto(PlotState &state, ChartModel &chart, const std::function<bool()> &proceed)
{
    PlotRead read = ReadPlotFile(state, proceed);
    applyPlotRead(read, state, chart);
    return read;
}

PlotRead rangeInto(PlotState &state, ChartModel &chart, qint64 start, qint64 count)
{
    PlotRead read = ReadPlotRange(state, start, count);
    applyPlotRead(read, state, chart);
    return read;
}

Loaded load(const QString &path, bool answer = true, int column = PlotState::ValueColumn)
{
    Loaded l;
    l.state.plotFileName = path;
    if (column == PlotState::TemperatureColumn) {
        l.state.dataColumnStart = PlotState::TemperatureColumn;
        l.state.dataColumnWidth = PlotState::TemperatureWidth;
    }
    l.result = loadInto(l.state, l.chart, [&] {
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

// A recording whose unit changes, with held lines between: each entry is
// unit, value, temperature or area.
QByteArray mixedLines(const QList<QStringList> &records)
{
    QByteArray out;
    for (qsizetype i = 0; i < records.size(); ++i)
        out += plotLine({plotTime(i), records[i][0], records[i][1], records[i][2]});
    return out;
}

const QList<QStringList> MixedRecords = {
    {"m/s", "01.00", "25.3 C"},  {"m/s", "02.00", "25.3 C"}, {"m/s", "03.00", "25.4 C"},
    {"HOLD", "03.50", "25.4 C"}, {"CMM", "100000", "0.250"}, {"CMM", "200000", "0.250"},
    {"HOLD", "5", "0.500"},      {"m/s", "04.00", "25.5 C"}, {"m/s", "05.00", "25.5 C"},
    {"ft/min", "600", "25.6 C"},
};

QStringList labelsBySequence(PlotState &state, ChartModel &chart)
{
    applyXLabels(state, chart, XLabels::Sequence);
    QStringList labels;
    for (int p = 1; p <= chart.numPoints(); ++p)
        if (!chart.label(p).isEmpty())
            labels << chart.label(p);
    return labels;
}

} // namespace

class TestPlotReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString file(const QString &name, const QByteArray &contents)
    {
        QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }

private slots:
    // The one fold rule of the plot and the report: one point a record below
    // 3600 records, else as few records a point as keep the points at 1800 or fewer.
    void foldRule()
    {
        const std::pair<qint64, qint64> cases[] = {{0, 1},      {1, 1},         {3599, 1}, {3600, 2},
                                                   {3601, 3},   {5400, 3},      {5401, 4}, {18000, 10},
                                                   {18001, 11}, {1800000, 1000}};
        for (const auto &[records, c] : cases) {
            QCOMPARE(ChartModel::recordsPerPoint(records), c);
            QVERIFY((records + c - 1) / c <=
                    (c == 1 ? ChartModel::MaxPoints - 1 : ChartModel::MaxFoldedPoints));
        }
    }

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
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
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
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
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
        QCOMPARE(loadInto(state, chart, [] { return false; }).outcome, PlotRead::Loaded);
        QCOMPARE(chart.leftTitle, title);
        if (temperature == u"25.3 C" && column == 42)
            QCOMPARE(chart.value(1, 1), 25.3);
    }

    // A datalogger file has the same widths, the last field without its comma.
    void datalogFile()
    {
        const Loaded l = load(file(QStringLiteral("log.txt"), plotLines(9, valueText, true)));
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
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
        QCOMPARE(loadInto(state, chart, [] { return false; }).outcome, PlotRead::Declined);
        // No: the chart keeps what it showed, the limits stay.
        QCOMPARE(chart.numPoints(), 2);
        QCOMPARE(chart.value(1, 1), 42.0);
        QVERIFY(state.userYMin);
        QCOMPARE(chart.yAxisStyle, int(ChartModel::YAxisFixed));
        QCOMPARE(state.recordCount, 4); // counted all the same, for the range questions
        // Yes: plotted as if well formed, the first line giving 0.
        QCOMPARE(loadInto(state, chart, [] { return true; }).outcome, PlotRead::Loaded);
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
        QTest::newRow("line ends CR alone") << QByteArray(three).replace("\r\n", "\r") << 3;
    }

    void realLinesCounted()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, records);
        const Loaded l = load(file(QStringLiteral("odd.txt"), contents));
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
        QCOMPARE(l.state.recordCount, records);
        QCOMPARE(l.chart.numPoints(), records);
        QCOMPARE(l.chart.value(1, 2), valueOf(1) * (records == 7 ? 0 : 1));
    }

    void failures()
    {
        PlotState state;
        ChartModel chart;
        state.plotFileName = m_dir.filePath(QStringLiteral("missing.txt"));
        PlotRead r = loadInto(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotRead::NotOpened);
        QVERIFY(!r.problem.isEmpty());
        QVERIFY(!r.notRegularFile);

        state.plotFileName = file(QStringLiteral("empty.txt"), {});
        r = loadInto(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotRead::Failed);

        // A heading and nothing else holds no records.
        state.plotFileName = file(QStringLiteral("headonly.txt"), "      TIME,\r\n");
        QCOMPARE(loadInto(state, chart, [] { return true; }).outcome, PlotRead::Failed);

        // A line too long for the reader's buffer is refused, not read into memory.
        state.plotFileName =
            file(QStringLiteral("long.txt"), plotLines(2, valueText) + QByteArray(3 << 20, 'x'));
        r = loadInto(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotRead::Failed);
        QVERIFY2(r.problem.contains(u"longer"), qPrintable(r.problem));

        // A FIFO is refused at once, with no writer to wait for.
        state.plotFileName = m_dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(state.plotFileName).constData(), 0600), 0);
        r = loadInto(state, chart, [] { return true; });
        QCOMPARE(r.outcome, PlotRead::NotOpened);
        QVERIFY(r.notRegularFile);
        QCOMPARE(ReadPlotRange(state, 1, 10).outcome, PlotRead::NotOpened);
        QCOMPARE(ReadPlotHeading(state, [] { return true; }).outcome, PlotRead::NotOpened);
    }

    // A whole-file plot takes each byte of the file once, whatever its line
    // ends, heading or fold; only a file whose first record's width guesses
    // another fold than its lines give is read a second time.
    void wholeFileReadOnce_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("reads"); // times the file is read
        const QByteArray many = plotLines(5000, valueText);
        QTest::newRow("direct") << plotLines(3000, valueText) << 3000 << 1;
        QTest::newRow("folded") << many << 5000 << 1;
        QTest::newRow("folded, LF") << QByteArray(many).replace("\r\n", "\n") << 5000 << 1;
        QTest::newRow("folded, CR alone") << QByteArray(many).replace("\r\n", "\r") << 5000 << 1;
        QTest::newRow("folded, no last line end") << many.chopped(2) << 5000 << 1;
        QTest::newRow("heading") << "      TIME,   UNIT , RANGE, VALUE\r\n" + many << 5000 << 1;
        QTest::newRow("lines of other widths, same fold")
            << many.left(73LL * 10) + many.mid(73LL * 10).replace("Normal", "Norm") << 5000 << 1;
        // The first record's width guesses about 120 records: a direct plot.
        QTest::newRow("first line far longer: read again")
            << QByteArray(many).insert(71, QByteArray(3000, ' ')) << 5000 << 2;
    }

    void wholeFileReadOnce()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, records);
        QFETCH(int, reads);
        const QString path = file(QStringLiteral("once.txt"), contents);
        const Loaded l = load(path);
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
        QCOMPARE(l.state.recordCount, records);
        // A second read starts after a heading.
        const qint64 heading = contents.startsWith("      TIME") ? contents.indexOf('\n') + 1 : 0;
        const qint64 expected = reads == 1 ? contents.size() : 2 * contents.size() - heading;
        QCOMPARE(l.result.bytesRead, expected);
        // The points are those of the records, the fold as the count gives it.
        const qint64 c = ChartModel::recordsPerPoint(records);
        QCOMPARE(l.state.recordsPerPoint, int(c));
        QCOMPARE(l.chart.numPoints(), int((records + c - 1) / c));
        const int last = l.chart.numPoints();
        double high = -1e300;
        for (qint64 r = (last - 1) * c; r < records; ++r)
            high = std::max(high, valueOf(r));
        QCOMPARE(l.chart.value(1, last), high);
        double first = valueOf(0);
        for (qint64 r = 1; r < c; ++r)
            first = std::max(first, valueOf(r));
        QCOMPARE(l.chart.value(1, 1), first);
    }

    // A range reads up to its last line and no further than the read that
    // holds it; a range refused is refused by the count the size gives,
    // reading the first and the last record only.
    void rangesReadWhatTheyNeed()
    {
        const QByteArray contents = plotLines(60000, valueText); // 4.4 MB
        PlotState state;
        state.plotFileName = file(QStringLiteral("long.txt"), contents);
        ChartModel chart;
        const qint64 lineBytes = 73;
        constexpr qint64 ReadAhead = 1 << 20; // the largest read FileLines makes

        PlotRead r = rangeInto(state, chart, 101, 20);
        QCOMPARE(r.outcome, PlotRead::Loaded);
        QCOMPARE(chart.value(1, 20), valueOf(119));
        QVERIFY2(r.bytesRead <= 120 * lineBytes + ReadAhead, qPrintable(QString::number(r.bytesRead)));
        QVERIFY(r.bytesRead < contents.size() / 4);

        r = rangeInto(state, chart, 56401, 3600); // the last 3600 records
        QCOMPARE(r.outcome, PlotRead::Loaded);
        QCOMPARE(chart.value(1, 3600), valueOf(59999));
        QCOMPARE(r.bytesRead, contents.size());

        const PlotRead heading = ReadPlotHeading(state, [] { return false; });
        QCOMPARE(heading.outcome, PlotRead::Loaded);
        QCOMPARE(heading.recordCount, 60000);
        QCOMPARE(heading.leftTitle, QStringLiteral("    m/s"));
        QVERIFY2(heading.bytesRead <= 2LL * 64 * 1024, qPrintable(QString::number(heading.bytesRead)));
    }

    // The count for a range comes from the size only when the first and the
    // last record sit where one width puts them; otherwise the lines are counted.
    void headingCounts_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("bySize");
        const QByteArray many = plotLines(3000, valueText);
        QTest::newRow("one width") << many << 3000 << true;
        QTest::newRow("no last line end") << many.chopped(2) << 3000 << true;
        QTest::newRow("LF") << QByteArray(many).replace("\r\n", "\n") << 3000 << true;
        QTest::newRow("CR alone") << QByteArray(many).replace("\r\n", "\r") << 3000 << true;
        QTest::newRow("heading") << "      TIME,   UNIT , RANGE, VALUE\r\n" + many << 3000 << true;
        QTest::newRow("one record") << plotLines(1, valueText) << 1 << true;
        QTest::newRow("short last line") << many + "00:00:09.0,    m/s," << 3001 << false;
        QTest::newRow("a longer line in the middle")
            << many.left(73LL * 5) + QByteArray(10, 'y') + many.mid(73LL * 5) << 3000 << false;
        QTest::newRow("last line no record") << many.chopped(73) + QByteArray(71, 'z') + "\r\n"
                                             << 3000 << false;
    }

    void headingCounts()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, records);
        QFETCH(bool, bySize);
        PlotState state;
        state.plotFileName = file(QStringLiteral("count.txt"), contents);
        const PlotRead r = ReadPlotHeading(state, [] { return true; });
        QCOMPARE(r.outcome, PlotRead::Loaded);
        QCOMPARE(r.recordCount, records);
        if (bySize)
            QVERIFY2(r.bytesRead < contents.size() / 2 || contents.size() < 200,
                     qPrintable(QString::number(r.bytesRead)));
        else
            QVERIFY(r.bytesRead >= contents.size());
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
        const PlotRead r = loadInto(state, chart, [&] {
            QFile more(path);
            return more.open(QIODevice::Append) &&
                   more.write(QByteArray(20000, ' ') + "\r\n" + plotLines(1, valueText)) > 0;
        });
        QCOMPARE(r.outcome, PlotRead::Loaded);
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
        QVERIFY(loadInto(l.state, l.chart, [] { return true; }).outcome == PlotRead::Loaded);
        QVERIFY(!l.state.userYMin && !l.state.userYMax);
        QCOMPARE(l.chart.yAxisStyle, int(ChartModel::YAxisAuto));
    }

    void limitsBeyondFloatRange()
    {
        // A number a float cannot hold: in a file it is no recorded value (a
        // point at 0, as the statistics leave it out); typed, the axis gets the
        // largest limit of that sign, never an infinity.
        const QString path = file(QStringLiteral("huge.txt"), plotLines(3, [](qint64 i) {
                                      return QStringList{"-2.5e145", "01.00", "9e99"}[int(i)];
                                  }));
        Loaded l = load(path);
        const float largest = std::numeric_limits<float>::max();
        QCOMPARE(l.chart.values(1), (std::vector<double>{0, 1, 0}));
        applyYLimit(l.state, l.chart, YLimit::Min, QStringLiteral("-1e300"));
        QCOMPARE(l.chart.yAxisMin, -largest);
        QCOMPARE(l.chart.yAxisMax, 1.0f); // the data's highest
        applyYLimit(l.state, l.chart, YLimit::Max, QStringLiteral("1e300"));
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
        QCOMPARE(rangeInto(l.state, l.chart, 101, 20).outcome, PlotRead::Loaded);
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
        QCOMPARE(rangeInto(l.state, l.chart, 1, 3600).outcome, PlotRead::Loaded);
        QCOMPARE(l.chart.numSets(), 1);
        QCOMPARE(l.chart.numPoints(), 3600);
        QCOMPARE(l.state.labelInterval, 720);
        QCOMPARE(l.state.recordCount, 5000); // later ranges choose from the whole file
        QCOMPARE(l.chart.graphTitle, QStringLiteral("kept"));
        QCOMPARE(l.chart.value(1, 3600), valueOf(3599));

        QCOMPARE(rangeInto(l.state, l.chart, 4001, 999).outcome, PlotRead::Loaded);
        QCOMPARE(l.chart.numPoints(), 999);
        QCOMPARE(l.chart.value(1, 1), valueOf(4000));
        QCOMPARE(l.chart.value(1, 999), valueOf(4998));
        QCOMPARE(l.chart.label(1), plotTime(4000) + QStringLiteral("  "));
        QCOMPARE(l.chart.label(201), plotTime(4200) + QStringLiteral("  "));

        // Start 0: the lines from the file's first one, numbered from 0.
        QCOMPARE(rangeInto(l.state, l.chart, 0, 11).outcome, PlotRead::Loaded);
        QCOMPARE(l.chart.numPoints(), 11);
        QCOMPARE(l.chart.value(1, 1), valueOf(0));
        QCOMPARE(l.chart.value(1, 11), valueOf(10));
        applyXLabels(l.state, l.chart, XLabels::Sequence);
        QCOMPARE(l.chart.label(1), QStringLiteral("0"));
    }

    // A file whose unit changes is plotted one unit at a time: the first by
    // default, held lines with the unit before them, each unit with its own Y
    // title, the record numbers under the points those of the records drawn.
    void oneUnitAtATime_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("plotted");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("records");
        const QStringList velocity{"m/s", "CMM", "ft/min"};
        const int value = PlotState::ValueColumn, temperature = PlotState::TemperatureColumn;
        QTest::newRow("first unit by default")
            << value << QString() << "m/s" << velocity << std::vector<double>{1, 2, 3, 3.5, 4, 5} << "    m/s"
            << QStringList{"1", "2", "3", "4", "8", "9"};
        QTest::newRow("CMM") << value << "CMM"
                             << "CMM" << velocity << std::vector<double>{100000, 200000, 5} << "    CMM"
                             << QStringList{"5", "6", "7"};
        QTest::newRow("the last unit")
            << value << "ft/min"
            << "ft/min" << velocity << std::vector<double>{600} << " ft/min" << QStringList{"10"};
        QTest::newRow("temperature") << temperature << QString() << "C" << QStringList{"C", "m2"}
                                     << std::vector<double>{25.3, 25.3, 25.4, 25.4, 25.5, 25.5, 25.6}
                                     << "degree C" << QStringList{"1", "2", "3", "4", "8", "9", "10"};
        QTest::newRow("area") << temperature << "m2"
                              << "m2" << QStringList{"C", "m2"} << std::vector<double>{0.25, 0.25, 0.5}
                              << "m2" << QStringList{"5", "6", "7"};
    }

    void oneUnitAtATime()
    {
        QFETCH(int, column);
        QFETCH(QString, unit);
        QFETCH(QString, plotted);
        QFETCH(QStringList, units);
        QFETCH(std::vector<double>, values);
        QFETCH(QString, title);
        QFETCH(QStringList, records);
        Loaded l;
        l.state.plotFileName = file(QStringLiteral("mixed.txt"), mixedLines(MixedRecords));
        l.state.dataColumnStart = column;
        l.state.dataColumnWidth =
            column == PlotState::ValueColumn ? PlotState::ValueWidth : PlotState::TemperatureWidth;
        l.state.unit = unit;
        l.result = loadInto(l.state, l.chart, [] { return true; });
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
        QCOMPARE(l.state.unit, plotted);
        QCOMPARE(l.state.units, units);
        QCOMPARE(l.chart.values(1), values);
        QCOMPARE(l.chart.leftTitle, title);
        QCOMPARE(l.state.recordCount, 10); // ranges still count every record
        QCOMPARE(labelsBySequence(l.state, l.chart), records);
    }

    void unitFilterEdges()
    {
        // A unit the file does not have: nothing plotted, the units named.
        Loaded l;
        l.state.plotFileName = file(QStringLiteral("mixed.txt"), mixedLines(MixedRecords));
        l.state.unit = QStringLiteral("knots");
        l.result = loadInto(l.state, l.chart, [] { return true; });
        QCOMPARE(l.result.outcome, PlotRead::Failed);
        QVERIFY(l.result.noSuchUnit);
        QCOMPARE(l.result.problem,
                 QStringLiteral("the file holds no record in knots (units found: m/s, CMM, ft/min)"));
        QCOMPARE(l.chart.numPoints(), 0);

        // Held lines before the first unit go with it, whichever unit is asked for.
        const QString held =
            file(QStringLiteral("held.txt"),
                 mixedLines({{"HOLD", "7", "0.250"}, {"CMM", "100", "0.250"}, {"m/s", "01.00", "25.3 C"}}));
        for (const auto &[unit, values] : {std::pair{QString(), std::vector<double>{7, 100}},
                                           std::pair{QStringLiteral("CMM"), std::vector<double>{7, 100}},
                                           std::pair{QStringLiteral("m/s"), std::vector<double>{1}}}) {
            Loaded h;
            h.state.plotFileName = held;
            h.state.unit = unit;
            h.result = loadInto(h.state, h.chart, [] { return true; });
            QCOMPARE(h.result.outcome, PlotRead::Loaded);
            QCOMPARE(h.chart.values(1), values);
        }

        // A range keeps the unit: lines 3 to 8 of m/s are lines 3, 4 (held) and 8.
        l.state.unit = QStringLiteral("m/s");
        QCOMPARE(rangeInto(l.state, l.chart, 3, 6).outcome, PlotRead::Loaded);
        QCOMPARE(l.chart.values(1), (std::vector<double>{3, 3.5, 4}));
        QCOMPARE(labelsBySequence(l.state, l.chart), (QStringList{"3", "4", "8"}));
        QCOMPARE(l.chart.leftTitle, QStringLiteral("    m/s"));
        // Another unit in the same range, then one the range does not hold.
        l.state.unit = QStringLiteral("CMM");
        QCOMPARE(rangeInto(l.state, l.chart, 3, 6).outcome, PlotRead::Loaded);
        QCOMPARE(l.chart.values(1), (std::vector<double>{100000, 200000, 5}));
        QCOMPARE(l.chart.leftTitle, QStringLiteral("    CMM"));
        const PlotRead none = ReadPlotRange(l.state, 1, 3);
        QCOMPARE(none.outcome, PlotRead::Failed);
        QVERIFY(none.noSuchUnit);
        // With no unit asked for, a range plots its own first unit.
        l.state.unit.clear();
        QCOMPARE(rangeInto(l.state, l.chart, 5, 6).outcome, PlotRead::Loaded);
        QCOMPARE(l.state.unit, QStringLiteral("CMM"));
    }

    void foldOfOneUnit()
    {
        // 4000 records of each of two units in blocks: the m/s ones alone are
        // folded, three records a point, the CMM values never in a point.
        QByteArray contents;
        for (int i = 0; i < 8000; ++i) {
            const bool flow = (i / 500) % 2 == 1;
            contents +=
                plotLine({plotTime(i), flow ? QStringLiteral("CMM") : QStringLiteral("m/s"),
                          flow ? QStringLiteral("500000") : plotValue(valueOf(i)), QStringLiteral("25.3 C")});
        }
        Loaded l = load(file(QStringLiteral("blocks.txt"), contents));
        QCOMPARE(l.result.outcome, PlotRead::Loaded);
        QCOMPARE(l.state.recordCount, 8000);
        QCOMPARE(l.state.recordsPerPoint, 3);
        QCOMPARE(l.chart.numPoints(), 1334);
        QCOMPARE(l.chart.numSets(), 2);
        std::vector<double> expected;
        for (int i = 0; i < 8000; ++i)
            if ((i / 500) % 2 == 0)
                expected.push_back(valueOf(i));
        for (int p = 1; p <= l.chart.numPoints(); ++p) {
            const auto first = expected.begin() + qsizetype(p - 1) * 3;
            const auto last = std::min(first + 3, expected.end());
            QCOMPARE(l.chart.value(1, p), *std::max_element(first, last));
            QCOMPARE(l.chart.value(2, p), *std::min_element(first, last));
        }
        // The second label's record number is that of its point's last record:
        // point 268 ends with the m/s record 804, record 1304 of the file.
        QCOMPARE(l.state.labelInterval, 267);
        QCOMPARE(labelsBySequence(l.state, l.chart).mid(0, 2), (QStringList{"1", "1304"}));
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
