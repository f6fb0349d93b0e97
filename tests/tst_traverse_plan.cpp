// The traverse plan: log-Tchebycheff positions against the published tables,
// the default counts at the side-length thresholds, equal-area positions worked
// out by hand, depths with the port offset, the drawing positions, and the
// requests that name no such duct, method or count.

#include "traverse/TraversePlan.h"

#include <QtTest>

#include <cmath>

using namespace quorvane;

// QFETCH needs these types registered as metatypes so that test data rows can carry them.
Q_DECLARE_METATYPE(QList<double>)
Q_DECLARE_METATYPE(quorvane::DuctShape)
Q_DECLARE_METATYPE(quorvane::LengthUnit)
Q_DECLARE_METATYPE(quorvane::TraverseMethod)

namespace {

// Collects, in plan order, the fraction from the wall of each point on the named line, such as
// "A".
QList<double> fractionsOfLine(const TraversePlan &plan, const QString &line)
{
    QList<double> fractions;
    for (const TraversePoint &point : plan.points)
        if (point.line == line)
            fractions << point.fraction;
    return fractions;
}

// The sizes must match first. Each fraction must then be within tolerance, and a failure names the
// point (counting from 1) with both values.
void compareFractions(const QList<double> &actual, const QList<double> &expected, double tolerance = 1e-12)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance)
            QFAIL(qPrintable(
                QStringLiteral("point %1: %2, expected %3").arg(i + 1).arg(actual[i]).arg(expected[i])));
    }
}

} // namespace

class TestTraversePlan : public QObject {
    Q_OBJECT
private slots:
    void logTchebycheffTables_data();
    void logTchebycheffTables();
    void defaultCounts_data();
    void defaultCounts();
    void equalAreaByHand_data();
    void equalAreaByHand();
    void depthsWithOffset();
    void roundDiametersCrossTheCentre();
    void rectangularGrid();
    void sizesAtTheLimits();
    void portsAndDepthDigits();
    void refusedRequests_data();
    void refusedRequests();
    void names();
};

void TestTraversePlan::logTchebycheffTables_data()
{
    QTest::addColumn<DuctShape>("shape");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("fractions");
    // Each row is symmetric about the middle: the fractions of the first and last points add up to
    // 1, for example 0.074 and 0.926.
    QTest::newRow("rect 5") << DuctShape::Rectangular << 5
                            << QList<double>{0.074, 0.288, 0.500, 0.712, 0.926};
    QTest::newRow("rect 6") << DuctShape::Rectangular << 6
                            << QList<double>{0.061, 0.235, 0.437, 0.563, 0.765, 0.939};
    QTest::newRow("rect 7") << DuctShape::Rectangular << 7
                            << QList<double>{0.053, 0.203, 0.366, 0.500, 0.634, 0.797, 0.947};
    QTest::newRow("round 6") << DuctShape::Round << 6
                             << QList<double>{0.032, 0.135, 0.321, 0.679, 0.865, 0.968};
    QTest::newRow("round 8") << DuctShape::Round << 8
                             << QList<double>{0.021, 0.117, 0.184, 0.345, 0.655, 0.816, 0.883, 0.979};
    QTest::newRow("round 10") << DuctShape::Round << 10 << QList<double>{0.019, 0.077, 0.153, 0.217, 0.361,
                                                                         0.639, 0.783, 0.847, 0.923, 0.981};
}

// In a square 1000 mm duct the depth equals the fraction times 1000. Round ducts get 2 diameters,
// and rectangular ones get as many lines as points, so the count under test applies both ways.
void TestTraversePlan::logTchebycheffTables()
{
    QFETCH(DuctShape, shape);
    QFETCH(int, count);
    QFETCH(QList<double>, fractions);
    PlanRequest request;
    request.duct = {shape, 1000, 1000, LengthUnit::Millimetre};
    request.pointsPerLine = count;
    request.lines = shape == DuctShape::Round ? 2 : count;
    const PlanOutcome outcome = makeTraversePlan(request);
    QVERIFY2(outcome.plan, qPrintable(outcome.error));
    // Every line must carry the same fractions, not only line A.
    for (int line = 0; line < outcome.plan->lines; ++line)
        compareFractions(fractionsOfLine(*outcome.plan, lineName(line)), fractions);
    // 1000 mm: the depth in mm is the fraction times 1000.
    for (const TraversePoint &point : outcome.plan->points)
        QCOMPARE(point.depth, point.fraction * 1000);
}

void TestTraversePlan::defaultCounts_data()
{
    QTest::addColumn<DuctShape>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<LengthUnit>("unit");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("points");
    const auto mm = LengthUnit::Millimetre;
    const auto in = LengthUnit::Inch;
    const auto rect = DuctShape::Rectangular;
    const auto round = DuctShape::Round;
    // On a rectangular duct, a side under 30 in gives 5, 30 to 36 in gives 6, and over 36 in gives
    // 7. The width sets the lines and the height the points per line, so 30 x 10 in gives 6 lines
    // of 5. Since 762 mm is 30 in and 914.4 mm is 36 in, the mm rows test the same thresholds.
    QTest::newRow("rect just under 30 in") << rect << 29.99 << 10.0 << in << 5 << 5;
    QTest::newRow("rect 30 in") << rect << 30.0 << 10.0 << in << 6 << 5;
    QTest::newRow("rect 36 in") << rect << 36.0 << 36.0 << in << 6 << 6;
    QTest::newRow("rect just over 36 in") << rect << 36.01 << 30.0 << in << 7 << 6;
    QTest::newRow("rect 761.9 mm") << rect << 761.9 << 400.0 << mm << 5 << 5;
    QTest::newRow("rect 762 mm") << rect << 762.0 << 400.0 << mm << 6 << 5;
    QTest::newRow("rect 914.4 mm (36 in)") << rect << 914.4 << 1200.0 << mm << 6 << 7;
    QTest::newRow("rect 914.5 mm") << rect << 914.5 << 914.0 << mm << 7 << 6;
    // On a round duct, up to 10 in (254 mm) gives 6 points per diameter and anything above gives
    // 8, with even 1200 mm staying at 8. There are always 2 lines.
    QTest::newRow("round 10 in") << round << 10.0 << 0.0 << in << 2 << 6;
    QTest::newRow("round just over 10 in") << round << 10.01 << 0.0 << in << 2 << 8;
    QTest::newRow("round 254 mm") << round << 254.0 << 0.0 << mm << 2 << 6;
    QTest::newRow("round 254.1 mm") << round << 254.1 << 0.0 << mm << 2 << 8;
    QTest::newRow("round 1200 mm") << round << 1200.0 << 0.0 << mm << 2 << 8;
}

void TestTraversePlan::defaultCounts()
{
    QFETCH(DuctShape, shape);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(LengthUnit, unit);
    QFETCH(int, lines);
    QFETCH(int, points);
    // Both methods must pick the same default counts for the same duct.
    for (auto method : {TraverseMethod::LogTchebycheff, TraverseMethod::EqualArea}) {
        PlanRequest request;
        request.duct = {shape, width, height, unit};
        request.method = method;
        const PlanOutcome outcome = makeTraversePlan(request);
        QVERIFY2(outcome.plan, qPrintable(outcome.error));
        QCOMPARE(outcome.plan->lines, lines);
        QCOMPARE(outcome.plan->pointsPerLine, points);
        QCOMPARE(outcome.plan->points.size(), lines * points);
    }
}

void TestTraversePlan::equalAreaByHand_data()
{
    QTest::addColumn<DuctShape>("shape");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("fractions");
    // Strips of a quarter: their centres.
    QTest::newRow("rect 4") << DuctShape::Rectangular << 4 << QList<double>{0.125, 0.375, 0.625, 0.875};
    QTest::newRow("rect 5") << DuctShape::Rectangular << 5 << QList<double>{0.1, 0.3, 0.5, 0.7, 0.9};
    // Two rings of a 1000 mm duct: radii 500*sqrt(1/4) = 250 and 500*sqrt(3/4) = 433.0127.
    QTest::newRow("round 4") << DuctShape::Round << 4 << QList<double>{0.06698730, 0.25, 0.75, 0.93301270};
    // Three rings: 500*sqrt(1/6) = 204.124, 500*sqrt(3/6) = 353.553, 500*sqrt(5/6) = 456.435.
    QTest::newRow("round 6") << DuctShape::Round << 6 << QList<double>{0.04356454, 0.14644661, 0.29587585,
                                                                       0.70412415, 0.85355339, 0.95643546};
}

void TestTraversePlan::equalAreaByHand()
{
    QFETCH(DuctShape, shape);
    QFETCH(int, count);
    QFETCH(QList<double>, fractions);
    PlanRequest request;
    request.duct = {shape, 1000, 1000, LengthUnit::Millimetre};
    request.method = TraverseMethod::EqualArea;
    request.pointsPerLine = count;
    request.lines = shape == DuctShape::Round ? 2 : count;
    const PlanOutcome outcome = makeTraversePlan(request);
    QVERIFY2(outcome.plan, qPrintable(outcome.error));
    // The tolerance of 1e-8 matches the eight decimals of the hand values, and both diameters must
    // carry them.
    compareFractions(fractionsOfLine(*outcome.plan, QStringLiteral("A")), fractions, 1e-8);
    compareFractions(fractionsOfLine(*outcome.plan, QStringLiteral("B")), fractions, 1e-8);
}

void TestTraversePlan::depthsWithOffset()
{
    PlanRequest request;
    // 12 in is over 10 in, so there are 8 points per diameter and 16 in all.
    request.duct = {DuctShape::Round, 12, 0, LengthUnit::Inch};
    request.offset = 1.5;
    const PlanOutcome outcome = makeTraversePlan(request);
    QVERIFY2(outcome.plan, qPrintable(outcome.error));
    const TraversePlan &plan = *outcome.plan;
    QCOMPARE(plan.pointsPerLine, 8);
    QCOMPARE(plan.points.size(), 16);
    // 0.021 * 12 + 1.5 and 0.979 * 12 + 1.5.
    QCOMPARE(plan.points.first().line, QStringLiteral("A"));
    QCOMPARE(plan.points.first().number, 1);
    QVERIFY(qFuzzyCompare(plan.points.first().depth, 1.752));
    // Points are ordered line by line: index 7 is A8, and index 8 starts line B at number 1.
    QCOMPARE(plan.points[7].number, 8);
    QVERIFY(qFuzzyCompare(plan.points[7].depth, 13.248));
    QCOMPARE(plan.points[8].line, QStringLiteral("B"));
    QCOMPARE(plan.points[8].number, 1);
    // lengthText in inches keeps two decimals, so 1.752 shows as 1.75.
    QCOMPARE(lengthText(plan.points.first().depth, LengthUnit::Inch), QStringLiteral("1.75"));
}

void TestTraversePlan::roundDiametersCrossTheCentre()
{
    for (int lines : {2, 3}) {
        PlanRequest request;
        request.duct = {DuctShape::Round, 500, 0, LengthUnit::Millimetre};
        request.lines = lines;
        const PlanOutcome outcome = makeTraversePlan(request);
        QVERIFY2(outcome.plan, qPrintable(outcome.error));
        QCOMPARE(outcome.plan->lines, lines);
        QList<double> angles;
        for (const TraversePoint &point : outcome.plan->points) {
            // Every point lies on the circle's diameter at its fraction from the wall.
            const double fromCentre = std::hypot(point.x - 0.5, point.y - 0.5);
            QVERIFY(std::abs(fromCentre - std::abs(point.fraction - 0.5)) < 1e-12);
            if (point.number == 1)
                angles << std::fmod(std::atan2(0.5 - point.y, point.x - 0.5) * 180 / M_PI + 360, 360);
        }
        // The ports lie 180/lines degrees apart, the first at the top.
        QCOMPARE(angles.size(), lines);
        for (int i = 0; i < lines; ++i)
            QVERIFY(std::abs(angles[i] - (90.0 + i * 180.0 / lines)) < 1e-9);
    }
}

void TestTraversePlan::rectangularGrid()
{
    PlanRequest request;
    request.duct = {DuctShape::Rectangular, 1000, 600, LengthUnit::Millimetre};
    const PlanOutcome outcome = makeTraversePlan(request);
    QVERIFY2(outcome.plan, qPrintable(outcome.error));
    const TraversePlan &plan = *outcome.plan;
    // Lines across the 1000 mm side (7 of them), 5 points down the 600 mm side.
    QCOMPARE(plan.lines, 7);
    QCOMPARE(plan.pointsPerLine, 5);
    QCOMPARE(plan.points.last().line, QStringLiteral("G"));
    const QList<double> across = logTchebycheffFractions(DuctShape::Rectangular, 7);
    for (const TraversePoint &point : plan.points) {
        // The letter picks the line's place across the width: line C, at index 2, lies at the
        // third of the seven log-Tchebycheff fractions.
        QCOMPARE(point.x, across[point.line.at(0).unicode() - 'A']);
        QCOMPARE(point.y, point.fraction);
        // Depths are measured down the 600 mm height, so the middle point's fraction of 0.5
        // becomes 300 mm.
        QCOMPARE(point.depth, point.fraction * 600);
    }
}

void TestTraversePlan::sizesAtTheLimits()
{
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Inch}) {
        // ductSizeRange gives the accepted side lengths for each unit; the refused rows below show
        // 10 to 10000 for mm.
        const SizeRange range = ductSizeRange(unit);
        for (double size : {range.smallest, range.largest}) {
            // The fields, in order, are the duct, the default method, 0 points and 0 lines so the
            // plan picks its own counts, and the largest offset allowed.
            const PlanOutcome outcome =
                makeTraversePlan({{DuctShape::Rectangular, size, size, unit}, {}, 0, 0, largestOffset(unit)});
            QVERIFY2(outcome.plan, qPrintable(outcome.error));
        }
        // A tenth of a percent past either end of the range, or past the largest offset, is
        // refused.
        QVERIFY(!makeTraversePlan({{DuctShape::Round, range.largest * 1.001, 0, unit}}).plan);
        QVERIFY(!makeTraversePlan({{DuctShape::Round, range.smallest * 0.999, 0, unit}}).plan);
        QVERIFY(!makeTraversePlan({{DuctShape::Round, 300, 0, unit}, {}, 0, 0, largestOffset(unit) * 1.001})
                     .plan);
    }
}

// The ports along the width and the depths are the plan's own numbers, to a
// thousandth: what traverse-plan prints and the file keeps.
void TestTraversePlan::portsAndDepthDigits()
{
    PlanRequest request;
    request.duct = {DuctShape::Rectangular, 600, 400, LengthUnit::Millimetre};
    const PlanOutcome outcome = makeTraversePlan(request);
    QVERIFY2(outcome.plan, qPrintable(outcome.error));
    const TraversePlan &plan = *outcome.plan;
    // The ports are the 5-point log-Tchebycheff fractions times the 600 mm width: 0.074 x 600 =
    // 44.4, 0.288 x 600 = 172.8, and so on.
    QCOMPARE(plan.ports, (QList<double>{44.4, 172.8, 300, 427.2, 555.6}));
    // Each port text is the line letter and the position with one decimal, so 300 shows as 300.0.
    QCOMPARE(portTexts(plan),
             (QStringList{QStringLiteral("A 44.4"), QStringLiteral("B 172.8"), QStringLiteral("C 300.0"),
                          QStringLiteral("D 427.2"), QStringLiteral("E 555.6")}));
    // The port of each line is where its points lie across the width.
    for (const TraversePoint &point : plan.points)
        QVERIFY(std::abs(point.x * 600 - plan.ports[point.line.at(0).unicode() - 'A']) < 1e-9);

    // 0.117 x 400 is 46.800000000000004 in binary; the plan keeps 46.8.
    request.duct = {DuctShape::Round, 400, 0, LengthUnit::Millimetre};
    const TraversePlan round = *makeTraversePlan(request).plan;
    // A round duct has no ports along a width.
    QVERIFY(round.ports.isEmpty());
    // A round 400 mm duct takes 8 points per diameter, so point index 1 sits at fraction 0.117.
    QCOMPARE(QString::number(round.points[1].depth, 'g', QLocale::FloatingPointShortest),
             QStringLiteral("46.8"));
    // Equal-area depths are irrational: kept to a thousandth.
    request.method = TraverseMethod::EqualArea;
    const TraversePlan equal = *makeTraversePlan(request).plan;
    for (const TraversePoint &point : equal.points)
        QCOMPARE(point.depth, std::round(point.depth * 1000) / 1000);
}

void TestTraversePlan::refusedRequests_data()
{
    QTest::addColumn<DuctShape>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<TraverseMethod>("method");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("message");
    const auto logT = TraverseMethod::LogTchebycheff;
    const auto equal = TraverseMethod::EqualArea;
    const auto rect = DuctShape::Rectangular;
    const auto round = DuctShape::Round;
    // Each row holds the shape, width, height, method, points, lines, offset and the exact
    // message. A 0 for points or lines leaves that count to the plan, so each row tests one
    // refusal.
    QTest::newRow("9 per side of log-T")
        << rect << 600.0 << 400.0 << logT << 9 << 0 << 0.0
        << "log-Tchebycheff on a rectangular duct has no 9 points per line: it "
           "takes 5, 6 or 7";
    QTest::newRow("4 lines of log-T")
        << rect << 600.0 << 400.0 << logT << 5 << 4 << 0.0
        << "log-Tchebycheff on a rectangular duct has no 4 lines: it takes 5, 6 or 7";
    QTest::newRow("7 per diameter of log-T")
        << round << 300.0 << 0.0 << logT << 7 << 0 << 0.0
        << "log-Tchebycheff on a round duct has no 7 points per diameter: it "
           "takes 6, 8 or 10";
    QTest::newRow("odd equal-area diameter")
        << round << 300.0 << 0.0 << equal << 5 << 0 << 0.0
        << "equal area on a round duct has no 5 points per diameter: it takes "
           "an even number from 2 to 20";
    QTest::newRow("4 diameters")
        << round << 300.0 << 0.0 << logT << 0 << 4 << 0.0
        << "a round duct is crossed on 2 diameters (at 90 degrees) or 3 (at 60 degrees), "
           "not 4";
    // Values that are not finite, NaN and infinity, get the positive-number message. Finite values
    // outside 10 to 10000 mm get the range message, as the rows for 1e300 and 1e-300 show.
    QTest::newRow("zero diameter") << round << 0.0 << 0.0 << logT << 0 << 0 << 0.0
                                   << "the diameter must be a positive number of mm, not 0";
    QTest::newRow("negative height") << rect << 600.0 << -1.0 << logT << 0 << 0 << 0.0
                                     << "the width and height must be positive numbers of mm, not 600 x -1";
    QTest::newRow("not a number") << rect << qQNaN() << 400.0 << logT << 0 << 0 << 0.0
                                  << "the width and height must be positive numbers of mm, not nan x 400";
    // The offset may be 0 but not negative, and at most 1000 mm.
    QTest::newRow("negative offset") << round << 300.0 << 0.0 << logT << 0 << 0 << -2.0
                                     << "the offset must be 0 or a positive number of mm, not -2";
    QTest::newRow("1e300 diameter") << round << 1e300 << 0.0 << logT << 0 << 0 << 0.0
                                    << "the diameter must be from 10 to 10000 mm, not 1e+300";
    QTest::newRow("infinite width") << rect << qInf() << 400.0 << logT << 0 << 0 << 0.0
                                    << "the width and height must be positive numbers of mm, not inf x 400";
    QTest::newRow("a hair of a height") << rect << 600.0 << 1e-300 << logT << 0 << 0 << 0.0
                                        << "the width and height must be from 10 to 10000 mm each, not 600 x "
                                           "1e-300";
    QTest::newRow("10.001 m") << rect << 10001.0 << 400.0 << logT << 0 << 0 << 0.0
                              << "the width and height must be from 10 to 10000 mm each, not 10001 x 400";
    QTest::newRow("huge offset") << round << 300.0 << 0.0 << logT << 0 << 0 << 1e300
                                 << "the offset must be at most 1000 mm, not 1e+300";
}

void TestTraversePlan::refusedRequests()
{
    QFETCH(DuctShape, shape);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(TraverseMethod, method);
    QFETCH(int, points);
    QFETCH(int, lines);
    QFETCH(double, offset);
    QFETCH(QString, message);
    // Every row uses millimetres, which the messages name.
    const PlanOutcome outcome =
        makeTraversePlan({{shape, width, height, LengthUnit::Millimetre}, method, points, lines, offset});
    QVERIFY(!outcome.plan);
    QCOMPARE(outcome.error, message);
}

void TestTraversePlan::names()
{
    QCOMPARE(lineName(0), QStringLiteral("A"));
    QCOMPARE(lineName(25), QStringLiteral("Z"));
    QCOMPARE(lineName(26), QStringLiteral("AA"));
    // methodNamed ignores case but needs the whole name, so "log" alone matches nothing.
    QCOMPARE(methodNamed(QStringLiteral("Equal-Area")), TraverseMethod::EqualArea);
    QCOMPARE(methodNamed(QStringLiteral("log-tchebycheff")), TraverseMethod::LogTchebycheff);
    QVERIFY(!methodNamed(QStringLiteral("log")));
    // ductText writes sizes in their shortest form: 600 rather than 600.0, and 400.5 as given.
    QCOMPARE(ductText({DuctShape::Rectangular, 600, 400.5, LengthUnit::Millimetre}),
             QStringLiteral("rectangular 600 x 400.5 mm"));
}

// No window is needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTraversePlan)
#include "tst_traverse_plan.moc"
