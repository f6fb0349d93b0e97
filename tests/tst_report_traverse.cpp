// The report of a traverse file, made by the traverse library and read back:
// pdftotext for the result, PASS or FAIL and every point row, pdftotext's word
// boxes for text on or off the page, the rendered page for the heat map's
// colours; the long point table continued with its header; the options of a
// recording refused; broken and bad files leaving no PDF; the real program.

#include "cli/ReportCommand.h"
#include "report/ReportDetails.h"
#include "tests/support/Poppler.h"
#include "tests/support/TestFiles.h"
#include "traverse/TraverseFile.h"
#include "traverse/ui/DuctPainter.h"

#include "tests/support/CliCommandLine.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>

#include <cstdlib>

using namespace quorvane;

namespace {

QString pdfText(const QString &path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    return poppler(QStringLiteral("pdftotext"), arguments + QStringList{path, QStringLiteral("-")});
}

// A point's value as a record: taken (with readings), typed by hand, or skipped.
struct Value {
    // A Value only describes a point, and traverseOf turns it into a PointRecord. The velocity is
    // read only for the states that carry one. The temperature stays empty unless a take supplies
    // it, and the record then gets the traverse's temperature unit.
    PointRecord::State state = PointRecord::State::Taken;
    double velocity = 0;
    std::optional<double> temperature;
};

// Gives only the mean velocity. traverseOf derives the minimum, maximum and the 10 samples from
// it, so each taken point shows the same spread in the report.
Value taken(double velocity, std::optional<double> temperature = std::nullopt)
{
    return {PointRecord::State::Taken, velocity, temperature};
}

Value typed(double velocity)
{
    // A typed point has no temperature. traverseOf gives it minimum = maximum = velocity and 0
    // samples, which the report prints as "- typed" instead of a spread.
    return {PointRecord::State::Manual, velocity, std::nullopt};
}

Value skipped()
{
    // The velocity of 0 is a placeholder here. traverseOf fills velocity fields only when
    // record.hasValue() is true for the record's state.
    return {PointRecord::State::Skipped, 0, std::nullopt};
}

Value pending()
{
    // traverseOf never calls setRecord for a pending value. The point stays as the new Traverse
    // holds it, and the report lists it as "not taken".
    return {PointRecord::State::Pending, 0, std::nullopt};
}

// A traverse as the window or the command line would leave it; readings of a
// take spread from 0.1 below to 0.2 above the mean (in its unit's steps).
Traverse traverseOf(const PlanRequest &request, const QList<Value> &values, const QString &unit,
                    const QString &temperatureUnit, std::optional<double> design, double tolerance)
{
    // The name and the creation time are fixed, so the report's header fields are the same on
    // every run. Each record's time is an offset from this creation time.
    TraverseSetup setup;
    setup.name = QStringLiteral("AHU-2, supply");
    setup.created = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0));
    const PlanOutcome plan = makeTraversePlan(request);
    // Every case depends on a plan. qFatal stops the whole run at once rather than letting later
    // checks fail in confusing ways.
    if (!plan.plan)
        qFatal("no plan: %s", qPrintable(plan.error));
    setup.plan = *plan.plan;
    setup.designFlow = design;
    setup.tolerancePercent = tolerance;
    Traverse traverse(setup);
    // Step for the readings' spread: 10 in ft/min, otherwise 0.1. Example: taken(5.0) in m/s gives
    // a minimum of 4.9 and a maximum of 5.2, a spread of 0.30 m/s. taken(500) in ft/min gives 490
    // to 520, a spread of 30 ft/min. These are the spreads in the expected rows.
    const double step = unit == u"ft/min" ? 10 : 0.1;
    // Bounded by both counts. Extra values are ignored, and an empty list leaves every point of
    // the plan untouched, which gives the "nothing taken" traverse.
    for (int i = 0; i < values.size() && i < traverse.pointCount(); ++i) {
        const Value &v = values[i];
        if (v.state == PointRecord::State::Pending)
            continue;
        PointRecord record;
        record.state = v.state;
        // Points are 10 s apart in order of index. Index 0 is at 10:30:10 and index 5 at 10:31:00.
        record.time = setup.created.addSecs(10LL * (i + 1));
        // hasValue() is asked only after state is set, so it decides from the state whether
        // velocity, unit and readings are filled. A skipped record carries none of them.
        if (record.hasValue()) {
            record.velocity = v.velocity;
            record.unit = unit;
            const bool readings = v.state == PointRecord::State::Taken;
            record.minimum = readings ? v.velocity - step : v.velocity;
            record.maximum = readings ? v.velocity + 2 * step : v.velocity;
            record.samples = readings ? 10 : 0;
        }
        // The temperature unit is written only with a temperature. Callers that take no
        // temperatures can therefore pass an empty unit.
        if (v.temperature) {
            record.temperature = v.temperature;
            record.temperatureUnit = temperatureUnit;
        }
        traverse.setRecord(i, record);
    }
    return traverse;
}

PlanRequest roundPlan(double diameter, int points, int lines)
{
    PlanRequest request;
    // A round duct is described with the diameter as both its width and its height, in
    // millimetres.
    request.duct = {DuctShape::Round, diameter, diameter, LengthUnit::Millimetre};
    request.pointsPerLine = points;
    request.lines = lines;
    return request;
}

// Round 400 mm, 2 diameters of 6: the mean is 5.00 m/s, A3 30 % above it.
Traverse metricTraverse(std::optional<double> design)
{
    // Line A sums to 30 and line B to 30, so the mean is 60 / 12 = 5.00 m/s. A1 and A6 hold the
    // lowest value, 4.0, and A3 the highest, 6.5. Temperatures of 20 on A and 22 on B average 21.0
    // °C.
    QList<Value> values;
    for (double v : {4.0, 5.0, 6.5, 5.5, 5.0, 4.0})
        values << taken(v, 20.0);
    for (double v : {4.5, 5.5, 5.0, 5.0, 5.5, 4.5})
        values << taken(v, 22.0);
    return traverseOf(roundPlan(400, 6, 2), values, QStringLiteral("m/s"), QStringLiteral("C"), design, 5);
}

// Rectangular 24 x 12 in, 5 lines of 5 in ft/min: two points typed by hand, one
// skipped, the last not taken; the 23 values average 500 ft/min.
Traverse imperialTraverse(bool lastSkipped = false)
{
    // A 24 x 12 in duct with 5 points on each of 5 lines gives indexes 0 to 24, five to a line. So
    // index 5 is B1, index 12 is C3, index 13 is C4 and index 24 is E5.
    PlanRequest request;
    request.duct = {DuctShape::Rectangular, 24, 12, LengthUnit::Inch};
    request.pointsPerLine = 5;
    request.lines = 5;
    QList<Value> values;
    for (int i = 0; i < 25; ++i)
        values << taken(500, 68.0);
    // 520 and 480 cancel around 500, as do 650 and 350. The 23 values with a value therefore sum
    // to 11500, and the mean stays at 500.
    values[1] = typed(520);
    values[3] = typed(480);
    values[5] = skipped();
    values[12] = taken(650, 68.0);
    values[13] = taken(350, 68.0);
    // Only the last point differs between the two cases. When it is pending the traverse is
    // incomplete. When it is skipped the traverse is complete, with the same 23 values.
    values[24] = lastSkipped ? skipped() : pending();
    return traverseOf(request, values, QStringLiteral("ft/min"), QStringLiteral("F"), 1200, 10);
}

// Every word of every page inside the page, and none but the footer's in the
// footer's band (the footer sits 34 pt above the bottom edge).
QString layoutProblem(const QString &pdf)
{
    // pdftotext -bbox writes an XHTML list: one page tag with the page size, then one word tag per
    // word with its box. In that box, y grows downward from the top of the page.
    const QString boxes =
        poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (boxes.isEmpty())
        return QStringLiteral("pdftotext -bbox gave nothing");
    static const QRegularExpression pageTag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordTag(
        QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" "
                       "yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    // width and height are reset by each page tag. Every word is therefore checked against the
    // size of the page it sits on.
    double width = 0, height = 0;
    int words = 0;
    for (const QString &line : boxes.split(u'\n')) {
        if (const QRegularExpressionMatch m = pageTag.match(line); m.hasMatch()) {
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
            continue;
        }
        const QRegularExpressionMatch m = wordTag.match(line);
        if (!m.hasMatch())
            continue;
        ++words;
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        // A box outside 0..width or 0..height means the word is at least partly off the page. Only
        // the first such word is reported.
        if (x0 < 0 || y0 < 0 || x1 > width || y1 > height)
            return QStringLiteral("'%1' is off the page").arg(m.captured(5));
        // A word whose top is within 36 pt of the bottom counts as the footer's. That is 34 pt
        // plus 2 pt of slack. Every other word must end at least 38 pt above the bottom. On A4
        // (842 pt high), footer words start at 806 or lower on the page, and body words end by
        // 804.
        const bool footer = y0 >= height - 34 - 2;
        if (!footer && y1 > height - 38)
            return QStringLiteral("'%1' runs into the footer (%2 of %3)")
                .arg(m.captured(5))
                .arg(y1)
                .arg(height);
    }
    // An empty string means the layout is fine. If no word tag matched at all, that is reported
    // too, so a PDF without text cannot pass.
    return words > 0 ? QString() : QStringLiteral("no words found");
}

// Pixels of a rendered page close to a colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    // Counts every pixel of the image whose red, green and blue each lie within 8 of the colour's;
    // alpha is not compared. This tolerance absorbs the small colour shifts that come from
    // rendering.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 8 && std::abs(c.green() - colour.green()) <= 8 &&
                std::abs(c.blue() - colour.blue()) <= 8)
                ++count;
        }
    return count;
}

} // namespace

class TestReportTraverse : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the traverse into the shared temporary folder and returns its path. qFatal ends the
    // run if writing fails, because no later step could mean anything without the file.
    QString traverseFile(const QString &name, const Traverse &traverse)
    {
        QString path = m_dir.filePath(name);
        const AppendResult written = TraverseFile::write(path, traverse, true);
        if (!written.ok)
            qFatal("cannot write %s: %s", qPrintable(path), qPrintable(written.reason));
        return path;
    }

    // Lists every file whose name begins with the PDF's name. A half-written or side file named
    // after the PDF counts as well as the PDF itself.
    QStringList leftovers(const QString &pdfName) const
    {
        return QDir(m_dir.path()).entryList({pdfName + u'*'}, QDir::Files);
    }

private slots:
    // Runs once before every case. The environment variable is set before remember(), so a default
    // ReportDetails is stored in the temporary folder's settings. theRealProgram later points its
    // process at the same folder.
    void initTestCase()
    {
        // The remembered project fields go to a settings file of the test's own.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
        ReportDetails{}.remember();
    }

    void resultAndPointsReadBack_data()
    {
        // "which" selects the traverse: 0 is the metric one, 1 the incomplete imperial one, 2
        // nothing taken, and 3 the imperial one with the last point skipped. "expected" lists
        // fragments looked for anywhere in the text. "paperSize" is looked for in pdfinfo's
        // output.
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("rows"); // each a whole line of the point table
        QTest::addColumn<QString>("paperSize");

        // Area pi * 0.2^2 = 0.125664 m2; flow 5 m/s * that = 0.628319 m3/s = 2261.9 m3/h,
        // +2.8 % from 2200. SD: squares 5.5 over 11 points' n - 1 = 0.707; CV 14.1 %.
        QTest::newRow("metric, pass")
            << 0 << QStringList{QStringLiteral("--project"), QStringLiteral("Clinic wing B")}
            << QStringList{QStringLiteral("Duct traverse report"),
                           QStringLiteral("Clinic wing B"),
                           QStringLiteral("round 400 mm"),
                           QStringLiteral("log-Tchebycheff"),
                           QStringLiteral("2 diameters of 6 points"),
                           QStringLiteral("12 of 12 with a value"),
                           QStringLiteral("0.1257 m2"),
                           QStringLiteral("5.00 m/s"),
                           QStringLiteral("2261.9 m3/h"),
                           QStringLiteral("0.6283 m3/s"),
                           QStringLiteral("4.00 m/s at A1"),
                           QStringLiteral("6.50 m/s at A3"),
                           QStringLiteral("0.707 m/s"),
                           QStringLiteral("14.1 %"),
                           QStringLiteral("21.0 °C"),
                           QStringLiteral("2200 m3/h ± 5 %"),
                           QStringLiteral("+2.8 %"),
                           QStringLiteral("Result: PASS"),
                           QStringLiteral("page 1 of "),
                           QStringLiteral("report made")}
            << QStringList{QStringLiteral("A 1 12.8 4.00 m/s 0.30 m/s 10"),
                           QStringLiteral("A 3 128.4 6.50 m/s * 0.30 m/s 10"),
                           QStringLiteral("A 6 387.2 4.00 m/s 0.30 m/s 10"),
                           QStringLiteral("B 2 54.0 5.50 m/s 0.30 m/s 10"),
                           QStringLiteral("B 5 346.0 5.50 m/s 0.30 m/s 10")}
            << QStringLiteral("595 x 842");
        // Area 24 * 12 / 144 = 2 ft2, 500 ft/min: 1000 CFM, -16.7 % from 1200.
        // SD: squares 2 * 20^2 + 2 * 150^2 over 22 = 45.6; CV 9.1 %.
        QTest::newRow("imperial, fail, typed and skipped")
            << 1 << QStringList{QStringLiteral("--paper"), QStringLiteral("letter")}
            << QStringList{QStringLiteral("rectangular 24 x 12 in"), QStringLiteral("23 of 25 with a value"),
                           QStringLiteral("5 lines of 5 points"),
                           QStringLiteral("The traverse is not complete: 1 of 25 points not taken"),
                           QStringLiteral("2.0000 ft2"), QStringLiteral("500 ft/min"),
                           QStringLiteral("1000 CFM"), QStringLiteral("350 ft/min at C4"),
                           QStringLiteral("650 ft/min at C3"), QStringLiteral("45.6 ft/min"),
                           QStringLiteral("9.1 %"), QStringLiteral("C3, C4"), QStringLiteral("68.0 °F"),
                           QStringLiteral("1200 CFM ± 10 %"), QStringLiteral("-16.7 %"),
                           QStringLiteral(
                               "Ports on the 24 in side, from its left edge: A 1.78, B 6.91, C 12.00, "
                               "D 17.09, E 22.22 in"),
                           QStringLiteral("Ports from the left edge (in):"),
                           // No verdict while a point is not taken, and said beside the result.
                           QStringLiteral("Incomplete traverse: 1 of 25 points not taken."),
                           QStringLiteral("Result: incomplete: no result")}
            << QStringList{QStringLiteral("A 1 0.89 500 ft/min 30 ft/min 10"),
                           QStringLiteral("A 2 3.46 520 ft/min - typed"),
                           QStringLiteral("B 1 0.89 skipped - -"),
                           QStringLiteral("C 3 6.00 650 ft/min * 30 ft/min 10"),
                           QStringLiteral("C 4 8.54 350 ft/min * 30 ft/min 10"),
                           QStringLiteral("E 5 11.11 not taken - -")}
            << QStringLiteral("612 x 792");
        // The same with the last point skipped on purpose: complete, and short of the design.
        QTest::newRow("imperial, complete, fail")
            << 3 << QStringList()
            << QStringList{QStringLiteral("23 of 25 with a value"), QStringLiteral("1000 CFM"),
                           QStringLiteral("-16.7 %"), QStringLiteral("Result: FAIL")}
            << QStringList{QStringLiteral("E 5 11.11 skipped - -")} << QStringLiteral("595 x 842");
        // With no design flow and no value, this case expects neither a result line nor PASS or
        // FAIL, only the notice that there is no mean and no flow.
        QTest::newRow("nothing taken yet")
            << 2 << QStringList()
            << QStringList{QStringLiteral("0 of 12 with a value"), QStringLiteral("Not taken 12"),
                           QStringLiteral("No point has a value yet: no mean velocity, no flow.")}
            << QStringList{QStringLiteral("A 1 12.8 not taken - -"),
                           QStringLiteral("B 6 387.2 not taken - -")}
            << QStringLiteral("595 x 842");
    }
    void resultAndPointsReadBack()
    {
        QFETCH(int, which);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, rows);
        QFETCH(QString, paperSize);
        // Case 2 uses the metric plan with no values, no design and a 10 % tolerance. Only cases 0
        // and 3 have a complete traverse with a design flow to compare against.
        const Traverse traverse = which == 0   ? metricTraverse(2200)
                                  : which == 1 ? imperialTraverse()
                                  : which == 3 ? imperialTraverse(true)
                                               : traverseOf(roundPlan(400, 6, 2), {}, QStringLiteral("m/s"),
                                                            QStringLiteral("C"), std::nullopt, 10);
        const QString file = traverseFile(QStringLiteral("case%1.csv").arg(which), traverse);
        const QString pdf = m_dir.filePath(QStringLiteral("case%1.pdf").arg(which));
        // "--no-remembered" keeps the project fields stored by initTestCase out of the report, so
        // only the fields given in arguments appear.
        const CommandOutcome o =
            runEntry(reportCommand(), QStringList{file, QStringLiteral("-o"), pdf, QStringLiteral("--paper"),
                                                  QStringLiteral("a4"), QStringLiteral("--no-remembered")} +
                                          arguments);
        // Standard error must be empty before the exit status is checked, so a warning printed
        // alongside a 0 status still fails the case.
        QVERIFY2(o.err.isEmpty(), o.err.constData());
        QCOMPARE(o.status, 0);
        const QString text = pdfText(pdf);
        // Fields compared with the columns' spacing folded.
        const QString flat = text.simplified();
        for (const QString &e : expected)
            QVERIFY2(flat.contains(e), qPrintable(e + QStringLiteral(" missing in:\n") + text));
        QStringList lines;
        // Each line of the layout text is simplified on its own. A row from the data then matches
        // one whole table line with its columns' spacing folded, and never a fragment spread
        // across two lines.
        for (const QString &line : text.split(u'\n'))
            lines << line.simplified();
        for (const QString &row : rows)
            QVERIFY2(lines.contains(row), qPrintable(row + QStringLiteral(" missing in:\n") + text));
        int pointRows = 0;
        // A point row begins with its line letter, its point number and a depth with decimals.
        // Counting these rows shows that each point of the plan is listed exactly once: 12 for the
        // round plan and 25 for the rectangular one.
        static const QRegularExpression pointRow(QStringLiteral("^[A-E] \\d+ \\d+\\.\\d+ "));
        for (const QString &line : lines)
            pointRows += pointRow.match(line).hasMatch() ? 1 : 0;
        QCOMPARE(pointRows, traverse.pointCount());
        // Only case 1 may say "not complete". Case 2 is excused because it has no point taken at
        // all.
        if (which != 1)
            QVERIFY(!text.contains(QStringLiteral("not complete")) || which == 2);
        if (which == 2)
            QVERIFY(!text.contains(QStringLiteral("Result: ")));
        // A verdict word appears exactly for the complete traverses, cases 0 and 3. The incomplete
        // case and the empty case must print neither PASS nor FAIL.
        QCOMPARE(text.contains(QStringLiteral("PASS")) || text.contains(QStringLiteral("FAIL")),
                 which != 1 && which != 2);
        // The page with the result says the traverse is incomplete, whatever page 1 says.
        for (int page = 1; which == 1; ++page) {
            const QString onPage = pdfText(pdf, page);
            QVERIFY2(!onPage.isEmpty(), "no page holds the result");
            if (!onPage.contains(QStringLiteral("Result: ")))
                continue;
            QVERIFY2(
                onPage.simplified().contains(QStringLiteral("Incomplete traverse: 1 of 25 points not taken")),
                qPrintable(onPage));
            break;
        }
        // pdfinfo prints the page size in points. A4 is 595 x 842 and letter is 612 x 792.
        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(paperSize), qPrintable(info));
        const QString problem = layoutProblem(pdf);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void heatMapColoursThePoints()
    {
        // A1 and A6 share the lowest velocity, A3 and B3 the highest: two circles of
        // each end colour, more than the colour scale's ends alone hold.
        QList<Value> values;
        // Index 8 is B3, so A3 and B3 hold 6.5, and A1 and A6 hold the lowest value, 4.0. No
        // temperature is taken, which is why an empty temperature unit is passed.
        for (double v : {4.0, 5.0, 6.5, 5.5, 5.0, 4.0, 4.5, 5.5, 6.5, 5.0, 5.5, 4.5})
            values << taken(v);
        const QString file = traverseFile(
            QStringLiteral("heat.csv"),
            traverseOf(roundPlan(400, 6, 2), values, QStringLiteral("m/s"), QString(), std::nullopt, 10));
        const QString pdf = m_dir.filePath(QStringLiteral("heat.pdf"));
        QCOMPARE(runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf}).status, 0);
        const QString prefix = m_dir.filePath(QStringLiteral("heat-page"));
        // -singlefile makes pdftoppm write prefix.png for page 1 alone, with no page number in the
        // file name. At 144 dpi, the pixel counts below follow that resolution.
        poppler(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-singlefile"), pdf, prefix});
        const QImage page(prefix + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // The heat colours come from heatColour in DuctPainter, with 0 for the lowest value and 1
        // for the highest. The middle count is only logged, not checked.
        const int highest = pixelsOf(page, heatColour(1));
        const int lowest = pixelsOf(page, heatColour(0));
        const int middle = pixelsOf(page, heatColour(0.5));
        qInfo("pixels of the highest colour %d, the lowest %d, the middle %d", highest, lowest, middle);
        // A point's filled circle is some 240 pixels at 144 dots per inch, an end of the
        // scale some 50: both circles of each end must be there.
        QVERIFY2(highest > 420, qPrintable(QString::number(highest)));
        QVERIFY2(lowest > 420, qPrintable(QString::number(lowest)));

        // The same traverse with nothing taken: no heat colours at all.
        const QString empty = traverseFile(
            QStringLiteral("plain.csv"),
            traverseOf(roundPlan(400, 6, 2), {}, QStringLiteral("m/s"), QString(), std::nullopt, 10));
        const QString plainPdf = m_dir.filePath(QStringLiteral("plain.pdf"));
        QCOMPARE(runEntry(reportCommand(), {empty, QStringLiteral("-o"), plainPdf}).status, 0);
        const QString plainPrefix = m_dir.filePath(QStringLiteral("plain-page"));
        poppler(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-singlefile"), plainPdf, plainPrefix});
        const QImage plain(plainPrefix + QStringLiteral(".png"));
        QVERIFY(!plain.isNull());
        // With no value there must be no pixel of either end colour. That means neither the points
        // nor the colour scale are drawn in heat colours.
        QCOMPARE(pixelsOf(plain, heatColour(1)), 0);
        QCOMPARE(pixelsOf(plain, heatColour(0)), 0);
    }

    void longTableContinuesWithItsHeader()
    {
        // 3 diameters of 10 points: the table runs onto the next page.
        QList<Value> values;
        // The velocities run 3.0, 3.1 … 5.9 across A1 to C10. The last is 5.90 m/s and the mean is
        // (3.0 + 5.9) / 2 = 4.45 m/s.
        for (int i = 0; i < 30; ++i)
            values << taken(3.0 + 0.1 * i);
        const Traverse traverse =
            traverseOf(roundPlan(1200, 10, 3), values, QStringLiteral("m/s"), QString(), std::nullopt, 10);
        const QString file = traverseFile(QStringLiteral("long.csv"), traverse);
        const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
        QCOMPARE(runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf}).status, 0);
        const QString all = pdfText(pdf);
        // "page 2 of 2" pins the report to exactly two pages, so the table has to break once.
        QVERIFY2(all.contains(QStringLiteral("page 2 of 2")), qPrintable(all));
        static const QRegularExpression header(
            QStringLiteral("Line\\s+Point\\s+Depth \\(mm\\)\\s+Mean velocity\\s+Spread\\s+Samples"));
        // MultilineOption lets ^ match at each line start, so globalMatch counts one match per
        // table row on a page. The depth is in millimetres with one decimal.
        static const QRegularExpression pointRow(
            QStringLiteral("^\\s*[A-C]\\s+\\d+\\s+\\d+\\.\\d\\s+\\d\\.\\d\\d m/s"),
            QRegularExpression::MultilineOption);
        int rows = 0;
        for (int page = 1; page <= 2; ++page) {
            const QString text = pdfText(pdf, page);
            // Each page must repeat the full column header. Each page must also hold at least one
            // row, so a header with no rows under it fails.
            QVERIFY2(header.match(text).hasMatch(), qPrintable(text));
            int onPage = 0;
            for (auto it = pointRow.globalMatch(text); it.hasNext(); it.next())
                ++onPage;
            QVERIFY2(onPage > 0, qPrintable(QStringLiteral("no point row on page %1").arg(page)));
            rows += onPage;
        }
        // 30 rows over both pages means no row was lost or printed twice at the page break.
        QCOMPARE(rows, 30);
        // The last point, then the mean of 3.0 to 5.9.
        QVERIFY2(all.contains(QStringLiteral("5.90 m/s")) && all.contains(QStringLiteral("4.45 m/s")),
                 qPrintable(all));
        const QString problem = layoutProblem(pdf);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void optionsOfARecordingRefused_data()
    {
        // "named" is the option the message must name first. For the design-and-tolerance row that
        // is "--design", the first of the pair.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("named");
        QTest::newRow("field") << QStringList{QStringLiteral("--field"), QStringLiteral("temperature")}
                               << QStringLiteral("--field");
        QTest::newRow("from") << QStringList{QStringLiteral("--from"), QStringLiteral("2")}
                              << QStringLiteral("--from");
        QTest::newRow("to") << QStringList{QStringLiteral("--to"), QStringLiteral("5")}
                            << QStringLiteral("--to");
        QTest::newRow("upper") << QStringList{QStringLiteral("--upper"), QStringLiteral("3")}
                               << QStringLiteral("--upper");
        QTest::newRow("lower") << QStringList{QStringLiteral("--lower"), QStringLiteral("1")}
                               << QStringLiteral("--lower");
        QTest::newRow("date") << QStringList{QStringLiteral("--date"), QStringLiteral("2026-12-13")}
                              << QStringLiteral("--date");
        QTest::newRow("interval") << QStringList{QStringLiteral("--interval"), QStringLiteral("1h")}
                                  << QStringLiteral("--interval");
        QTest::newRow("design and tolerance")
            << QStringList{QStringLiteral("--design"), QStringLiteral("2000"), QStringLiteral("--tolerance"),
                           QStringLiteral("5")}
            << QStringLiteral("--design");
    }
    void optionsOfARecordingRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, named);
        // Every row rewrites the same options.csv. The traverse has no design flow, so only the
        // options themselves can cause the refusal.
        const QString file = traverseFile(QStringLiteral("options.csv"), metricTraverse(std::nullopt));
        const QString pdf = m_dir.filePath(QStringLiteral("options.pdf"));
        const CommandOutcome o =
            runEntry(reportCommand(), QStringList{file, QStringLiteral("-o"), pdf} + options);
        // The refusal must name the option, say that the input is a traverse file and point to
        // "report --help". No file may be left starting with the PDF's name.
        QCOMPARE(o.status, 1);
        const QString err = QString::fromUtf8(o.err);
        QVERIFY2(
            err.startsWith(QStringLiteral("quorvane-cli: ") + named + QStringLiteral(" is for a recording")),
            qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("is a traverse file")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("report --help")), qPrintable(err));
        QCOMPARE(leftovers(QStringLiteral("options.pdf")), QStringList());
    }

    void badFilesLeaveNoPdf_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // headerBytes gives the traverse file's header as written for the metric traverse.
        // Changing only the shape value checks the shape field by itself against an otherwise
        // well-formed header.
        const QByteArray good = TraverseFile::headerBytes(metricTraverse(std::nullopt));
        QByteArray badShape = good;
        badShape.replace("shape,round", "shape,oval");
        QTest::newRow("traverse with a bad shape")
            << badShape << 4
            << QStringLiteral(
                   "is not a traverse file: its \"shape\" is \"oval\"; expected round or rectangular");
        QTest::newRow("traverse without its columns")
            << QByteArray("Quorvane duct traverse,1\r\nname,x\r\n") << 4
            << QStringLiteral("is not a traverse file: the row of column names");
        // Neither a traverse nor a recording: what the report says of a bad recording.
        QTest::newRow("some other text")
            << QByteArray("name,value\r\nfan,3\r\n") << 4 << QStringLiteral("not a recording line");
        // All four inputs exit with status 4 and an error starting with the program's prefix. Each
        // must leave no file named after bad.pdf, not even a partial one.
        QTest::newRow("empty") << QByteArray() << 4 << QStringLiteral("is empty");
    }
    void badFilesLeaveNoPdf()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString file = m_dir.filePath(QStringLiteral("bad.csv"));
        // bad.csv is overwritten for every row, so each run reads only that row's contents.
        writeFile(file, contents);
        const QString pdf = m_dir.filePath(QStringLiteral("bad.pdf"));
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf});
        QCOMPARE(o.status, status);
        QVERIFY2(o.err.startsWith("quorvane-cli: "), o.err.constData());
        QVERIFY2(QString::fromUtf8(o.err).contains(message), o.err.constData());
        QCOMPARE(leftovers(QStringLiteral("bad.pdf")), QStringList());
    }

    void tornRowReportedAndLeftOut()
    {
        // A crash while a point was appended leaves half a row: the rest is reported.
        const QString file = traverseFile(QStringLiteral("torn.csv"), metricTraverse(std::nullopt));
        QFile append(file);
        QVERIFY(append.open(QIODevice::Append));
        // The fragment is appended with no line end after it, the way an append cut short would
        // leave it.
        append.write("B,6,387.2,tak");
        append.close();
        const QString pdf = m_dir.filePath(QStringLiteral("torn.pdf"));
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf});
        // Status 4 is also used for unreadable files, but here the PDF is still made. The twelve
        // whole points give the same 2261.9 m3/h as the untouched traverse, and the left-out row
        // is noted both in standard error and in the report.
        QCOMPARE(o.status, 4);
        QVERIFY2(o.err.contains("1 row(s) that are not points of the plan left out"), o.err.constData());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("1 row(s) of the file were not points of the plan")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2261.9 m3/h")), qPrintable(text));
    }

    void outputOverTheTraverseRefused()
    {
        const QString file = traverseFile(QStringLiteral("keep.csv"), metricTraverse(2200));
        const QByteArray before = readAll(file);
        // Giving the traverse file itself as the output must be refused with status 1, before any
        // byte of it changes. The file is compared byte for byte afterwards.
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), file});
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains("the traverse file itself"), o.err.constData());
        QCOMPARE(readAll(file), before);
    }

    void unwritableOutput()
    {
        const QString file = traverseFile(QStringLiteral("ok.csv"), metricTraverse(2200));
        // The folder does not exist, so the PDF cannot be created. The command must exit with
        // status 3 and leave no file at that path.
        const QString pdf = m_dir.filePath(QStringLiteral("no-such-folder/out.pdf"));
        const CommandOutcome o = runEntry(reportCommand(), {file, QStringLiteral("-o"), pdf});
        QCOMPARE(o.status, 3);
        QVERIFY2(o.err.contains("cannot write"), o.err.constData());
        QVERIFY(!QFile::exists(pdf));
    }

    void theRealProgram()
    {
        const QString file = traverseFile(QStringLiteral("real.csv"), metricTraverse(2200));
        const QString pdf = m_dir.filePath(QStringLiteral("real.pdf"));
        // DISPLAY and QT_QPA_PLATFORM are removed, so the program must start from what it chooses
        // itself rather than from a display the environment names. XDG_CONFIG_HOME points at the
        // same settings that initTestCase wrote.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        // Starts the built program at the path given by QUORVANE_CLI. It returns -1 if the program
        // has not finished within 60 s, and otherwise its exit code. Standard output is kept only
        // when a buffer is passed.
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
        // The installed command must give the same flow and verdict as runEntry does in process,
        // for the same metric traverse with a 2200 m3/h design.
        QCOMPARE(run({QStringLiteral("report"), file, QStringLiteral("-o"), pdf}), 0);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("2261.9 m3/h")) &&
                     text.contains(QStringLiteral("Result: PASS")),
                 qPrintable(text));
        // The man page is made from this help.
        QByteArray help;
        QCOMPARE(run({QStringLiteral("report"), QStringLiteral("--help")}, &help), 0);
        QVERIFY2(help.contains("traverse file"), help.constData());
    }
};

// QTEST_MAIN builds the application object, then runs initTestCase and each private slot in order
// of declaration.
QTEST_MAIN(TestReportTraverse)
#include "tst_report_traverse.moc"
