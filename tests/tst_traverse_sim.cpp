// The simulator's traverse scenario: the speed across the duct is lowest at the
// walls and noisy, the probe moves on with the console command "next" or by
// itself on a fixed time, and the options that set it are checked.

#include "sim/Scenario.h"
#include "sim/SimulatorOptions.h"
#include "tests/support/SimulatorProcess.h"

#include <QtTest>

#include <cmath>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

// The mean speed (m/s) and the spread of `frames` frames at the probe's point.
struct Seen {
    // Sum of the frame speeds divided by the number of frames.
    double mean = 0;
    // Highest speed minus lowest; it is 0 only when every frame showed the same value.
    double spread = 0;
};

// Pulls `frames` frames from scenario.next() and turns each value's digits into m/s, so 512 reads
// 5.12. Along the way it keeps a running sum and the lowest and highest speed. Callers pass 40, so
// the division by `frames` has a positive count.
Seen framesAt(Scenario &scenario, int frames)
{
    // The sentinels lie outside any speed this test accepts, so the first frame replaces both low
    // and high.
    double sum = 0, low = 1e9, high = -1e9;
    for (int i = 0; i < frames; ++i) {
        const MeterDisplay shown = scenario.next();
        // m/s with two decimals.
        const double speed = shown.valueDigits / 100.0;
        sum += speed;
        low = std::min(low, speed);
        high = std::max(high, speed);
    }
    return {sum / frames, high - low};
}

// A non-empty QUORVANE_TEST_SEED is parsed with toUInt, which gives 0 for text that is not a
// number. Without the variable a random seed is drawn. The seed is logged either way, so a failing
// noisy run can be repeated.
quint32 seed()
{
    const QByteArray given = qgetenv("QUORVANE_TEST_SEED");
    const quint32 value = given.isEmpty() ? quint32(QRandomGenerator::global()->generate()) : given.toUInt();
    qInfo("seed %u (QUORVANE_TEST_SEED repeats it)", value);
    return value;
}

} // namespace

class TestTraverseSim : public QObject {
    Q_OBJECT
private slots:
    void profileAcrossTheDuct();
    void profileShares();
    void options_data();
    void options();
    void nextOnTheConsoleAndOnTime();
};

void TestTraverseSim::profileAcrossTheDuct()
{
    // The seed fixes the scenario's noise, so a logged seed replays the same frames.
    Scenario scenario(Scenario::Kind::Traverse, seed());
    // Six points per line, so the twelve points below cover two lines, A and B.
    scenario.traverseProfile().pointsPerLine = 6;
    QList<Seen> points;
    for (int point = 0; point < 12; ++point) {
        points << framesAt(scenario, 40);
        // nextTraversePoint reports where the probe moved to, so after index `point` it must
        // describe index point + 1, as a fresh six-point profile would.
        const QString at = scenario.nextTraversePoint();
        QCOMPARE(at, TraverseProfile{6}.describe(point + 1));
    }
    for (int line = 0; line < 2; ++line) {
        // Index 0 on line A and index 6 on line B; p[0] to p[5] are that line's points from wall
        // to wall.
        const Seen *p = &points[qsizetype(line) * 6];
        // Slower at both walls than in the middle; the noise shows.
        QVERIFY(p[0].mean < p[2].mean && p[0].mean < p[3].mean);
        QVERIFY(p[5].mean < p[2].mean && p[5].mean < p[3].mean);
        for (int i = 0; i < 6; ++i) {
            // A spread above 0 shows the noise; the means must also stay between 1 and 15 m/s.
            QVERIFY(p[i].spread > 0);
            QVERIFY(p[i].mean > 1.0 && p[i].mean < 15.0);
        }
    }
}

void TestTraverseSim::profileShares()
{
    // With four points per line, each point sits at the middle of its quarter: index i within a
    // line gives (i + 0.5) / 4, so 0 gives 0.125. Index 5 is the second point of line B, giving
    // 1.5 / 4 = 0.375, and line(5) counts lines from 0.
    const TraverseProfile profile{4};
    QCOMPARE(profile.position(0), 0.125);
    QCOMPARE(profile.position(5), 0.375);
    QCOMPARE(profile.line(5), 1);
    // The one-seventh power law: 1/4 of the way to the centre gives 0.25^(1/7); line A is 4 % slow.
    QVERIFY(std::abs(profile.share(0) - std::pow(0.25, 1.0 / 7) * 0.96) < 1e-12);
    QVERIFY(std::abs(profile.share(5) - std::pow(0.75, 1.0 / 7)) < 1e-12);
    // Positions 0.375 and 0.625 mirror each other about the centre, so both are 0.75 of the way
    // and get the same share.
    QCOMPARE(profile.share(1), profile.share(2));
    // Index 6 is line B's third point: (2 + 0.5) / 4 = 0.625, shown with two decimals as 0.63 and
    // numbered from 1 as point 7.
    QCOMPARE(profile.describe(6), QStringLiteral("point 7 (line B, 0.63 across)"));
}

void TestTraverseSim::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<double>("pointSeconds");
    QTest::addColumn<int>("points");
    // With only the scenario given, the point time is 0 seconds and there are 6 points per line.
    QTest::newRow("defaults") << QStringList{"--scenario", "traverse"} << "" << 0.0 << 6;
    QTest::newRow("on time") << QStringList{"--scenario", "traverse",          "--point-seconds",
                                            "2.5",        "--traverse-points", "10"}
                             << "" << 2.5 << 10;
    // The error rows pass no --scenario; their last two columns are never read, because options()
    // returns once an error is expected.
    QTest::newRow("negative time") << QStringList{"--point-seconds", "-1"}
                                   << "--point-seconds needs seconds from 0 to 3600." << 0.0 << 6;
    QTest::newRow("no points") << QStringList{"--traverse-points", "0"}
                               << "--traverse-points needs a whole number from 1 to 100." << 0.0 << 6;
}

void TestTraverseSim::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const SimulatorOptions::Parsed parsed =
        SimulatorOptions::parse(QStringList{QStringLiteral("sim")} + arguments);
    QCOMPARE(parsed.error, error);
    if (!error.isEmpty())
        return;
    QTEST(parsed.options.pointSeconds, "pointSeconds");
    QTEST(parsed.options.traversePoints, "points");
    QCOMPARE(parsed.options.scenario, Scenario::Kind::Traverse);
}

void TestTraverseSim::nextOnTheConsoleAndOnTime()
{
    {
        // An empty device path means the process failed to start, and startError() then explains
        // why in the failure message.
        SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("traverse")});
        QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
        // From point 1 of 6, one "next" reaches index 1: 1.5 / 6 = 0.25 across line A.
        QVERIFY(sim.command(QStringLiteral("next")));
        QVERIFY(
            sim.reports().contains(QStringLiteral("next: the probe is at point 2 (line A, 0.25 across)")));
    }
    {
        SimulatorProcess sim({QStringLiteral("--scenario"), QStringLiteral("velocity")});
        // The command itself succeeds in the velocity scenario; the refusal shows only in the
        // reports.
        QVERIFY(sim.command(QStringLiteral("next")));
        QVERIFY(
            sim.reports().contains(QStringLiteral("next: only the traverse scenario has points to move to")));
    }
    // On a fixed time the probe moves by itself.
    SimulatorProcess timed({QStringLiteral("--scenario"), QStringLiteral("traverse"),
                            QStringLiteral("--point-seconds"), QStringLiteral("0.2"),
                            QStringLiteral("--traverse-points"), QStringLiteral("3")});
    QVERIFY2(!timed.devicePath().isEmpty(), qPrintable(timed.startError()));
    // With three points per line and 0.2 s per point, three timed moves reach point 4. That is
    // line B's first point, at 0.5 / 3 ≈ 0.17 across. The wait returns the full report line, so
    // the whole text can be compared.
    QCOMPARE(timed.waitForReport(QStringLiteral("next: the probe is at point 4"), 0, 10000),
             QStringLiteral("next: the probe is at point 4 (line B, 0.17 across)"));
}

QTEST_GUILESS_MAIN(TestTraverseSim)
#include "tst_traverse_sim.moc"
