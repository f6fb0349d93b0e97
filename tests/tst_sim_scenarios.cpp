// What the simulated meter shows: each scenario, read through the program's
// decoders, shows what it promises, repeats exactly with its seed, and the
// simulator's command line and console commands are read as documented.

#include "common/NumberText.h"
#include "meter/MeterDecoder.h"
#include "sim/FrameEncoder.h"
#include "sim/Scenario.h"
#include "sim/SimulatorCommand.h"
#include "sim/SimulatorOptions.h"

#include <QSet>
#include <QtTest>

#include <cmath>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

// The boxes after one frame, as the main window would show them.
struct Shown {
    // Texts of one decoded frame, taken from the MeterReading after both decoders have run;
    // temperature is whatever the decoder last passed to setTemperatureBox.
    QString unit, range, value, function, battery, temperature;
    // True only when the reading's HoldFlag equals 1 after the frame.
    bool held = false;
};

// Overrides only the temperature box from NoDecoderWrites and keeps one MeterReading for its whole
// life. Each frame is therefore decoded on top of what earlier frames left in it, so fields a
// frame does not set keep their older values.
class Viewer : public NoDecoderWrites {
public:
    void setTemperatureBox(const QString &text) override { m_temperature = text; }

    // Encodes the scenario's display into frame bytes and decodes them in the same order as the
    // program test's boxesOf, status bytes before digit bytes. It then copies the reading's texts
    // into a Shown.
    Shown show(const MeterDisplay &display)
    {
        const MeterFrame frame = encodeFrame(display);
        DecodeStatus(m_reading, frame.statusBytes(), *this);
        DecodeDigits(m_reading, frame.digitBytes(), *this);
        // Snapshot by value: later frames change m_reading but not a Shown already returned.
        return {m_reading.UnitText,    m_reading.RangeText, m_reading.ValueText,    m_reading.FunctionText,
                m_reading.BatteryText, m_temperature,       m_reading.HoldFlag == 1};
    }

private:
    // Persists across show() calls; the hold test relies on the function text surviving into held
    // frames.
    MeterReading m_reading;
    QString m_temperature;
};

// A fresh Scenario and Viewer each call, so two calls with the same kind, seed and count give the
// same list; the mixed test depends on that.
QList<Shown> run(Scenario::Kind kind, quint32 seed, int frames)
{
    Scenario scenario(kind, seed);
    Viewer viewer;
    QList<Shown> shown;
    for (int i = 0; i < frames; ++i)
        shown << viewer.show(scenario.next());
    return shown;
}

// Collects the distinct values of one field through a pointer to member. Duplicates collapse, so
// size() counts different texts, not frames.
QSet<QString> texts(const QList<Shown> &shown, QString Shown::*field)
{
    QSet<QString> set;
    for (const Shown &s : shown)
        set << s.*field;
    return set;
}

// Air speed in m/s from a velocity reading.
double metresPerSecond(const Shown &s)
{
    // Units shown per 1 m/s. For example, 140.0 km/hr divided by 3.6 gives about 38.89 m/s.
    static const QHash<QString, double> per = {{QStringLiteral("m/s"), 1.0},
                                               {QStringLiteral("ft/min"), 196.8504},
                                               {QStringLiteral("knots"), 1.943844},
                                               {QStringLiteral("km/hr"), 3.6},
                                               {QStringLiteral("MPH"), 2.236936}};
    // An unknown unit gets NaN as the divisor, so the result is NaN. Every "< 0.75" check on it is
    // then false and the test fails rather than passing silently.
    return numericValue(s.value) / per.value(s.unit, std::nan(""));
}

} // namespace

class SimScenarioTest : public QObject {
    Q_OBJECT

private slots:
    void sameSeedSameReadings_data();
    void sameSeedSameReadings();
    void velocityIsPlausible();
    void unitsShowEachUnitInTurn();
    void flowCoversEveryRangeAndAreaCode();
    void holdFreezesTheLastReading();
    void overloadShowsEveryOverload();
    void batteryGoesLowAndBack();
    void mixedShowsThemAll();
    void scenarioNames();
    void loggerImageRepeats();
    void options_data();
    void options();
    void commands_data();
    void commands();
};

// One row per listed name. Dereferencing kindNamed assumes every listed name maps to a kind, which
// scenarioNames checks.
void SimScenarioTest::sameSeedSameReadings_data()
{
    QTest::addColumn<Scenario::Kind>("kind");
    for (const QString &name : Scenario::names())
        QTest::newRow(qPrintable(name)) << *Scenario::kindNamed(name);
}

void SimScenarioTest::sameSeedSameReadings()
{
    QFETCH(Scenario::Kind, kind);
    // a and b share a seed and must match frame for frame; other, with the next seed, must differ
    // in more than 100 of 600 frames, so the seed really steers the readings.
    Scenario a(kind, 1234), b(kind, 1234), other(kind, 1235);
    int differences = 0;
    for (int i = 0; i < 600; ++i) {
        const MeterDisplay next = a.next();
        QCOMPARE(next, b.next());
        differences += next == other.next() ? 0 : 1;
    }
    QVERIFY(differences > 100);
}

// Over 3000 frames velocity keeps a single unit, range, function and battery text. Values stay
// within 0 to 45, the shown range, in the form two digits, point, two digits, and temperatures
// stay within 19 to 25 C.
void SimScenarioTest::velocityIsPlausible()
{
    const QList<Shown> shown = run(Scenario::Kind::Velocity, 77, 3000);
    QCOMPARE(texts(shown, &Shown::unit), QSet<QString>{QStringLiteral("m/s")});
    QCOMPARE(texts(shown, &Shown::range), QSet<QString>{QStringLiteral("45.00")});
    QCOMPARE(texts(shown, &Shown::function), QSet<QString>{QStringLiteral("Normal")});
    QCOMPARE(texts(shown, &Shown::battery), QSet<QString>{QStringLiteral("Batt O.K.")});
    // Starting from the first frame makes the first loop step compare the frame with itself, a
    // jump of 0.
    double previous = metresPerSecond(shown.first());
    double lowest = previous, highest = previous;
    for (const Shown &s : shown) {
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d$")).match(s.value).hasMatch(),
                 qPrintable(s.value));
        const double speed = numericValue(s.value);
        QVERIFY(speed >= 0 && speed <= 45);
        // A step under 0.75 m/s per frame; 12.30 followed by 13.10 would fail.
        QVERIFY2(std::abs(speed - previous) < 0.75, "air speed jumps between frames");
        previous = speed;
        lowest = std::min(lowest, speed);
        highest = std::max(highest, speed);
        QVERIFY2(s.temperature.endsWith(QStringLiteral(" C")), qPrintable(s.temperature));
        const double t = numericValue(s.temperature);
        QVERIFY2(t >= 19 && t <= 25, qPrintable(s.temperature));
    }
    // The air must vary by more than 2 m/s overall and give over 100 distinct values, so a
    // constant or barely moving stream is caught.
    QVERIFY2(highest - lowest > 2, "the air speed hardly varies");
    QVERIFY(texts(shown, &Shown::value).size() > 100);
}

void SimScenarioTest::unitsShowEachUnitInTurn()
{
    // Five steps, one per unit. Frame i belongs to step i / StepFrames, so frame StepFrames is the
    // first in ft/min.
    const QList<Shown> shown = run(Scenario::Kind::Units, 5, 5 * Scenario::StepFrames);
    const QStringList order = {QStringLiteral("m/s"), QStringLiteral("ft/min"), QStringLiteral("knots"),
                               QStringLiteral("km/hr"), QStringLiteral("MPH")};
    const QStringList ranges = {QStringLiteral("45.00"), QStringLiteral("8800"), QStringLiteral("88.00"),
                                QStringLiteral("140.0"), QStringLiteral("100.0")};
    for (int i = 0; i < shown.size(); ++i) {
        const int unit = i / Scenario::StepFrames;
        QCOMPARE(shown[i].unit, order[unit]);
        QCOMPARE(shown[i].range, ranges[unit]);
        // Steps 1 and 4, ft/min and MPH, show Fahrenheit; the others show Celsius.
        const bool fahrenheit = unit == 1 || unit == 4;
        QVERIFY(shown[i].temperature.endsWith(fahrenheit ? QStringLiteral(" F") : QStringLiteral(" C")));
        if (fahrenheit)
            QVERIFY(numericValue(shown[i].temperature) > 65 && numericValue(shown[i].temperature) < 78);
    }
    // One air stream seen in five units: across each change of unit the speed
    // goes on from where it was.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(std::abs(metresPerSecond(shown[i]) - metresPerSecond(shown[i - 1])) < 0.75,
                 qPrintable(shown[i - 1].value + u' ' + shown[i - 1].unit + QStringLiteral(" -> ") +
                            shown[i].value + u' ' + shown[i].unit));
}

// Runs FlowCombinations steps. Every frame must have the flow flag, a CMM or CFM unit and a
// non-empty value that is not OL.
void SimScenarioTest::flowCoversEveryRangeAndAreaCode()
{
    Scenario scenario(Scenario::Kind::Flow, 9);
    Viewer viewer;
    QSet<QString> combinations, functions;
    for (int i = 0; i < Scenario::FlowCombinations * Scenario::StepFrames; ++i) {
        const MeterDisplay d = scenario.next();
        const Shown s = viewer.show(d);
        QVERIFY(d.flow);
        QVERIFY(s.unit == u"CMM" || s.unit == u"CFM");
        QVERIFY2(!s.value.isEmpty() && s.value != u"OL", qPrintable(s.value));
        // Key of unit, range and area code; the set must end with exactly FlowCombinations
        // entries, one distinct combination per step.
        combinations << s.unit + u' ' + s.range + u' ' + QString::number(d.tempAreaCode);
        functions << s.function;
    }
    QCOMPARE(combinations.size(), Scenario::FlowCombinations);
    // Every flow function text must appear at least once in the run.
    QCOMPARE(functions,
             (QSet<QString>{QStringLiteral("Instant"), QStringLiteral("Average"), QStringLiteral("2/3Vmax"),
                            QStringLiteral("Max"), QStringLiteral("Min")}));
}

// Eight steps; held steps are those where step % 4 == 1, that is steps 1 and 5, giving 2 *
// StepFrames held frames.
void SimScenarioTest::holdFreezesTheLastReading()
{
    const QList<Shown> shown = run(Scenario::Kind::Hold, 21, 8 * Scenario::StepFrames);
    int held = 0;
    // Starts at 1: frame 0 is in step 0, which is never held, and lastLive below is never
    // negative.
    for (int i = 1; i < shown.size(); ++i) {
        const bool holdStep = (i / Scenario::StepFrames) % 4 == 1;
        QCOMPARE(shown[i].held, holdStep);
        if (holdStep) {
            ++held;
            QCOMPARE(shown[i].unit, QStringLiteral("HOLD"));
            QCOMPARE(shown[i].function, QStringLiteral("Normal")); // kept from before the hold
            // Held: the value of the last live frame, whatever the air does meanwhile.
            const int lastLive = (i / Scenario::StepFrames) * Scenario::StepFrames - 1;
            QCOMPARE(shown[i].value, shown[lastLive].value);
        }
    }
    QCOMPARE(held, 2 * Scenario::StepFrames);
    // Max and Min must appear outside the hold steps, in the live readings.
    QVERIFY(texts(shown, &Shown::function).contains(QStringLiteral("Max")));
    QVERIFY(texts(shown, &Shown::function).contains(QStringLiteral("Min")));
}

void SimScenarioTest::overloadShowsEveryOverload()
{
    // The set mixes "unit value" strings with temperature strings, so one lookup covers both kinds
    // of overload.
    const QList<Shown> shown = run(Scenario::Kind::Overload, 4, 8 * Scenario::StepFrames);
    QSet<QString> seen;
    for (const Shown &s : shown)
        seen << s.unit + u' ' + s.value << s.temperature;
    for (const char *expected : {"m/s OL", "OL C", "-OL C", "OL F", "CFM OL"})
        QVERIFY2(seen.contains(QLatin1String(expected)), expected);
    // Both ways of a CFM overload: the flag, and a value without a decimal point code.
    int cfmOverloads = 0;
    for (const Shown &s : shown)
        cfmOverloads += s.unit == u"CFM" && s.value == u"OL" ? 1 : 0;
    // Two full steps show CFM with OL; the comment above names the two ways the scenario makes
    // this.
    QCOMPARE(cfmOverloads, 2 * Scenario::StepFrames);
    // Between the overloads the meter reads normally.
    QVERIFY(texts(shown, &Shown::value).size() > 5);
}

void SimScenarioTest::batteryGoesLowAndBack()
{
    // Even steps show "Batt O.K.", odd steps "Batt Low ". The trailing space is part of the
    // expected text.
    const QList<Shown> shown = run(Scenario::Kind::Battery, 8, 4 * Scenario::StepFrames);
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i].battery,
                 (i / Scenario::StepFrames) % 2 ? QStringLiteral("Batt Low ") : QStringLiteral("Batt O.K."));
}

void SimScenarioTest::mixedShowsThemAll()
{
    // Six turns of MixedTurnFrames each must between them show every listed unit, a value
    // overload, a low temperature overload and a low battery.
    const QList<Shown> shown = run(Scenario::Kind::Mixed, 13, 6 * Scenario::MixedTurnFrames);
    const QSet<QString> units = texts(shown, &Shown::unit);
    for (const char *unit : {"m/s", "ft/min", "knots", "km/hr", "MPH", "CMM", "HOLD"})
        QVERIFY2(units.contains(QLatin1String(unit)), unit);
    QVERIFY(texts(shown, &Shown::value).contains(QStringLiteral("OL")));
    QVERIFY(texts(shown, &Shown::temperature).contains(QStringLiteral("OL C")));
    QVERIFY(texts(shown, &Shown::battery).contains(QStringLiteral("Batt Low ")));
    // Each scenario goes on where it left off at its next turn, rather than
    // starting over: hold's second turn starts in its second step (held), and
    // battery's in its sixth (low).
    const int holdAgain = 9 * Scenario::MixedTurnFrames, batteryAgain = 11 * Scenario::MixedTurnFrames;
    const QList<Shown> later = run(Scenario::Kind::Mixed, 13, batteryAgain + 1);
    QCOMPARE(later[holdAgain - 1].unit, QStringLiteral("CMM")); // end of the flow turn
    QCOMPARE(later[holdAgain].unit, QStringLiteral("HOLD"));
    QCOMPARE(later[batteryAgain - 1].battery, QStringLiteral("Batt O.K."));
    QCOMPARE(later[batteryAgain].battery, QStringLiteral("Batt Low "));
}

// The list and its order are fixed; names round-trip through kindNamed and nameOf.
void SimScenarioTest::scenarioNames()
{
    const QStringList names = Scenario::names();
    QCOMPARE(names,
             (QStringList{QStringLiteral("velocity"), QStringLiteral("units"), QStringLiteral("flow"),
                          QStringLiteral("hold"), QStringLiteral("overload"), QStringLiteral("battery"),
                          QStringLiteral("mixed"), QStringLiteral("traverse")}));
    for (const QString &name : names)
        QCOMPARE(Scenario::nameOf(*Scenario::kindNamed(name)), name);
    // Lookup is case-sensitive and rejects an empty name; kindNamed's result tests false when
    // nothing matches.
    QVERIFY(!Scenario::kindNamed(QStringLiteral("Velocity")));
    QVERIFY(!Scenario::kindNamed(QString()));
}

void SimScenarioTest::loggerImageRepeats()
{
    // Two images built from identical arguments must encode to identical bytes.
    const LoggerImage a = Scenario::loggerImage(Scenario::Kind::Mixed, 99, 7, 50);
    const LoggerImage b = Scenario::loggerImage(Scenario::Kind::Mixed, 99, 7, 50);
    QCOMPARE(encodeLoggerImage(a), encodeLoggerImage(b));
    QCOMPARE(a.intervalSeconds, quint8(7));
    QCOMPARE(int(a.records.size()), 50);
    // The records are what the meter showed, in order: the scenario's first readings.
    Scenario scenario(Scenario::Kind::Mixed, 99);
    for (const MeterDisplay &record : a.records)
        QCOMPARE(record, scenario.next());
    const LoggerImage other = Scenario::loggerImage(Scenario::Kind::Mixed, 100, 7, 50);
    // Changing only the seed must change the encoded header.
    QVERIFY(encodeLoggerHeader(other) != encodeLoggerHeader(a));
}

void SimScenarioTest::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Only the error column is checked when it is non-empty; the later columns are placeholders in
    // those rows.
    QTest::addColumn<QString>("error"); // a part of the error text; empty: accepted
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("records");

    const QStringList none;
    QTest::newRow("defaults") << none << ""
                              << "velocity" << 2.0 << 5 << 100;
    // Boundaries accepted: seed 4294967295, the largest quint32; rate 0.5; interval 0; 4047
    // records. The rows below reject interval 256, 4048 records, rate 0 and a negative seed.
    QTest::newRow("everything") << QStringList{"--scenario", "flow", "--seed",     "4294967295",
                                               "--rate",     "0.5",  "--interval", "0",
                                               "--records",  "4047", "--link",     "/tmp/x"}
                                << ""
                                << "flow" << 0.5 << 0 << 4047;
    // "--name=value" is read like the two-word form; options left out keep their defaults.
    QTest::newRow("equals form") << QStringList{"--scenario=mixed", "--rate=200"} << ""
                                 << "mixed" << 200.0 << 5 << 100;
    QTest::newRow("unknown scenario") << QStringList{"--scenario", "storm"} << "Unknown scenario 'storm'"
                                      << "" << 0.0 << 0 << 0;
    QTest::newRow("rate zero") << QStringList{"--rate", "0"} << "--rate"
                               << "" << 0.0 << 0 << 0;
    QTest::newRow("rate not a number") << QStringList{"--rate", "fast"} << "--rate"
                                       << "" << 0.0 << 0 << 0;
    QTest::newRow("interval too long") << QStringList{"--interval", "256"} << "--interval"
                                       << "" << 0.0 << 0 << 0;
    QTest::newRow("more records than the memory holds") << QStringList{"--records", "4048"} << "--records"
                                                        << "" << 0.0 << 0 << 0;
    QTest::newRow("negative seed") << QStringList{"--seed", "-1"} << "--seed"
                                   << "" << 0.0 << 0 << 0;
    QTest::newRow("stray argument") << QStringList{"now"} << "Unexpected argument"
                                    << "" << 0.0 << 0 << 0;
    QTest::newRow("unknown option") << QStringList{"--speed", "3"} << "speed"
                                    << "" << 0.0 << 0 << 0;
    QTest::newRow("option without value") << QStringList{"--seed"} << "seed"
                                          << "" << 0.0 << 0 << 0;
}

// The program name is prepended because parse reads its list like argv. Error rows check only a
// substring of the message and stop there.
void SimScenarioTest::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const SimulatorOptions::Parsed parsed =
        SimulatorOptions::parse(QStringList{QStringLiteral("quorvane-meter-sim")} + arguments);
    QVERIFY(!parsed.help);
    if (!error.isEmpty()) {
        QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
        return;
    }
    QCOMPARE(parsed.error, QString());
    QTEST(Scenario::nameOf(parsed.options.scenario), "scenario");
    QTEST(parsed.options.rate, "rate");
    QTEST(parsed.options.intervalSeconds, "interval");
    QTEST(parsed.options.records, "records");
    // seedGiven must be true exactly when "--seed" is a separate argument. The "everything" row is
    // the only one with a seed, hence the fixed value below.
    QCOMPARE(parsed.options.seedGiven, arguments.contains(QStringLiteral("--seed")));
    if (parsed.options.seedGiven)
        QCOMPARE(parsed.options.seed, 4294967295u);
}

// Commands ignore surrounding blanks and case. Garbage accepts counts from 1 to 1048576, and a
// count or extra word where none belongs makes the command Invalid.
void SimScenarioTest::commands_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<SimulatorCommand::Kind>("kind");
    QTest::addColumn<int>("count");

    using K = SimulatorCommand::Kind;
    // A blank line is None, not Invalid, so it carries no error.
    QTest::newRow("empty") << "   " << K::None << 0;
    QTest::newRow("pause") << "pause" << K::Pause << 0;
    QTest::newRow("blanks and case") << "  Resume \r" << K::Resume << 0;
    QTest::newRow("garbage") << "garbage 20" << K::Garbage << 20;
    QTest::newRow("garbage, most") << "garbage 1048576" << K::Garbage << 1048576;
    QTest::newRow("garbage without count") << "garbage" << K::Invalid << 0;
    QTest::newRow("garbage zero") << "garbage 0" << K::Invalid << 0;
    QTest::newRow("garbage too much") << "garbage 1048577" << K::Invalid << 0;
    QTest::newRow("garbage words") << "garbage lots" << K::Invalid << 0;
    QTest::newRow("split") << "split" << K::Split << 0;
    QTest::newRow("split with argument") << "split 3" << K::Invalid << 0;
    QTest::newRow("dump") << "dump" << K::Dump << 0;
    QTest::newRow("next") << "next" << K::Next << 0;
    QTest::newRow("quit") << "quit" << K::Quit << 0;
    QTest::newRow("help") << "help" << K::Help << 0;
    QTest::newRow("unknown") << "stop" << K::Invalid << 0;
}

void SimScenarioTest::commands()
{
    QFETCH(QString, line);
    const SimulatorCommand command = SimulatorCommand::parse(line);
    QTEST(command.kind, "kind");
    QTEST(command.count, "count");
    // An error text is present exactly when the kind is Invalid, including for None.
    QCOMPARE(command.error.isEmpty(), command.kind != SimulatorCommand::Kind::Invalid);
}

// GUILESS: only a core application is created, since nothing here needs widgets.
QTEST_GUILESS_MAIN(SimScenarioTest)
#include "tst_sim_scenarios.moc"
