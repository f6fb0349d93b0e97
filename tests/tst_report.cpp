// The report command through its table entry, offscreen: the PDF read back
// with pdftotext for the numbers, the design check's PASS and FAIL in the unit
// it is for, the project fields and which of them are remembered, wide numbers
// on the rendered page, the chart's days, the interval table's pages and the
// footer, and the errors that must leave no PDF behind.

#include "cli/ReportCommand.h"
#include "cli/StatsCommand.h"
#include "plot/PlotFileReader.h"
#include "report/PlotReport.h"
#include "report/RecordingReport.h"
#include "report/ReportChart.h"
#include "report/ReportDetails.h"
#include "report/ReportDialog.h"
#include "stats/StatsFormat.h"
#include "stats/StatsReader.h"
#include "tests/StatsFixtures.h"
#include "tests/support/Poppler.h"
#include "tests/support/TestFiles.h"

#include "tests/support/CliCommandLine.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace quorvane;

namespace {

// Returns the text of every page as pdftotext lays it out, with `-layout` keeping a table row's
// columns on one line separated by spaces and `-` sending the text to standard output; the tests
// search this text for strings and row patterns.
QString pdfText(const QString &path)
{
    return poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// A word of a page's text layer, where the PDF places it (points from the top left).
struct PageWord {
    QString text;
    QRectF box;
};

// Reads one page's words with their boxes: `-f` and `-l` both set to `page` limit pdftotext to
// that page, and `-bbox` writes one `<word>` element per word with its corners, which the pattern
// below picks out in page order.
QList<PageWord> pageWords(const QString &pdf, int page)
{
    const QString html = poppler(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Captures 1 to 4 are xMin, yMin, xMax and yMax in points, capture 5 the word's text. The
    // expression is static, so it is compiled once for all calls.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PageWord> words;
    // A page without words, or pdftotext failing, leaves the list empty, which
    // wideNumbersDrawnWhole checks before it looks for its numbers.
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The min corner becomes the top left and the max corner the bottom right, so the box's
        // width is xMax − xMin and its height yMax − yMin.
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The page as a reader sees it, `dpi` pixels an inch.
QImage renderedPage(const QString &pdf, int page, int dpi, const QString &prefix)
{
    // `-singlefile` drops the page number from the output name, so the image lands at exactly
    // `prefix`.png; `-gray` makes every pixel a grey level for inkIn. If pdftoppm writes nothing,
    // the QImage below is null, which the caller checks.
    poppler(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
             QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// Dark pixels of the image inside a box given in points.
int inkIn(const QImage &image, const QRectF &points, int dpi)
{
    // Points are 1/72 inch, so at 200 dpi one point is 200 / 72 ≈ 2.78 pixels. A box from (10, 10)
    // to (20, 20) points covers pixels (27.8, 27.8) to (55.6, 55.6), and toAlignedRect widens that
    // to whole pixels 27 to 55.
    const double scale = dpi / 72.0;
    const QRect box = QRectF(points.topLeft() * scale, points.bottomRight() * scale).toAlignedRect();
    int ink = 0;
    // The loops are clamped to the image, so a box partly off the page counts only pixels that
    // exist and a box wholly outside counts 0. QRect's bottom() and right() are inclusive, hence
    // `<=`.
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// Wide CMM values: six digits before the point and three after, as a large duct's
// flow is written. Mean, deviation and percentiles come with four decimals.
QByteArray wideFixture()
{
    QByteArray file;
    const char *values[] = {"100000.001", "113209.084", "120000.003",
                            "130000.004", "900000.999", "999999.999"};
    int second = 0;
    // Six records one second apart: `second++` is zero-padded to two digits, giving 12:00:00.0
    // through 12:00:05.0, one per value in order.
    for (const char *v : values)
        file += recLine(QStringLiteral("12:00:%1.0").arg(second++, 2, 10, QLatin1Char('0')),
                        QStringLiteral("CMM"), QString::fromLatin1(v), QStringLiteral("12.5"));
    return file;
}

// m/s, then CMM, then ft/min: 1.00 and 3.00 m/s (mean 2.000), 113209.084 and
// 999999.999 CMM, 200, 400 and 600 ft/min (mean 400.0).
// Two days of one sample a minute, from midnight, in m/s.
QByteArray twoDaysOfMinutes()
{
    QByteArray file;
    // m runs from 0 to 2879. The hour wraps with `% 24`, so the second day repeats the first day's
    // times: m = 1500 gives 01:00:00.0. The value cycles 1.0 to 7.0 with `1 + m % 7`, so m = 1500
    // gives 3.0.
    for (int m = 0; m < 2 * 1440; ++m)
        file += recLine(QStringLiteral("%1:%2:00.0")
                            .arg(m / 60 % 24, 2, 10, QLatin1Char('0'))
                            .arg(m % 60, 2, 10, QLatin1Char('0')),
                        QStringLiteral("m/s"), QString::number(1 + m % 7) + QStringLiteral(".0"));
    return file;
}

// The opens of a file from now on, as the system reports them: a report that
// read its recording again would open it again.
class OpenCount {
public:
    // The watch is added here, so only opens after construction are counted; the fixture has to be
    // written before an OpenCount is made. IN_NONBLOCK lets count() stop when the queue is empty
    // instead of waiting. If inotify_init1 fails, m_fd is negative and no watch is added.
    explicit OpenCount(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd < 0 ? -1
                           : inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE))
    {
    }
    // Closing the inotify descriptor also drops its watch.
    ~OpenCount()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted: two copies would close the same descriptor twice.
    OpenCount(const OpenCount &) = delete;
    OpenCount &operator=(const OpenCount &) = delete;

    // The events are queued as the opens happen: all of them are there once the
    // reader returns. The closes are watched too, as two like events in a row
    // would be queued as one.
    int count() const
    {
        // -1 means no watch was set up, which fails a comparison with an expected count instead of
        // passing it.
        if (m_watch < 0)
            return -1;
        int opens = 0;
        // The buffer is aligned for inotify_event because the records are read in place through
        // reinterpret_cast below.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            // On the non-blocking descriptor an empty queue makes read return -1, ending the loop
            // with the total. The outer loop reads again when the events fill more than one
            // buffer.
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return opens;
            // Each record is an inotify_event header followed by `len` bytes of name, so the next
            // record starts `sizeof(inotify_event) + len` bytes further on.
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // Close events have no IN_OPEN bit and add nothing here.
                opens += (event->mask & IN_OPEN) != 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    // The inotify instance, negative if it could not be made.
    int m_fd;
    // The watch on the file, or -1 if either step failed.
    int m_watch;
};

// Seven records one second apart, in file order m/s, CMM, ft/min, so m/s is the first unit. m/s
// has 2 samples (1.00 and 3.00, mean 2.000), CMM has 2, ft/min has 3 (200, 400 and 600, mean 400,
// sample deviation 200).
QByteArray threeUnitsFixture()
{
    const std::tuple<const char *, const char *, const char *> lines[] = {
        {"12:00:00.0", "m/s", "01.00"},      {"12:00:01.0", "m/s", "03.00"},
        {"12:00:02.0", "CMM", "113209.084"}, {"12:00:03.0", "CMM", "999999.999"},
        {"12:00:04.0", "ft/min", "200"},     {"12:00:05.0", "ft/min", "400"},
        {"12:00:06.0", "ft/min", "600"},
    };
    QByteArray file;
    for (const auto &[time, unit, value] : lines)
        file += recLine(QString::fromLatin1(time), QString::fromLatin1(unit), QString::fromLatin1(value));
    return file;
}

} // namespace

// The slots share one temporary directory for the whole run. Fixtures and PDFs are written there
// by name, and a name reused by a later slot overwrites the earlier file, as with gap.txt and
// second.pdf.
class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes `contents` to `name` in the shared directory and returns the full path; the file is
    // replaced on each call.
    QString fixture(const QString &name, const QByteArray &contents)
    {
        QString path = m_dir.filePath(name);
        writeFile(path, contents);
        return path;
    }

private slots:
    // QSettings' user scope follows XDG_CONFIG_HOME on this platform, so the variable is set
    // before any report remembers its fields. The default ReportDetails is then remembered, the
    // same reset rememberedFieldsOnTheNextReport makes before and after its checks.
    void initTestCase()
    {
        // The remembered fields go to a settings file of the test's own.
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
        // The verdict is in the output's name, so the two rows write separate PDFs.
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
        // With a date given, the first and last times are written as full timestamps on two
        // different days, and the interval table runs onto a second page.
        for (const QString &expected :
             {QStringLiteral("Measurement report"), QStringLiteral("Clinic wing B"),
              QStringLiteral("SN 40172"), QStringLiteral("2026-03-01 23:59:58.0"),
              QStringLiteral("2026-03-02 00:00:02.0"), QStringLiteral("00:00:04.0"), QStringLiteral("1.00"),
              QStringLiteral("10.00"), QStringLiteral("4.000"), QStringLiteral("3.536"),
              QStringLiteral("3.000"), QStringLiteral("1.200"), QStringLiteral("8.800"),
              QStringLiteral("Result: ") + verdict, difference, QStringLiteral("page 1 of 2"),
              QStringLiteral("page 2 of 2"), QStringLiteral("Interval table (1 min)")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        // A date was given, so the report must not say that none was recorded.
        QVERIFY(!text.contains(QStringLiteral("date not recorded")));
    }

    void unitChangeGetsOneRowEach()
    {
        const QString file = fixture(QStringLiteral("units.txt"), unitChangeFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("units.pdf"));
        // No date and no other options are given: this run checks only the per-unit rows of the
        // summary table.
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf});
        QCOMPARE(o.status, 0);
        const QString text = pdfText(pdf);
        // m/s: 2 samples, 1.00 to 3.00, mean 2.000; ft/min: 3 samples, mean 400.0, sd 200.0.
        static const QRegularExpression msRow(QStringLiteral("m/s\\s+2\\s+1\\.00\\s+3\\.00\\s+2\\.000"));
        static const QRegularExpression ftRow(
            QStringLiteral("ft/min\\s+3\\s+200\\s+600\\s+400\\.0\\s+200\\.0"));
        QVERIFY2(msRow.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(ftRow.match(text).hasMatch(), qPrintable(text));
        // No date was given, so the report says the date was not recorded.
        QVERIFY(text.contains(QStringLiteral("date not recorded")));
    }

    void designAndLimitsBelongToOneUnit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // By default the first unit: m/s, mean 2.000 is 4.8 % under 2.1. Checked
        // against every unit, CMM would have been millions of percent off: FAIL.
        QTest::newRow("the first unit by default")
            << QStringList{QStringLiteral("--design"),    QStringLiteral("2.1"),
                           QStringLiteral("--tolerance"), QStringLiteral("5"),
                           QStringLiteral("--upper"),     QStringLiteral("2.5")}
            << QStringList{QStringLiteral("Design check (m/s)"), QStringLiteral("-4.8 %"),
                           QStringLiteral("Result: PASS"), QStringLiteral("Above 2.5 m/s"),
                           QStringLiteral("No verdict for CMM, ft/min")}
            << QStringList{QStringLiteral("FAIL"), QStringLiteral("%: PASS")};
        // ft/min chosen: mean 400.0 is 20 % over 333.3... with 10 %: FAIL, and m/s is not judged.
        QTest::newRow("the unit chosen")
            << QStringList{QStringLiteral("--unit"),      QStringLiteral("ft/min"),
                           QStringLiteral("--design"),    QStringLiteral("500"),
                           QStringLiteral("--tolerance"), QStringLiteral("10"),
                           QStringLiteral("--lower"),     QStringLiteral("300")}
            << QStringList{QStringLiteral("Design check (ft/min)"), QStringLiteral("-20.0 %"),
                           QStringLiteral("Result: FAIL"), QStringLiteral("Below 300 ft/min"),
                           QStringLiteral("No verdict for m/s, CMM")}
            << QStringList{QStringLiteral("PASS"), QStringLiteral("Design check (m/s)")};
    }
    // --no-remembered keeps fields remembered by other slots off the page. In the second row the
    // mean of 400.0 against a design of 500 gives (400 − 500) / 500 = −20.0 %, outside 10 %, so
    // FAIL, while m/s gets no design check.
    void designAndLimitsBelongToOneUnit()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        const QString file = fixture(QStringLiteral("three-units.txt"), threeUnitsFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("three-units.pdf"));
        const CommandOutcome o = runEntry(
            reportCommand(),
            QStringList{file, QStringLiteral("-o"), pdf, QStringLiteral("--no-remembered")} + arguments);
        QCOMPARE(o.status, 0);
        const QString text = pdfText(pdf);
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + text));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a + QStringLiteral(" found in:\n") + text));
        // One verdict: the design check has the chosen unit's row only.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("\\b(PASS|FAIL)\\b"))), 2);
        // The other units' rows of the limits table get no samples or times.
        static const QRegularExpression judgedRow(
            QStringLiteral("^ *(m/s|CMM|ft/min) +(\\S+) +(\\S+) +(\\S+) +(\\S+) *$"),
            QRegularExpression::MultilineOption);
        int unjudged = 0;
        for (auto it = judgedRow.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(2) == u"-" && m.captured(3) == u"-" && m.captured(4) == u"-" &&
                m.captured(5) == u"-")
                ++unjudged;
        }
        QCOMPARE(unjudged, 2);
    }

    // The chart shows the unit the design and the limits are judged in, alone on its axis.
    void chartShowsTheUnitJudged_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("points");
        QTest::newRow("the first unit by default") << QString() << "m/s" << 2;
        QTest::newRow("CMM") << "CMM"
                             << "CMM" << 2;
        QTest::newRow("ft/min") << "ft/min"
                                << "ft/min" << 3;
    }
    // One StatsReader pass fills both the statistics and the chart lines through lines.sink();
    // loadChart then builds the chart for the judged unit. The point count equals that unit's
    // record count in the fixture (2, 2 and 3), and every plotted value lies within that unit's
    // minimum and maximum, so no other unit's sample is drawn.
    void chartShowsTheUnitJudged()
    {
        QFETCH(QString, unit);
        QFETCH(QString, title);
        QFETCH(int, points);
        RecordingReportInput input;
        input.file = fixture(QStringLiteral("chart-units.txt"), threeUnitsFixture());
        StatsOptions options;
        // The default row leaves options.unit unset.
        if (!unit.isEmpty())
            options.unit = unit;
        // The lines are made with the same field the statistics are read for, before the read that
        // feeds them.
        ReportChart::Lines lines(options.field);
        const StatsReadResult read = StatsReader::read(input.file, options, {}, lines.sink());
        QVERIFY2(read.read, qPrintable(read.problem));
        input.statistics = read.statistics;
        QString problem;
        QVERIFY2(RecordingReport::loadChart(input, lines, &problem), qPrintable(problem));
        QCOMPARE(input.chart.leftTitle, title);
        QCOMPARE(input.chart.numPoints(), points);
        // The unit the limits and design apply to; a null pointer fails the test.
        const UnitStatistics *judged = input.statistics.limitedUnit();
        QVERIFY(judged);
        // Points are numbered from 1, and series 1 holds the values.
        for (int p = 1; p <= input.chart.numPoints(); ++p) {
            const double v = input.chart.value(1, p);
            QVERIFY2(v >= judged->minimum && v <= judged->maximum, qPrintable(QString::number(v)));
        }
    }

    // The statistics and the chart come from one pass: the report takes each
    // byte of its file once, whatever the file's length, range or unit. For a
    // file of one unit the chart holds the plot window's points and labels,
    // folded alike.
    void reportReadsItsFileOnce_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to"); // 0: to the end
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("folded");
        const QByteArray days = twoDaysOfMinutes();
        QTest::newRow("short") << midnightFixture() << qint64(1) << qint64(0) << QString() << 5 << false;
        // 2880 records fit the chart one point each, so there is no band.
        QTest::newRow("direct, 2880 records") << days << qint64(1) << qint64(0) << QString() << 2880 << false;
        // 5760 records folded 4 to a point give 5760 / 4 = 1440 points, each with a high and a
        // low.
        QTest::newRow("folded, 5760 records by 4")
            << days + days << qint64(1) << qint64(0) << QString() << 1440 << true;
        // Records 100 to 3700 are 3601 records; folded 3 to a point they give 1200 full points and
        // one partial point, 1201 in all.
        QTest::newRow("folded range, 3601 records by 3")
            << days + days << qint64(100) << qint64(3700) << QString() << 1201 << true;
        QTest::newRow("the second unit")
            << threeUnitsFixture() << qint64(1) << qint64(0) << "CMM" << 2 << false;
    }
    void reportReadsItsFileOnce()
    {
        QFETCH(QByteArray, contents);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QString, unit);
        QFETCH(int, points);
        QFETCH(bool, folded);
        const QString path = fixture(QStringLiteral("once.txt"), contents);
        PlotReportSource source;
        source.file = path;
        source.from = from;
        if (to > 0)
            source.to = to;
        ReportRequest request;
        if (!unit.isEmpty())
            request.unit = unit;
        request.output = m_dir.filePath(QStringLiteral("once.pdf"));
        // The old output is removed, so the existence check below proves this write made the file.
        QFile::remove(request.output);
        QString problem;
        qint64 bytesRead = -1;
        // The watch starts after the fixture was written, so only the report's own opens count.
        // One open and a byte count equal to the file's size mean a single pass over every byte.
        const OpenCount opens(path);
        QVERIFY2(PlotReport::write(source, request, &problem, &bytesRead), qPrintable(problem));
        QVERIFY(QFile::exists(request.output));
        QCOMPARE(opens.count(), 1);
        QCOMPARE(bytesRead, qint64(contents.size()));

        ChartModel chart;
        // Without an end, the last record is taken as the fixture's number of newlines.
        const qint64 last = to > 0 ? to : contents.count('\n');
        // The chart is loaded again on its own here, after the opens were counted, to compare it
        // with what the report drew.
        QVERIFY2(ReportChart::load(path, StatsField::Value, from, last, chart, &problem, unit),
                 qPrintable(problem));
        QCOMPARE(chart.numPoints(), points);
        QCOMPARE(chart.isBand(), folded);
        // The plot window comparison is made only for the whole file with no unit chosen.
        if (from != 1 || !unit.isEmpty())
            return;
        // The whole file of one unit: the plot window's points.
        PlotState state;
        state.plotFileName = path;
        const PlotRead plot = ReadPlotFile(state, [] { return true; });
        QCOMPARE(plot.outcome, PlotRead::Loaded);
        // Series 1 matches the plot's highs. For a folded chart, series 2 matches its lows.
        QCOMPARE(chart.values(1), plot.high);
        if (folded)
            QCOMPARE(chart.values(2), plot.low);
        QCOMPARE(chart.labelEvery(), plot.labelInterval);
        // The i-th time label sits at point 1 + interval × i: with an interval of 576, labels sit
        // at points 1, 577, 1153 and so on.
        for (qsizetype i = 0; i < plot.timeLabels.size(); ++i)
            QCOMPARE(chart.label(int(1 + plot.labelInterval * i)), plot.timeLabels[i]);
    }

    // The unit is absent from the file: status 1, the message names the option and lists the
    // file's units in file order, and no PDF is written.
    void unitTheFileDoesNotHaveIsRefused()
    {
        const QString file = fixture(QStringLiteral("units-refused.txt"), threeUnitsFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("units-refused.pdf"));
        const CommandOutcome o =
            runEntry(reportCommand(),
                     {file, QStringLiteral("-o"), pdf, QStringLiteral("--unit"), QStringLiteral("km/h")});
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains("--unit km/h") && o.err.contains("m/s, CMM, ft/min"), o.err.constData());
        QVERIFY(!QFile::exists(pdf));
    }

    // Numbers of six digits and four decimals whole on the page a reader sees:
    // in one piece in the text layer, drawn from their first to their last
    // digit, and clear of the columns beside them.
    void wideNumbersDrawnWhole()
    {
        const QString file = fixture(QStringLiteral("wide.txt"), wideFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("wide.pdf"));
        // The upper limit and the design add the limits and design sections, so the wide numbers
        // have more columns beside them.
        const CommandOutcome o = runEntry(
            reportCommand(), {file, QStringLiteral("-o"), pdf, QStringLiteral("--no-remembered"),
                              QStringLiteral("--upper"), QStringLiteral("950000"), QStringLiteral("--design"),
                              QStringLiteral("400000"), QStringLiteral("--tolerance"), QStringLiteral("5")});
        QCOMPARE(o.status, 0);
        // The statistics are read again with default options to build the exact strings the report
        // should print: mean, deviation, median and the percentiles with one decimal more than the
        // recording, minimum and maximum with the recording's decimals.
        const StatsReadResult read = StatsReader::read(file, {});
        QVERIFY(read.read);
        const UnitStatistics &u = read.statistics.units.at(0);
        QStringList numbers;
        for (double v : {u.mean, u.standardDeviation, u.median, u.p5, u.p95})
            numbers << StatsFormat::number(v, u.decimals + 1);
        numbers << StatsFormat::number(u.minimum, u.decimals) << StatsFormat::number(u.maximum, u.decimals);
        // The values have six digits and three decimals, so 999999.999 is 10 characters. The mean,
        // 2363210.09 / 6 = 393868.348…, is written as 393868.3483, 11 characters.
        for (const QString &n : numbers)
            QVERIFY2(n.size() >= 10, qPrintable(n)); // wide indeed
        // 200 dpi makes a digit several pixels wide, enough to find ink in a one-character slice.
        const int dpi = 200;
        const QImage page = renderedPage(pdf, 1, dpi, m_dir.filePath(QStringLiteral("wide-page")));
        QVERIFY(!page.isNull());
        const QList<PageWord> words = pageWords(pdf, 1);
        QVERIFY(!words.isEmpty());
        for (const QString &n : numbers) {
            int found = 0;
            for (const PageWord &w : words) {
                if (w.text != n)
                    continue;
                ++found;
                // The first and the last digit are on the page.
                const QRectF b = w.box;
                // Each character is taken as an equal share of the box: a 50-point box for 10
                // characters gives 5-point slices at each end. A number clipped at either end
                // leaves that slice blank.
                const double digit = b.width() / double(n.size());
                QVERIFY2(inkIn(page, QRectF(b.left(), b.top(), digit, b.height()), dpi) > 0, qPrintable(n));
                QVERIFY2(inkIn(page, QRectF(b.right() - digit, b.top(), digit, b.height()), dpi) > 0,
                         qPrintable(n));
                // No other word drawn into it.
                for (const PageWord &other : words)
                    if (&other != &w && other.box.intersected(b.adjusted(-0.5, 0.5, 0.5, -0.5)).width() > 0.5)
                        QFAIL(qPrintable(QStringLiteral("%1 and %2 overlap").arg(n, other.text)));
                // Inside the page's margins.
                QVERIFY2(b.left() >= 56 - 1 && b.right() <= page.width() * 72.0 / dpi - 56 + 1,
                         qPrintable(n));
            }
            // A number split into several words in the text layer never equals n, so found stays 0
            // and the test fails with the page's text.
            QVERIFY2(found > 0,
                     qPrintable(n + QStringLiteral(" is not whole on the page:\n") + pdfText(pdf)));
        }
    }

    void chartSaysTheDay_data()
    {
        // Two days at one sample a minute give 2880 points and labels at points 1, 577, 1153, 1729
        // and 2305, that is minutes 0, 576, 1152, 1728 and 2304. 1728 − 1440 = 288 minutes is
        // 04:48 on day 2, and 2304 − 1440 = 864 is 14:24.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lines");
        // Two days, a sample a minute: 2880 points, a label every 576 (9 h 36 min).
        QTest::newRow("day") << QStringList()
                             << QStringList{QStringLiteral(
                                    "day 1 00:00 day 1 09:36 day 1 19:12 day 2 04:48 day 2 14:24")};
        // With the date, on two lines: the date over the time.
        QTest::newRow("date") << QStringList{QStringLiteral("--date"), QStringLiteral("2026-03-01")}
                              << QStringList{
                                     QStringLiteral("2026-03-01 2026-03-01 2026-03-01 2026-03-02 2026-03-02"),
                                     QStringLiteral("00:00 09:36 19:12 04:48 14:24")};
    }
    void chartSaysTheDay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lines);
        const QByteArray file = twoDaysOfMinutes();
        const QString path = fixture(QStringLiteral("two-days.txt"), file);
        const QString pdf = m_dir.filePath(QStringLiteral("two-days.pdf"));
        QCOMPARE(runEntry(reportCommand(), QStringList{path, QStringLiteral("-o"), pdf} + arguments).status,
                 0);
        // The chart's axis, a line of the first page's text as drawn.
        QStringList drawn;
        // `-l 1` limits the text to the first page, where the chart is. simplified() collapses the
        // spacing so the axis line compares as single-spaced words.
        for (const QString &line :
             poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), pdf, QStringLiteral("-")})
                 .split(u'\n'))
            drawn << line.simplified();
        for (const QString &line : lines)
            QVERIFY2(drawn.contains(line),
                     qPrintable(line + QStringLiteral(" missing in:\n") + drawn.join(u'\n')));
        // Within one day the labels stay times of day.
        const QString one = fixture(QStringLiteral("one-day.txt"), midnightFixture().left(qsizetype(2) * 73));
        const QString onePdf = m_dir.filePath(QStringLiteral("one-day.pdf"));
        QCOMPARE(runEntry(reportCommand(), {one, QStringLiteral("-o"), onePdf}).status, 0);
        QVERIFY(!pdfText(onePdf).contains(QStringLiteral("day 1 ")));
    }

    // A range of a single record: the report and the stats command both accept it. The report says
    // "3 to 3 of 5", and the stats give one sample with mean 3.0, the third record's value.
    void oneRecordRange()
    {
        const QString file = fixture(QStringLiteral("one-record.txt"), midnightFixture());
        const QString pdf = m_dir.filePath(QStringLiteral("one-record.pdf"));
        const CommandOutcome r =
            runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf, QStringLiteral("--from"),
                                       QStringLiteral("3"), QStringLiteral("--to"), QStringLiteral("3")});
        QCOMPARE(r.status, 0);
        QVERIFY2(pdfText(pdf).contains(QStringLiteral("3 to 3 of 5")), qPrintable(pdfText(pdf)));
        const CommandOutcome s = runEntry(
            statsCommand(), {file, QStringLiteral("--from"), QStringLiteral("3"), QStringLiteral("--to"),
                             QStringLiteral("3"), QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(s.status, 0);
        const QJsonObject j = QJsonDocument::fromJson(s.out).object();
        QCOMPARE(j[QStringLiteral("samples")].toInt(), 1);
        QCOMPARE(j[QStringLiteral("units")].toArray().at(0)[QStringLiteral("mean")].toDouble(), 3.0);
    }

    // Two ducts one after the other: the second report carries none of the
    // first's point, title, calibration date or notes; the fields that are kept
    // are said on standard error as they are used, and --no-remembered leaves
    // them out without forgetting them.
    void rememberedFieldsOnTheNextReport()
    {
        // A default ReportDetails is remembered first, so fields left by earlier slots do not show
        // up. The QSettings below is closed at the end of its block, so the old key is written
        // before the first report runs; at the end the key must be gone.
        ReportDetails{}.remember();
        {
            // A point an earlier version kept.
            QSettings old(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                          QStringLiteral("Quorvane"));
            old.setValue(QStringLiteral("report/point"), QStringLiteral("Old duct 7"));
        }
        const QString file = fixture(QStringLiteral("gap.txt"), gapFixture());
        const QString first = m_dir.filePath(QStringLiteral("first.pdf"));
        // Every field is given on the command line, so nothing is taken from memory and no "Using
        // remembered" line appears.
        const CommandOutcome a = runEntry(
            reportCommand(),
            {file, QStringLiteral("-o"), first, QStringLiteral("--point"), QStringLiteral("AHU-2 supply"),
             QStringLiteral("--title"), QStringLiteral("Balancing of AHU-2"), QStringLiteral("--notes"),
             QStringLiteral("Damper at 40 %"), QStringLiteral("--calibrated"), QStringLiteral("2026-01-15"),
             QStringLiteral("--location"), QStringLiteral("Plant room 4"), QStringLiteral("--operator"),
             QStringLiteral("J. Doe")});
        QCOMPARE(a.status, 0);
        QVERIFY2(!a.err.contains("Using remembered"), a.err.constData());
        QVERIFY(!pdfText(first).contains(QStringLiteral("Old duct 7")));

        const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
        // Only the point is given: location and operator come from memory and are announced on
        // standard error, while title, notes, calibration date and the old point stay off the
        // page.
        const CommandOutcome b =
            runEntry(reportCommand(), {file, QStringLiteral("-o"), second, QStringLiteral("--point"),
                                       QStringLiteral("AHU-3 return")});
        QCOMPARE(b.status, 0);
        const QString text = pdfText(second);
        for (const QString &gone :
             {QStringLiteral("AHU-2 supply"), QStringLiteral("Balancing of AHU-2"),
              QStringLiteral("Damper at 40 %"), QStringLiteral("2026-01-15"), QStringLiteral("Old duct 7")})
            QVERIFY2(!text.contains(gone), qPrintable(gone + QStringLiteral(" carried over:\n") + text));
        for (const QString &kept :
             {QStringLiteral("AHU-3 return"), QStringLiteral("Plant room 4"), QStringLiteral("J. Doe")})
            QVERIFY2(text.contains(kept), qPrintable(kept + QStringLiteral(" missing in:\n") + text));
        const QString err = QString::fromLocal8Bit(b.err);
        QVERIFY2(err.contains(QStringLiteral("quorvane-cli: Using remembered location: Plant room 4")),
                 qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("quorvane-cli: Using remembered operator: J. Doe")),
                 qPrintable(err));
        // Exactly two announcements: the fields that are not kept are not announced either.
        QCOMPARE(err.count(QStringLiteral("Using remembered")), 2);
        // The gap of the fixture, listed with its length.
        QVERIFY2(text.contains(QStringLiteral("08:00:03.0")) && text.contains(QStringLiteral("00:59:57.0")),
                 qPrintable(text));

        // second.pdf is overwritten. With --no-remembered nothing is written to standard error and
        // the remembered fields stay off the page, yet the project given here is still stored.
        const CommandOutcome c =
            runEntry(reportCommand(), {file, QStringLiteral("-o"), second, QStringLiteral("--no-remembered"),
                                       QStringLiteral("--project"), QStringLiteral("Wing D")});
        QCOMPARE(c.status, 0);
        QVERIFY2(c.err.isEmpty(), c.err.constData());
        const QString bare = pdfText(second);
        QVERIFY(!bare.contains(QStringLiteral("Plant room 4")) && !bare.contains(QStringLiteral("J. Doe")));
        QVERIFY(bare.contains(QStringLiteral("Wing D")));
        // Left out, not forgotten; what was given is kept.
        const ReportDetails kept = ReportDetails::remembered();
        QCOMPARE(kept.location, QStringLiteral("Plant room 4"));
        QCOMPARE(kept.operatorName, QStringLiteral("J. Doe"));
        QCOMPARE(kept.project, QStringLiteral("Wing D"));
        QCOMPARE(kept.point, QString());
        QCOMPARE(kept.title, QString());
        QCOMPARE(kept.notes, QString());
        QCOMPARE(kept.calibrated, QString());

        // An empty field clears it.
        QCOMPARE(runEntry(reportCommand(),
                          {file, QStringLiteral("-o"), second, QStringLiteral("--location"), QString()})
                     .status,
                 0);
        QCOMPARE(ReportDetails::remembered().location, QString());
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                           QStringLiteral("Quorvane"));
        QVERIFY(!settings.contains(QStringLiteral("report/point")));
        // The reset leaves the settings empty for the slots that run after this one.
        ReportDetails{}.remember();
    }

    void errorsLeaveNoPdf_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Problems with the file's contents end with status 4; argument problems, including a
        // range beyond the file, end with status 1.
        QTest::newRow("empty file") << QByteArray() << QStringList() << 4 << QStringLiteral("is empty");
        QTest::newRow("no usable sample")
            << QByteArray(
                   recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"), QStringLiteral("OL")) +
                   recLine(QStringLiteral("10:00:01.0"), QStringLiteral("m/s"), QStringLiteral("NO COM")))
            << QStringList() << 4 << QStringLiteral("no usable sample");
        QTest::newRow("range outside")
            << midnightFixture() << QStringList{QStringLiteral("--from"), QStringLiteral("9")} << 1
            << QStringLiteral("start record > total records");
        // The fourth recLine argument is empty, so asking for the temperature field finds none.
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
        // The PDF is removed before the run, so a leftover from an earlier row cannot satisfy or
        // fail the existence check.
        QFile::remove(pdf);
        const CommandOutcome o =
            runEntry(reportCommand(), QStringList{file, QStringLiteral("-o"), pdf} + extra);
        QCOMPARE(o.status, status);
        // Every message starts with the program's prefix.
        QVERIFY2(o.err.startsWith("quorvane-cli: "), o.err.constData());
        QVERIFY2(QString::fromUtf8(o.err).contains(message), o.err.constData());
        QVERIFY(!QFile::exists(pdf));
        // The pattern also catches any file whose name starts with bad.pdf next to the output, so
        // a partly written file left behind fails the test as well.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("bad.pdf*")}, QDir::Files), QStringList());
    }

    void outputOverTheRecordingRefused()
    {
        const QString file = fixture(QStringLiteral("keep.txt"), midnightFixture());
        // The output path is the recording itself: the command refuses with status 1, and the
        // recording is checked to be unchanged byte for byte.
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), file});
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains("the recording itself"), o.err.constData());
        QCOMPARE(readAll(file), midnightFixture());
    }

    void unwritableOutput()
    {
        const QString file = fixture(QStringLiteral("ok.txt"), midnightFixture());
        // The folder does not exist, so the PDF cannot be created: status 3, the file status, with
        // "cannot write" in the message.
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
        const QByteArray file = twoDaysOfMinutes();
        const QString path = fixture(QStringLiteral("days.txt"), file);
        const QString pdf = m_dir.filePath(QStringLiteral("days.pdf"));
        // 2880 minutes in 1 h rows give 2880 / 60 = 48 rows, the last one 23:00:00.0 on day 2.
        // Letter paper is 8.5 × 11 inches, so pdfinfo reports 612 × 792 points.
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
        // At least one font line must have been seen, so empty pdffonts output does not pass.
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
        // With --upper 5, 2.0 s of the gap fixture's time lies above the limit, and its one gap is
        // 3597 s long.
        QCOMPARE(g.status, 0);
        const QJsonObject k = QJsonDocument::fromJson(g.out).object();
        QCOMPARE(k[QStringLiteral("gap_count")].toInt(), 1);
        QCOMPARE(k[QStringLiteral("gaps")].toArray().at(0)[QStringLiteral("length_s")].toDouble(), 3597.0);
        QCOMPARE(k[QStringLiteral("units")].toArray().at(0)[QStringLiteral("above_s")].toDouble(), 2.0);

        const CommandOutcome csv =
            runEntry(statsCommand(), {gaps, QStringLiteral("--format"), QStringLiteral("csv")});
        QCOMPARE(csv.status, 0);
        // The CSV rows end in CRLF and the times are quoted; the mean of the 6 m/s samples is
        // written with two decimals as 3.67.
        QVERIFY2(csv.out.startsWith("unit,samples,min,min_time,max,max_time,mean"), csv.out.constData());
        QVERIFY2(csv.out.contains("\r\nm/s,6,1.0,\"08:00:00.0\",9.0,\"08:00:03.0\",3.67,"),
                 csv.out.constData());
    }

    // Every row runs against the midnight fixture, ends with status 1 and writes nothing to
    // standard output.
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
                                          << QStringLiteral("End record < Start record");
        QTest::newRow("unit not in the file") << QStringList{QStringLiteral("--unit"), QStringLiteral("CMM")}
                                              << QStringLiteral("has no sample in CMM");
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

    // The built binary runs as a separate process, with DISPLAY and QT_QPA_PLATFORM removed, so it
    // has to manage without a display. XDG_CONFIG_HOME points at the test's config folder, so
    // remembered fields stay in the test's settings.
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
            // waitForFinished gives false both on the 60 s timeout and when the process never
            // started; either case returns -1, which fails the comparison with 0.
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
        // The midnight fixture has 5 records.
        QCOMPARE(QJsonDocument::fromJson(json).object()[QStringLiteral("samples")].toInt(), 5);
        QCOMPARE(run({QStringLiteral("report"), file, QStringLiteral("-o"), pdf}), 0);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("4.000")));
    }

    void missingFileIsAFileError()
    {
        // A recording that does not exist gives status 3 and "cannot read".
        const CommandOutcome o = runEntry(statsCommand(), {m_dir.filePath(QStringLiteral("absent.txt"))});
        QCOMPARE(o.status, 3);
        QVERIFY2(o.err.contains("cannot read"), o.err.constData());
    }
};

// Makes the application object and runs the private slots in declaration order, initTestCase
// first, so the settings location is set before any report runs.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
