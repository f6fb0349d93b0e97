// Taking a traverse point: the readings of the dwell averaged, and the takes that
// end without a value (an overload, a silent meter, a hold, a change of unit) or never start
// (a flow unit, a silent meter); on the live session, with the recording going
// on meanwhile.

#include "session/LiveSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemorySerialComm.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"
#include "traverse/LiveTake.h"
#include "traverse/PointTake.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// A reading as the decoder makes it: the value with two decimals (none: a
// frame without digits), and a temperature in degrees C when given.
Reading shown(Unit unit, std::optional<double> value, std::optional<double> celsius = std::nullopt)
{
    // Only the parts that are given are set: the value with 2 decimals, and a normal temperature
    // second reading with 1 decimal.
    Reading r;
    r.unit = unit;
    if (value)
        r.value = ShownNumber{*value, 2};
    if (celsius)
        r.second = {SecondReading::Kind::Temperature, ShownNumber{*celsius, 1}, ReadingState::Normal, false};
    return r;
}

Reading overloaded(Reading r, ReadingState state)
{
    // An overload keeps the unit and the second reading but loses the value.
    r.value.reset();
    r.state = state;
    return r;
}

Reading held(Reading r)
{
    // A held reading keeps its value; both the held flag and the Hold state are set.
    r.held = true;
    r.state = ReadingState::Hold;
    return r;
}

Reading silent(Reading r)
{
    // NO COM: the value is dropped and the state marks the missing signal.
    r.value.reset();
    r.state = ReadingState::NoSignal;
    return r;
}

constexpr Unit Mps = Unit::MetresPerSecond;

// Four value digits with two decimals: 123 reads 01.23.
std::array<int, 4> digits(int hundredths)
{
    // Splits hundredths into four digits with % 10, so 984 becomes {0, 9, 8, 4}; from 10000 up the
    // leading digit is lost.
    return {hundredths / 1000 % 10, hundredths / 100 % 10, hundredths / 10 % 10, hundredths % 10};
}

// Members are built in declaration order, so the folder, comm, clock and globals exist before the
// session that takes them. The take is built on that session, and the spies watch the take.
// Changing this order would hand the session or the take members that are not built yet.
struct Live {
    Live()
    {
        comm.setPortNumber(1);
        // The port is opened at once, so feed() has an open link from the first frame on.
        comm.open();
    }
    // One frame through a reception tick.
    void receive(const QByteArray &bytes)
    {
        comm.feed(bytes);
        // Each feed is followed by a tick, so every call produces exactly one decoded frame.
        session.receptionTick();
    }
    void receiveVelocity(int hundredths, Status status = Status{})
    {
        const std::array<int, 4> v = digits(hundredths);
        // The first four payload bytes are the same in every call; only the last four, the value
        // digits, change.
        receive(frameBytes(status, {0, 2, 5, 3, quint8(v[0]), quint8(v[1]), quint8(v[2]), quint8(v[3])}));
    }

    QTemporaryDir folder;
    MemorySerialComm comm;
    FakeClock clock;
    Globals globals;
    LiveSession session{globals, comm, clock, folder.path()};
    LiveTake take{session};
    // Each emission stores its arguments; first().first() is the PointRecord for taken and the
    // message for failed.
    QSignalSpy taken{&take, &LiveTake::taken};
    QSignalSpy failed{&take, &LiveTake::failed};
};

} // namespace

// The data-driven rows below put Reading and QList<Reading> in QVariant columns, which needs these
// metatype declarations.
Q_DECLARE_METATYPE(quorvane::Reading)
Q_DECLARE_METATYPE(QList<quorvane::Reading>)

class TestTraverseTake : public QObject {
    Q_OBJECT
private slots:
    void readingsAveraged();
    void takesThatEnd_data();
    void takesThatEnd();
    void refusals_data();
    void refusals();
    void temperaturesAveraged();

    void liveTakeAveragesFrames();
    void liveTakeEndedByOverload();
    void liveTakeEndedByUnitChange();
    void liveTakeEndedBySilence();
    void liveTakeRefusesFlow();
    void recordingGoesOnDuringTake();
};

void TestTraverseTake::readingsAveraged()
{
    // begin() takes the standing reading, and that reading is not a sample. addReading returns no
    // value while the take goes on, and an ending message once it stops.
    PointTake take;
    take.begin(shown(Mps, 1.0));
    QVERIFY(!take.addReading(shown(Mps, 1.0, 20.0)));
    Reading hot = shown(Mps, 1.2);
    // The second number here has no value and shows OverloadHigh.
    hot.second = {SecondReading::Kind::Temperature, std::nullopt, ReadingState::OverloadHigh, false};
    QVERIFY(!take.addReading(hot));
    // A frame without digits is no reading.
    QVERIFY(!take.addReading(shown(Mps, std::nullopt, 21.0)));
    QVERIFY(!take.addReading(shown(Mps, 1.4, 22.0)));
    // 1.0, 1.2 and 1.4 count; the frame without digits does not, so the mean is 1.2.
    QCOMPARE(take.samples(), 3);
    const QDateTime when(QDate(2026, 12, 13), QTime(11, 0));
    const PointTake::Finished finished = take.finish(when);
    QVERIFY(finished.record);
    const PointRecord &record = *finished.record;
    QCOMPARE(record.state, PointRecord::State::Taken);
    QVERIFY(qFuzzyCompare(record.velocity, 1.2));
    QCOMPARE(record.minimum, 1.0);
    QCOMPARE(record.maximum, 1.4);
    QCOMPARE(record.samples, 3);
    QCOMPARE(record.unit, QStringLiteral("m/s"));
    // 20.0 and 22.0: the overloaded temperature counts for nothing.
    QCOMPARE(record.temperature, 21.0);
    QCOMPARE(record.temperatureUnit, QStringLiteral("C"));
    QCOMPARE(record.time, when);
    QVERIFY(!take.running());

    // A take with no readings after begin() finishes with an error and no record.
    take.begin(shown(Unit::FeetPerMinute, 984));
    const PointTake::Finished empty = take.finish(when);
    QVERIFY(!empty.record);
    QCOMPARE(empty.error, QStringLiteral("no reading arrived during the dwell"));
}

void TestTraverseTake::takesThatEnd_data()
{
    QTest::addColumn<QList<Reading>>("readings");
    QTest::addColumn<QString>("message");
    const Reading fine = shown(Mps, 5.0, 21.0);
    // The overload stops the take at the second reading, so the loop in takesThatEnd breaks before
    // the third.
    QTest::newRow("OL") << QList<Reading>{fine, overloaded(fine, ReadingState::OverloadHigh), fine}
                        << "the meter showed \"OL\" (over its range)";
    QTest::newRow("-OL") << QList<Reading>{overloaded(fine, ReadingState::OverloadLow)}
                         << "the meter showed \"-OL\" (over its range)";
    QTest::newRow("silent") << QList<Reading>{fine, silent(fine)} << "the meter fell silent (\"NO COM\")";
    QTest::newRow("unit") << QList<Reading>{fine, shown(Unit::FeetPerMinute, 984)}
                          << "the unit changed from m/s to ft/min";
    // A flow unit that appears mid-take is reported as a unit change, not as the flow refusal.
    QTest::newRow("flow") << QList<Reading>{fine, shown(Unit::CubicMetresPerMinute, 12.0)}
                          << "the unit changed from m/s to CMM";
    QTest::newRow("HOLD") << QList<Reading>{fine, fine, held(fine)} << "the meter was put on \"HOLD\"";
}

void TestTraverseTake::takesThatEnd()
{
    QFETCH(QList<Reading>, readings);
    QFETCH(QString, message);
    PointTake take;
    take.begin(shown(Mps, 5.0));
    std::optional<QString> ended;
    for (const Reading &r : readings) {
        ended = take.addReading(r);
        if (ended)
            break;
    }
    QCOMPARE(ended, message);
    QVERIFY(!take.running());
    // Nothing is taken for the point, and readings after the end change nothing.
    QVERIFY(!take.addReading(shown(Mps, 5.0)));
    QVERIFY(!take.finish(QDateTime::currentDateTime()).record);
}

void TestTraverseTake::refusals_data()
{
    QTest::addColumn<Reading>("standing");
    QTest::addColumn<QString>("refusal");
    // An empty string means the take may start; MPH counts as a velocity unit.
    QTest::newRow("m/s") << shown(Mps, 5.0) << QString();
    QTest::newRow("MPH") << shown(Unit::MilesPerHour, 11.2) << QString();
    QTest::newRow("CMM")
        << shown(Unit::CubicMetresPerMinute, 12.0)
        << "The meter shows a flow (CMM): switch it to a velocity unit (m/s, ft/min, knots, km/hr, "
           "MPH) for a traverse.";
    QTest::newRow("CFM")
        << shown(Unit::CubicFeetPerMinute, 420)
        << "The meter shows a flow (CFM): switch it to a velocity unit (m/s, ft/min, knots, km/hr, "
           "MPH) for a traverse.";
    QTest::newRow("HOLD") << held(shown(Mps, 5.0))
                          << "The meter is on \"HOLD\": release HOLD to take a point.";
    QTest::newRow("NO COM")
        << silent(shown(Mps, 5.0))
        << "The meter is silent (\"NO COM\"): check its cable and that it is switched on.";
    // A default Reading has no value, so it is refused as "no reading yet".
    QTest::newRow("no reading yet") << Reading{}
                                    << "No reading from the meter yet: wait for its value to show.";
}

void TestTraverseTake::refusals()
{
    QFETCH(Reading, standing);
    QFETCH(QString, refusal);
    QCOMPARE(PointTake::refusal(standing), refusal);
}

// Degrees F are kept as such; a take keeps to the scale it began with; an
// area (a flow meter's second number) is no temperature.
void TestTraverseTake::temperaturesAveraged()
{
    // The first reading, in F, fixes the scale. The later 25.0 C reading is left out of the
    // average, which stays at 77.5. The area adds no temperature either, yet all three readings
    // count as samples.
    PointTake take;
    take.begin(shown(Mps, 5.0));
    Reading fahrenheit = shown(Mps, 5.0, 77.5);
    fahrenheit.second.fahrenheit = true;
    QVERIFY(!take.addReading(fahrenheit));
    QVERIFY(!take.addReading(shown(Mps, 5.0, 25.0)));
    Reading area = shown(Mps, 5.0);
    area.second = {SecondReading::Kind::Area, ShownNumber{0.15, 3}, ReadingState::Normal, false};
    QVERIFY(!take.addReading(area));
    const PointTake::Finished finished = take.finish(QDateTime::currentDateTime());
    QVERIFY(finished.record);
    QCOMPARE(finished.record->samples, 3);
    QCOMPARE(finished.record->temperature, 77.5);
    QCOMPARE(finished.record->temperatureUnit, QStringLiteral("F"));
}

void TestTraverseTake::liveTakeAveragesFrames()
{
    Live live;
    // A frame must have arrived before start(), which checks the standing reading; an empty string
    // means the take began.
    live.receiveVelocity(500);
    QCOMPARE(live.take.start(5000), QString());
    QVERIFY(live.take.running());
    // 4.80, 5.20, 5.10 and 4.90 average to 5.00, with a minimum of 4.8 and a maximum of 5.2.
    for (int v : {480, 520, 510, 490})
        live.receiveVelocity(v);
    QCOMPARE(live.take.samples(), 4);
    // Ending the dwell emits taken once with the record and stops the take.
    live.take.dwellElapsed();
    QCOMPARE(live.taken.size(), 1);
    QCOMPARE(live.failed.size(), 0);
    const PointRecord record = live.taken.first().first().value<PointRecord>();
    QVERIFY(qFuzzyCompare(record.velocity, 5.0));
    QCOMPARE(record.minimum, 4.8);
    QCOMPARE(record.maximum, 5.2);
    QCOMPARE(record.samples, 4);
    QCOMPARE(record.unit, QStringLiteral("m/s"));
    QCOMPARE(record.temperature, 25.3);
    QVERIFY(!live.take.running());
    // Frames after the dwell belong to no take.
    live.receiveVelocity(900);
    QCOMPARE(live.taken.size(), 1);
}

void TestTraverseTake::liveTakeEndedByOverload()
{
    Live live;
    live.receiveVelocity(500);
    QCOMPARE(live.take.start(5000), QString());
    live.receiveVelocity(510);
    Status overload;
    // With this flag bit set the frame decodes as an overload, which the failed message reports as
    // "OL".
    overload.flag1 = 0x10;
    live.receiveVelocity(510, overload);
    QCOMPARE(live.failed.size(), 1);
    QCOMPARE(live.failed.first().first().toString(),
             QStringLiteral("the meter showed \"OL\" (over its range)"));
    QVERIFY(!live.take.running());
    // After a failure, ending the dwell emits nothing.
    live.take.dwellElapsed();
    QCOMPARE(live.taken.size(), 0);
}

void TestTraverseTake::liveTakeEndedByUnitChange()
{
    Live live;
    live.receiveVelocity(500);
    QCOMPARE(live.take.start(5000), QString());
    live.receiveVelocity(500);
    Status feet;
    // This unit and range decode as ft/min, as the failure message shows.
    feet.unit = 1;
    feet.range = 4;
    live.receiveVelocity(984, feet);
    QCOMPARE(live.failed.size(), 1);
    QCOMPARE(live.failed.first().first().toString(), QStringLiteral("the unit changed from m/s to ft/min"));
    live.take.dwellElapsed();
    QCOMPARE(live.taken.size(), 0);

    // A take started in ft/min goes on in it.
    QCOMPARE(live.take.start(5000), QString());
    live.receiveVelocity(990, feet);
    live.take.dwellElapsed();
    QCOMPARE(live.taken.size(), 1);
    QCOMPARE(live.taken.first().first().value<PointRecord>().unit, QStringLiteral("ft/min"));
}

void TestTraverseTake::liveTakeEndedBySilence()
{
    Live live;
    live.receiveVelocity(500);
    QCOMPARE(live.take.start(5000), QString());
    live.receiveVelocity(500);
    // Six reception ticks without a frame: the link shows "NO COM".
    for (int tick = 0; tick <= FrameReception::NoComAfter; ++tick)
        live.session.receptionTick();
    QCOMPARE(live.session.boxes().text(ReadoutBoxes::Value), QStringLiteral("NO COM"));
    QCOMPARE(live.failed.size(), 1);
    QCOMPARE(live.failed.first().first().toString(), QStringLiteral("the meter fell silent (\"NO COM\")"));
    // A new take is refused while the meter stays silent.
    QCOMPARE(live.take.start(5000),
             QStringLiteral("The meter is silent (\"NO COM\"): check its cable and that it is switched on."));
    QVERIFY(!live.take.running());
}

void TestTraverseTake::liveTakeRefusesFlow()
{
    Live live;
    // No frame has arrived yet, so there is no standing reading to take from.
    QCOMPARE(live.take.start(5000),
             QStringLiteral("No reading from the meter yet: wait for its value to show."));
    Status flow;
    // This status bit makes the readout show the flow unit CMM, which start() refuses.
    flow.flag3 = 0x10;
    live.receiveVelocity(1200, flow);
    QCOMPARE(live.session.boxes().text(ReadoutBoxes::Unit), QStringLiteral("CMM"));
    QVERIFY(live.take.start(5000).startsWith(QStringLiteral("The meter shows a flow (CMM)")));
    QVERIFY(!live.take.running());
    Status held;
    // This bit puts the meter on HOLD, which is refused in the same way.
    held.flag3 = 0x01;
    live.receiveVelocity(500, held);
    QCOMPARE(live.take.start(5000),
             QStringLiteral("The meter is on \"HOLD\": release HOLD to take a point."));
}

void TestTraverseTake::recordingGoesOnDuringTake()
{
    Live live;
    const QString file = live.folder.filePath(QStringLiteral("run.txt"));
    QVERIFY(live.session.nameRecording(file).ok);
    // Polling at 1 with the clock stepping one second per loop makes each sampleTick write one
    // line, so the line count equals the loop count.
    live.session.SetPolling(1);
    live.session.startRecording();
    live.receiveVelocity(500);
    QCOMPARE(live.take.start(5000), QString());
    int lines = 0;
    for (int second = 1; second <= 3; ++second) {
        // Each second brings a fresh frame for the take as well as a line for the recording.
        live.receiveVelocity(500 + second);
        live.clock.seconds = 36000 + second;
        live.session.sampleTick();
        live.session.receptionTick();
        lines = int(readAll(file).count('\n'));
        QCOMPARE(lines, second);
    }
    live.take.dwellElapsed();
    QCOMPARE(live.taken.size(), 1);
    // The frame before the take is not one of its readings.
    QCOMPARE(live.taken.first().first().value<PointRecord>().samples, 3);
    // Ending the take leaves both recording and polling running.
    QVERIFY(live.session.recording().isRecording());
    QVERIFY(live.session.isPolling());
}

QTEST_GUILESS_MAIN(TestTraverseTake)
#include "tst_traverse_take.moc"
