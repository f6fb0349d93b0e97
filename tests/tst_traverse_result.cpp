// The traverse result and file: the exact unit conversions, the flow for a
// worked example in each unit system, the points' spread and the design check;
// the file written whole and point by point, redone points, a torn last line,
// and files that are not traverses.

#include "tests/support/TestFiles.h"
#include "traverse/TraverseFile.h"
#include "traverse/TraverseResult.h"
#include "traverse/VelocityUnits.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <sys/stat.h>

using namespace quorvane;

namespace {

// The tolerance is relative to the expected value, but the scale is at least 1, so values near
// zero get 1e-12 absolute. Near 4389.12 it allows about 4.4e-9.
bool near(double actual, double expected, double relative = 1e-12)
{
    return std::abs(actual - expected) <= relative * std::max(1.0, std::abs(expected));
}

// On failure it prints the expression's text and its value with 17 significant digits, which is
// enough to tell any two doubles apart.
#define QCOMPARE_NEAR(actual, expected)                                                                      \
    QVERIFY2(                                                                                                \
        near((actual), (expected)),                                                                          \
        qPrintable(                                                                                          \
            QStringLiteral("%1 is %2, expected %3").arg(#actual).arg((actual), 0, 'g', 17).arg(expected)))

// Fills the first values, in plan order, as taken points and ignores any values past the plan's
// point count. Each point gets a minimum of value - 0.1, a maximum of value + 0.2 and 10 samples.
// Times are 10 s apart from the creation time, so index 2 is stamped 10:30:20.
Traverse traverseOf(const PlanRequest &request, const QList<double> &values, const QString &unit)
{
    TraverseSetup setup;
    setup.name = QStringLiteral("AHU-1, supply");
    setup.created = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0));
    setup.plan = *makeTraversePlan(request).plan;
    Traverse traverse(setup);
    for (int i = 0; i < values.size() && i < traverse.pointCount(); ++i) {
        PointRecord record;
        record.state = PointRecord::State::Taken;
        record.velocity = values[i];
        record.unit = unit;
        record.minimum = values[i] - 0.1;
        record.maximum = values[i] + 0.2;
        record.samples = 10;
        record.time = setup.created.addSecs(10LL * i);
        traverse.setRecord(i, record);
    }
    return traverse;
}

PlanRequest roundDuct(double diameter, LengthUnit unit)
{
    // Only the duct is set; the method, counts and offset stay at PlanRequest's defaults.
    PlanRequest request;
    request.duct = {DuctShape::Round, diameter, 0, unit};
    return request;
}

PlanRequest rectDuct(double width, double height, LengthUnit unit)
{
    PlanRequest request;
    request.duct = {DuctShape::Rectangular, width, height, unit};
    return request;
}

} // namespace

class TestTraverseResult : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void metricFlow();
    void imperialFlow_data();
    void imperialFlow();
    void spreadOfThePoints();
    void skippedAndTypedPoints();
    void designCheck_data();
    void designCheck();
    void mixedUnitsAndTemperatures();
    void noVerdictBeforeEveryPoint();

    void fileRoundTrip();
    void fileAppendedPointByPoint();
    void tornLastLine();
    void notATraverse_data();
    void notATraverse();
    void csvFields();
    void namesSurviveTheFile_data();
    void namesSurviveTheFile();
    void depthsKeepThePlansDigits();
    void devicesAndPipesRefused();
};

void TestTraverseResult::conversions_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("metresPerSecond");
    // These are metres per second in each unit: 0.00508 is 0.3048 m per 60 s, a knot is 1852 m per
    // hour, and an MPH is 1609.344 / 3600 = 0.44704.
    QTest::newRow("m/s") << "m/s" << 1.0;
    QTest::newRow("ft/min") << "ft/min" << 0.00508;
    QTest::newRow("knots") << "knots" << 1852.0 / 3600.0;
    QTest::newRow("km/hr") << "km/hr" << 1.0 / 3.6;
    QTest::newRow("MPH") << "MPH" << 0.44704;
}

void TestTraverseResult::conversions()
{
    QFETCH(QString, unit);
    QFETCH(double, metresPerSecond);
    // The factor is compared exactly, not within a tolerance.
    QCOMPARE(metresPerSecondIn(unit), metresPerSecond);
    QCOMPARE_NEAR(convertVelocity(1000, unit, QStringLiteral("m/s")), 1000 * metresPerSecond);
    // Converting to ft/min and back must return the starting value within the relative tolerance.
    QCOMPARE_NEAR(
        convertVelocity(convertVelocity(7.5, unit, QStringLiteral("ft/min")), QStringLiteral("ft/min"), unit),
        7.5);
    QVERIFY(isVelocityUnit(unit));
    QVERIFY(!isFlowUnit(unit));
    // CFM is a flow unit, not a velocity, and HOLD is not a velocity unit.
    QVERIFY(!isVelocityUnit(QStringLiteral("CFM")) && isFlowUnit(QStringLiteral("CFM")));
    QVERIFY(!isVelocityUnit(QStringLiteral("HOLD")));
    // Whole units that come out exact: 1 MPH = 88 ft/min, 36 km/hr = 10 m/s.
    QCOMPARE_NEAR(convertVelocity(1, QStringLiteral("MPH"), QStringLiteral("ft/min")), 88.0);
    QCOMPARE_NEAR(convertVelocity(36, QStringLiteral("km/hr"), QStringLiteral("m/s")), 10.0);
}

void TestTraverseResult::metricFlow()
{
    // 400 mm round: area pi * 0.2^2 = 0.125663706 m2; points average 5 m/s.
    const Traverse round = traverseOf(roundDuct(400, LengthUnit::Millimetre),
                                      {4.0, 5.0, 6.0, 5.0, 4.5, 5.5, 5.0, 5.0, 4.0, 5.0, 6.0, 5.0}, "m/s");
    const TraverseResult result = computeResult(round);
    QCOMPARE(result.points, 12);
    QCOMPARE_NEAR(result.area, M_PI * 0.04);
    QCOMPARE(result.areaUnit(), QStringLiteral("m2"));
    QCOMPARE_NEAR(result.meanVelocity, 5.0);
    QCOMPARE_NEAR(result.flowCubicMetresPerSecond, 0.6283185307179586);
    QCOMPARE_NEAR(result.flowCubicMetresPerHour, 2261.946710584651);
    QCOMPARE(result.flowUnit(), QStringLiteral("m3/h"));

    // 600 x 400 mm at 1000 ft/min = 5.08 m/s: 0.24 m2 * 5.08 = 1.2192 m3/s = 4389.12 m3/h.
    const Traverse rect =
        traverseOf(rectDuct(600, 400, LengthUnit::Millimetre), QList<double>(25, 1000.0), "ft/min");
    const TraverseResult feet = computeResult(rect);
    QCOMPARE(feet.unit, QStringLiteral("ft/min"));
    QCOMPARE_NEAR(feet.meanVelocity, 1000.0);
    QCOMPARE_NEAR(feet.meanMetresPerSecond, 5.08);
    QCOMPARE_NEAR(feet.flowCubicMetresPerSecond, 1.2192);
    QCOMPARE_NEAR(feet.flowCubicMetresPerHour, 4389.12);
    // Flow is printed in m3/h with one decimal and in m3/s with four decimals, and the area also
    // with four. The mean keeps the points' unit.
    const QStringList lines = resultLines(feet, rect);
    QVERIFY2(lines.contains(QStringLiteral("Air flow: 4389.1 m3/h")), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains(QStringLiteral("Air flow: 1.2192 m3/s")));
    QVERIFY(lines.contains(QStringLiteral("Mean velocity: 1000 ft/min")));
    QVERIFY(lines.contains(QStringLiteral("Area: 0.2400 m2")));
}

void TestTraverseResult::imperialFlow_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<double>("cfm");
    // 24 x 12 in: 2 ft2.
    QTest::newRow("ft/min") << "ft/min" << 1000.0 << 2000.0;
    QTest::newRow("m/s") << "m/s" << 5.08 << 2000.0;
    QTest::newRow("MPH") << "MPH" << 10.0 << 1760.0;
    QTest::newRow("km/hr") << "km/hr" << 18.288 << 2000.0; // 5.08 m/s
    // 3.6 knots is 1.852 m/s, about 364.57 ft/min, so the flow is about 729.13 CFM.
    QTest::newRow("knots") << "knots" << 3.6 << 2 * 3.6 * 1852.0 / 3600.0 / 0.00508;
}

void TestTraverseResult::imperialFlow()
{
    QFETCH(QString, unit);
    QFETCH(double, velocity);
    QFETCH(double, cfm);
    const Traverse traverse =
        traverseOf(rectDuct(24, 12, LengthUnit::Inch), QList<double>(25, velocity), unit);
    const TraverseResult result = computeResult(traverse);
    // A duct given in inches gives an imperial result, with the area in ft2 and the flow in CFM,
    // which is what flow() returns.
    QVERIFY(result.imperial);
    QCOMPARE_NEAR(result.area, 2.0);
    QCOMPARE(result.areaUnit(), QStringLiteral("ft2"));
    QCOMPARE_NEAR(result.flowCfm, cfm);
    QCOMPARE(result.flowUnit(), QStringLiteral("CFM"));
    QCOMPARE_NEAR(result.flow(), cfm);
    // The metric flow of the same air: 1 CFM = 0.028316846592 m3 per minute.
    QCOMPARE_NEAR(result.flowCubicMetresPerSecond, cfm * 0.028316846592 / 60);
}

void TestTraverseResult::spreadOfThePoints()
{
    // 4, 5, 6, 9: mean 6, deviations -2, -1, 0, 3: s = sqrt(14/3); 4 and 9 are more than 20 % off.
    const Traverse traverse = traverseOf(rectDuct(500, 500, LengthUnit::Millimetre), {4, 5, 6, 9}, "m/s");
    const TraverseResult result = computeResult(traverse);
    QCOMPARE(result.points, 4);
    QCOMPARE(result.pending, 21);
    QCOMPARE_NEAR(result.meanVelocity, 6.0);
    // The standard deviation divides by n - 1, so it uses 14 / 3 rather than 14 / 4. The variation
    // is 100 s / mean, which prints as 36.0 %.
    QCOMPARE_NEAR(result.standardDeviation, std::sqrt(14.0 / 3.0));
    QCOMPARE_NEAR(result.variationPercent, 100 * std::sqrt(14.0 / 3.0) / 6);
    QCOMPARE(result.lowestIndex, 0);
    QCOMPARE(result.lowest, 4.0);
    QCOMPARE(result.highestIndex, 3);
    QCOMPARE(result.highest, 9.0);
    // Outliers are point indexes; with 5 points per line, index 3 is A4.
    QCOMPARE(result.outliers, (QList<int>{0, 3}));
    const QStringList lines = resultLines(result, traverse);
    QVERIFY2(lines.contains(QStringLiteral("Points more than 20 % from the mean: A1, A4")),
             qPrintable(lines.join(u'\n')));
    QVERIFY(lines.contains(QStringLiteral("Lowest point: 4.00 m/s at A1")));
    QVERIFY(lines.contains(QStringLiteral("Coefficient of variation: 36.0 %")));
    // Exactly 20 % off is not more than 20 %.
    const TraverseResult edge =
        computeResult(traverseOf(rectDuct(500, 500, LengthUnit::Millimetre), {8, 12, 10}, "m/s"));
    // The mean is 10, so 8 and 12 are exactly 20 % off. The test for outliers is strictly greater
    // than 20 %.
    QVERIFY(edge.outliers.isEmpty());
}

void TestTraverseResult::skippedAndTypedPoints()
{
    // A 200 mm round duct takes 6 points per diameter, 12 in all. Index 1 is then skipped and
    // index 4 typed.
    Traverse traverse = traverseOf(roundDuct(200, LengthUnit::Millimetre), {3, 3, 3, 3}, "m/s");
    PointRecord skipped;
    skipped.state = PointRecord::State::Skipped;
    traverse.setRecord(1, skipped);
    PointRecord typed;
    typed.state = PointRecord::State::Manual;
    typed.velocity = typed.minimum = typed.maximum = 6;
    typed.unit = QStringLiteral("m/s");
    traverse.setRecord(4, typed);
    const TraverseResult result = computeResult(traverse);
    // 3, 3, 3 taken and 6 typed: the skipped one counts nowhere.
    QCOMPARE(result.points, 4);
    QCOMPARE(result.skipped, 1);
    // Pending is 12 minus the 4 points with values minus the 1 skipped, which is 7. The mean is (3
    // + 3 + 3 + 6) / 4 = 3.75.
    QCOMPARE(result.pending, 7);
    QCOMPARE_NEAR(result.meanVelocity, 3.75);
    // nextPending gives the first index with no record, 5 here. Given a start index it gives that
    // index when it is itself pending, as 11 is.
    QCOMPARE(traverse.nextPending(), 5);
    QCOMPARE(traverse.nextPending(11), 11);
    // With no values the result is not valid.
    QVERIFY(!computeResult(traverseOf(roundDuct(200, LengthUnit::Millimetre), {}, "m/s")).valid());
}

void TestTraverseResult::designCheck_data()
{
    QTest::addColumn<double>("design");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("pass");
    QTest::addColumn<double>("difference");
    // 24 x 12 in at 1000 ft/min: 2000 CFM.
    QTest::newRow("on the design") << 2000.0 << 10.0 << true << 0.0;
    // A difference equal to the tolerance still passes.
    QTest::newRow("10 % over, 10 % allowed") << 2000.0 / 1.1 << 10.0 << true << 10.0;
    QTest::newRow("short by 20 %") << 2500.0 << 10.0 << false << -20.0;
    QTest::newRow("short by 20 %, 25 % allowed") << 2500.0 << 25.0 << true << -20.0;
}

void TestTraverseResult::designCheck()
{
    QFETCH(double, design);
    QFETCH(double, tolerance);
    QFETCH(bool, pass);
    QFETCH(double, difference);
    Traverse traverse = traverseOf(rectDuct(24, 12, LengthUnit::Inch), QList<double>(25, 1000.0), "ft/min");
    traverse.setup().designFlow = design;
    traverse.setup().tolerancePercent = tolerance;
    const TraverseResult result = computeResult(traverse);
    QVERIFY(std::abs(result.differencePercent - difference) < 1e-9);
    QCOMPARE(result.pass, pass);
    // The verdict is the last result line and ends in PASS or FAIL.
    const QString verdict = resultLines(result, traverse).last();
    QVERIFY2(verdict.endsWith(pass ? QStringLiteral(": PASS") : QStringLiteral(": FAIL")),
             qPrintable(verdict));
}

void TestTraverseResult::mixedUnitsAndTemperatures()
{
    Traverse traverse = traverseOf(roundDuct(200, LengthUnit::Millimetre), {1000}, "ft/min");
    PointRecord second;
    second.state = PointRecord::State::Taken;
    // 10.16 m/s / 0.00508 = 2000 ft/min, so the mean with 1000 is 1500 in the first point's unit.
    second.velocity = second.minimum = second.maximum = 10.16; // m/s: 2000 ft/min
    second.unit = QStringLiteral("m/s");
    second.samples = 3;
    second.temperature = 68;
    second.temperatureUnit = QStringLiteral("F");
    traverse.setRecord(1, second);
    // Reading record 0 back and setting it again adds a temperature without touching its velocity.
    PointRecord first = traverse.record(0);
    first.temperature = 30;
    first.temperatureUnit = QStringLiteral("C");
    traverse.setRecord(0, first);
    const TraverseResult result = computeResult(traverse);
    QCOMPARE(result.unit, QStringLiteral("ft/min"));
    QCOMPARE_NEAR(result.meanVelocity, 1500.0);
    // 30 C and 68 F (20 C): 25 C in the first point's unit.
    QCOMPARE(result.temperatureUnit, QStringLiteral("C"));
    QCOMPARE_NEAR(*result.temperature, 25.0);
}

// However many points are done, no PASS or FAIL until the last one is taken,
// typed or skipped: in the result, its lines and the file's result rows.
void TestTraverseResult::noVerdictBeforeEveryPoint()
{
    const PlanRequest request = roundDuct(200, LengthUnit::Millimetre); // 12 points
    Traverse traverse = traverseOf(request, {}, "m/s");
    // 5 m/s over pi * 0.1^2 m2 is 565.5 m3/h: within 10 % of 560 once complete.
    traverse.setup().designFlow = 560;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("verdicts.csv"));
    // done runs from 0 to 12, adding one more record each time and checking the result, its lines
    // and the file after each step.
    for (int done = 0; done <= traverse.pointCount(); ++done) {
        if (done > 0) {
            PointRecord record;
            // The fourth point is skipped on purpose: it counts as done.
            record.state = done == 4 ? PointRecord::State::Skipped : PointRecord::State::Taken;
            // A skipped record has no value, so only taken records get a velocity, unit and
            // samples.
            if (record.hasValue()) {
                record.velocity = record.minimum = record.maximum = 5;
                record.unit = QStringLiteral("m/s");
                record.samples = 3;
            }
            traverse.setRecord(done - 1, record);
        }
        const bool complete = done == traverse.pointCount();
        const TraverseResult result = computeResult(traverse);
        const QString lines = resultLines(result, traverse).join(u'\n');
        // The file is written with results every round, so its verdict row can be compared with
        // the result.
        QVERIFY(TraverseFile::write(path, traverse, true).ok);
        const QByteArray file = readAll(path);
        const QString context = QStringLiteral("%1 of %2 done:\n%3").arg(done).arg(12).arg(lines);
        QCOMPARE(result.complete(), complete);
        QVERIFY2(lines.contains(QStringLiteral("PASS")) == complete, qPrintable(context));
        QVERIFY2(!lines.contains(QStringLiteral("FAIL")), qPrintable(context));
        QVERIFY2(lines.contains(QStringLiteral("incomplete: no result")) == !complete, qPrintable(context));
        QCOMPARE(result.verdict,
                 complete ? TraverseResult::Verdict::Pass : TraverseResult::Verdict::Incomplete);
        QCOMPARE(result.pass, complete);
        // With no point done there is no verdict row. From the first point on, the row says
        // incomplete until the last point, then PASS.
        QVERIFY2(file.contains(complete ? "\r\nresult,verdict,PASS,"
                                        : "\r\nresult,verdict,incomplete: no result,") == (done > 0),
                 file.constData());
    }
    // A complete traverse short of the design fails; without a design there is no verdict.
    traverse.setup().designFlow = 700;
    QCOMPARE(computeResult(traverse).verdict, TraverseResult::Verdict::Fail);
    QVERIFY(resultLines(computeResult(traverse), traverse).last().endsWith(QStringLiteral(": FAIL")));
    // Clearing the design leaves no verdict at all: Verdict::None rather than Fail.
    traverse.setup().designFlow.reset();
    QCOMPARE(computeResult(traverse).verdict, TraverseResult::Verdict::None);
}

void TestTraverseResult::fileRoundTrip()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("t.csv"));
    // Equal area with 6 lines of 4 over 24 x 12 in gives 24 points. Their depths run along the 12
    // in height, plus the 0.75 in offset.
    PlanRequest request = rectDuct(24, 12, LengthUnit::Inch);
    request.method = TraverseMethod::EqualArea;
    request.pointsPerLine = 4;
    request.lines = 6;
    request.offset = 0.75;
    QList<double> values{1000.5, 990.25, 1010, 1200};
    // The first four values sum to 4 x 1050.1875 and the twenty added here equal it. With index 5
    // skipped, the 23 values still average 1050.1875.
    values.resize(24, 1050.1875);
    Traverse traverse = traverseOf(request, values, "ft/min");
    traverse.setup().dwellSeconds = 7.5;
    traverse.setup().designFlow = 2100;
    traverse.setup().tolerancePercent = 5;
    PointRecord record = traverse.record(2);
    record.temperature = 21.35;
    record.temperatureUnit = QStringLiteral("C");
    traverse.setRecord(2, record);
    PointRecord skipped;
    skipped.state = PointRecord::State::Skipped;
    skipped.time = traverse.setup().created;
    // With four points per line, index 5 is B2, the row checked below.
    traverse.setRecord(5, skipped);

    QVERIFY(TraverseFile::write(path, traverse, true).ok);
    const TraverseFile::Loaded loaded = TraverseFile::load(path);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    QVERIFY(loaded.hasResults);
    QCOMPARE(loaded.badRows, 0);
    const Traverse &back = *loaded.traverse;
    QCOMPARE(back.setup().name, traverse.setup().name);
    QCOMPARE(back.setup().created, traverse.setup().created);
    QCOMPARE(back.setup().dwellSeconds, 7.5);
    QCOMPARE(back.setup().designFlow, 2100.0);
    QCOMPARE(back.setup().tolerancePercent, 5.0);
    QCOMPARE(back.plan().duct, traverse.plan().duct);
    QCOMPARE(back.plan().method, TraverseMethod::EqualArea);
    QCOMPARE(back.plan().offset, 0.75);
    QCOMPARE(back.pointCount(), 24);
    // All records, including the skip, the temperature and the times, must read back equal.
    QCOMPARE(back.records(), traverse.records());

    const QByteArray text = readAll(path);
    // The name holds a comma, so it is written quoted.
    QVERIFY(text.startsWith("Quorvane duct traverse,1\r\nname,\"AHU-1, supply\"\r\n"));
    // A3 sits at the equal-area fraction 0.625 of 12 in, which is 7.5, plus the 0.75 offset for
    // 8.25. Its minimum and maximum are 1010 - 0.1 and 1010 + 0.2, and its time is 20 s after
    // creation.
    QVERIFY2(text.contains("\r\nA,3,8.25,taken,1010,ft/min,1009.9,1010.2,10,21.35,C,2026-12-13T10:30:20\r\n"),
             text.constData());
    QVERIFY(text.contains("\r\nB,2,"));
    QVERIFY(text.contains("\r\nresult,flow,"));
    // 23 points (one skipped) averaging 1050.1875 ft/min over 2 ft2: 2100.375 CFM, within 5 % of 2100.
    QVERIFY2(text.contains("\r\nresult,flow,2100.375,CFM\r\n"), text.constData());
    QVERIFY(text.contains("\r\nresult,verdict,PASS,\r\n"));
}

void TestTraverseResult::fileAppendedPointByPoint()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("live.csv"));
    Traverse traverse = traverseOf(roundDuct(300, LengthUnit::Millimetre), {}, "m/s");
    // The file is written without results, holding only the header and the rows so far; each point
    // is then appended as it is set.
    QVERIFY(TraverseFile::write(path, traverse, false).ok);
    const QList<double> values{4.1, 5.2, 6.3};
    for (int i = 0; i < 3; ++i) {
        PointRecord record;
        record.state = PointRecord::State::Taken;
        record.velocity = record.minimum = record.maximum = values[i];
        record.unit = QStringLiteral("m/s");
        record.samples = 1;
        traverse.setRecord(i, record);
        QVERIFY(TraverseFile::appendPoint(path, traverse, i).ok);
    }
    // Point 2 redone: the last row counts.
    PointRecord redone = traverse.record(1);
    redone.velocity = 5.0;
    traverse.setRecord(1, redone);
    // Appending a point again adds a second row for it rather than rewriting the first.
    QVERIFY(TraverseFile::appendPoint(path, traverse, 1).ok);

    const TraverseFile::Loaded loaded = TraverseFile::load(path);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    // With no result rows in the file, hasResults stays false.
    QVERIFY(!loaded.hasResults);
    QCOMPARE(loaded.traverse->records(), traverse.records());
    QCOMPARE(loaded.traverse->record(1).velocity, 5.0);
    // Indexes 0 to 2 have rows, so the next pending point is 3.
    QCOMPARE(loaded.traverse->nextPending(), 3);
}

void TestTraverseResult::tornLastLine()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("torn.csv"));
    Traverse traverse = traverseOf(roundDuct(300, LengthUnit::Millimetre), {4.5, 5.5}, "m/s");
    QVERIFY(TraverseFile::write(path, traverse, false).ok);
    // A crash in the middle of writing the third point's line.
    QByteArray torn =
        readAll(path) +
        TraverseFile::pointLine(traverseOf(roundDuct(300, LengthUnit::Millimetre), {1, 1, 7.25}, "m/s"), 2)
            .left(14);
    writeFile(path, torn);
    const TraverseFile::Loaded loaded = TraverseFile::load(path);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    // The torn row counts as one bad row and is dropped, leaving the two taken points.
    QCOMPARE(loaded.badRows, 1);
    QCOMPARE(loaded.traverse->countIn(PointRecord::State::Taken), 2);
    QCOMPARE(loaded.traverse->records(), traverse.records());

    // The next point appended after the torn bytes starts on a line of its own.
    traverse = *loaded.traverse;
    PointRecord third;
    third.state = PointRecord::State::Manual;
    third.velocity = third.minimum = third.maximum = 6;
    third.unit = QStringLiteral("m/s");
    traverse.setRecord(2, third);
    QVERIFY(TraverseFile::appendPoint(path, traverse, 2).ok);
    const TraverseFile::Loaded again = TraverseFile::load(path);
    QVERIFY(again.traverse);
    // Equal records show that the new row was not glued onto the torn one.
    QCOMPARE(again.traverse->records(), traverse.records());
}

void TestTraverseResult::notATraverse_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    // A minimal round header: 300 mm, log-Tchebycheff, 6 points per line, 2 lines.
    const QByteArray header =
        "Quorvane duct traverse,1\r\nshape,round\r\nwidth,300\r\nheight,300\r\nunit,mm\r\n"
        "method,log-tchebycheff\r\npoints per line,6\r\nlines,2\r\n";
    const QByteArray columns =
        "line,point,depth,state,velocity,unit,minimum,maximum,samples,temperature,temperature unit,time\r\n";
    // The first line decides whether this is a traverse, and an empty file fails the same way.
    QTest::newRow("a recording")
        << QByteArray("09:05:07.0,    m/s,     45.00,     01.23,   25.3 C,\r\n")
        << "F is not a traverse file: its first line must be \"Quorvane duct traverse\"";
    QTest::newRow("empty") << QByteArray()
                           << "F is not a traverse file: its first line must be \"Quorvane duct traverse\"";
    QTest::newRow("no columns")
        << header
        << "F is not a traverse file: the row of column names (line,point,depth,state,"
           "velocity,unit,minimum,maximum,samples,temperature,temperature unit,time) is "
           "missing";
    // A bad count brings the plan's own refusal, prefixed with the file's name.
    QTest::newRow("no such count")
        << QByteArray(header).replace("points per line,6", "points per line,9") + columns
        << "F is not a traverse file: log-Tchebycheff on a round duct has no 9 points "
           "per diameter: it takes 6, 8 or 10";
    QTest::newRow("oval")
        << QByteArray(header).replace("shape,round", "shape,oval") + columns
        << "F is not a traverse file: its \"shape\" is \"oval\"; expected round or rectangular";
    QTest::newRow("width")
        << QByteArray(header).replace("width,300", "width,wide") + columns
        << "F is not a traverse file: its width, height, points per line and lines must be "
           "numbers";
}

void TestTraverseResult::notATraverse()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    // parse takes the bytes and a name that is used only in messages, here F.
    const TraverseFile::Loaded loaded = TraverseFile::parse(contents, QStringLiteral("F"));
    QVERIFY(!loaded.traverse);
    QCOMPARE(loaded.error, message);
}

void TestTraverseResult::csvFields()
{
    const QString awkward = QStringLiteral("Room \"A\", east, 2nd");
    // A field with quotes or commas is wrapped in quotes, with the inner quotes doubled.
    QCOMPARE(TraverseFile::csvField(awkward), QStringLiteral("\"Room \"\"A\"\", east, 2nd\""));
    // splitCsv undoes csvField inside a line and gives back the three fields.
    QCOMPARE(TraverseFile::splitCsv(QStringLiteral("name,") + TraverseFile::csvField(awkward) +
                                    QStringLiteral(",x")),
             (QStringList{QStringLiteral("name"), awkward, QStringLiteral("x")}));
}

void TestTraverseResult::namesSurviveTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("AHU-2 supply");
    QTest::newRow("comma and quotes") << QStringLiteral("Room \"A\", east");
    // Names with line ends, a trailing quote or surrounding spaces must come back unchanged: not
    // trimmed, and not split into rows.
    QTest::newRow("newline") << QStringLiteral("AHU-2\nsupply, level 3");
    QTest::newRow("CR LF and a quote at the end") << QStringLiteral("first\r\nsecond \"");
    QTest::newRow("only line ends") << QStringLiteral("\n\n");
    QTest::newRow("spaces around") << QStringLiteral("  padded  ");
}

// Saved, appended to and read again (as a resumed traverse is), the name is the same.
void TestTraverseResult::namesSurviveTheFile()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("named.csv"));
    Traverse traverse = traverseOf(roundDuct(300, LengthUnit::Millimetre), {4.5}, "m/s");
    traverse.setup().name = name;
    QVERIFY(TraverseFile::write(path, traverse, false).ok);
    PointRecord second = traverse.record(0);
    second.velocity = 5.5;
    traverse.setRecord(1, second);
    // appendPoint is used as well, so the loaded file has both a header and appended rows.
    QVERIFY(TraverseFile::appendPoint(path, traverse, 1).ok);
    const TraverseFile::Loaded loaded = TraverseFile::load(path);
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    // No row is bad, even when the name spans several lines.
    QCOMPARE(loaded.badRows, 0);
    QCOMPARE(loaded.traverse->setup().name, name);
    QCOMPARE(loaded.traverse->records(), traverse.records());
}

// The depths in the file are the plan's, as traverse-plan prints them: 0.117 x 400
// is 46.800000000000004 in binary, and the file says 46.8. Files written with the
// long digits still read.
void TestTraverseResult::depthsKeepThePlansDigits()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("digits.csv"));
    // A 400 mm round duct has 8 points per diameter, so the 8 values fill line A.
    Traverse traverse = traverseOf(roundDuct(400, LengthUnit::Millimetre), {4, 5, 6, 7, 8, 9, 10, 11}, "m/s");
    QVERIFY(TraverseFile::write(path, traverse, false).ok);
    const QByteArray text = readAll(path);
    // The depths are 0.021 x 400 = 8.4, 0.117 x 400 = 46.8 and 0.979 x 400 = 391.6, each written
    // with its shortest digits.
    QVERIFY2(text.contains("\r\nA,1,8.4,taken,") && text.contains("\r\nA,2,46.8,taken,") &&
                 text.contains("\r\nA,8,391.6,taken,"),
             text.constData());
    // No run of five zeros appears anywhere, which is what a long binary tail would leave.
    QVERIFY2(!text.contains("00000"), text.constData());

    QByteArray old = text;
    // The same file with the long digits in A2's depth still loads, and the loaded depth is 46.8,
    // not the row's long value.
    old.replace("\r\nA,2,46.8,", "\r\nA,2,46.800000000000004,");
    const TraverseFile::Loaded loaded = TraverseFile::parse(old, QStringLiteral("old.csv"));
    QVERIFY2(loaded.traverse, qPrintable(loaded.error));
    QCOMPARE(loaded.traverse->records(), traverse.records());
    QCOMPARE(loaded.traverse->point(1).depth, 46.8);
}

// A device or a FIFO named as a traverse is refused at once, before a byte is read:
// /dev/zero would be read for ever, a FIFO without a writer would wait for one.
void TestTraverseResult::devicesAndPipesRefused()
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.csv"));
    // mkfifo creates a named pipe readable and writable only by the owner; the call must succeed
    // before the loop means anything.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {QStringLiteral("/dev/zero"), fifo}) {
        const TraverseFile::Loaded loaded = TraverseFile::load(path);
        QVERIFY(!loaded.traverse);
        // Both paths give the same message, naming the path.
        QCOMPARE(loaded.error,
                 QStringLiteral("cannot read %1: Not a file of text lines (a device or a pipe)").arg(path));
    }
    const TraverseFile::Loaded missing = TraverseFile::load(folder.filePath(QStringLiteral("none.csv")));
    // A missing file gets the system's error text after the path.
    QVERIFY(missing.error.endsWith(QStringLiteral("none.csv: No such file or directory")));
}

// No widgets are used here, so no GUI application is created.
QTEST_GUILESS_MAIN(TestTraverseResult)
#include "tst_traverse_result.moc"
