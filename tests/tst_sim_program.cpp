// The program against the simulated meter: the real main window and reception
// on the real serial port class, the real quorvane-meter-sim on a pseudo-terminal.
// Readings reach the boxes, a paused meter gives "NO COM" and comes back, and
// noise on the line never stops the readings.

#include "app/BoxLabel.h"
#include "meter/MeterDecoder.h"
#include "meter/QtSerialComm.h"
#include "sim/FrameEncoder.h"
#include "sim/Scenario.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatorProcess.h"
#include "support/WatchedComm.h"
#include "tests/support/MainWindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

constexpr int Patience = 8000; // ms

// What the main window shows for one frame: unit, range, value, temperature or area.
using Boxes = QStringList;

class TemperatureBox : public NoDecoderWrites {
public:
    void setTemperatureBox(const QString &text) override { box = text; }
    QString box;
};

// The boxes of each frame the scenario makes, decoded by the program's decoders.
QSet<Boxes> boxesOf(Scenario::Kind kind, quint32 seed, int frames)
{
    Scenario scenario(kind, seed);
    MeterReading reading;
    TemperatureBox writes;
    QSet<Boxes> shown;
    for (int i = 0; i < frames; ++i) {
        const MeterFrame frame = encodeFrame(scenario.next());
        DecodeStatus(reading, frame.statusBytes(), writes);
        DecodeDigits(reading, frame.digitBytes(), writes);
        shown.insert({reading.UnitText, reading.RangeText, reading.ValueText, writes.box});
    }
    return shown;
}

std::function<PortNames()> deviceAsCom1(const QString &device)
{
    return [device] { return PortNames({}, {device}); };
}

// The main window on the real port, started from a saved "1" as the program starts.
struct Program {
    explicit Program(const QString &device) : comm(deviceAsCom1(device)), watched(comm)
    {
        QFile saved(w.folder.filePath(QStringLiteral("commport.dat")));
        if (!saved.open(QIODevice::WriteOnly) || saved.write("1\r\n") != 3)
            qFatal("cannot write commport.dat");
        saved.close();
        w.window.openSavedPort();
        w.window.show();
    }
    Boxes boxes() const { return {w.box(5), w.box(9), w.box(7), w.box(18)}; }

    QtSerialComm comm;
    WatchedComm watched;
    MainWindowFixture w{&watched};
};

} // namespace

class SimProgramTest : public QObject {
    Q_OBJECT

private slots:
    void readingsReachTheBoxes_data();
    void readingsReachTheBoxes();
    void pauseGivesNoComAndResumeBringsReadingsBack();
    void noiseNeverStopsTheReadings();
    void portChosenAgainKeepsReading();
};

void SimProgramTest::readingsReachTheBoxes_data()
{
    QTest::addColumn<Scenario::Kind>("kind");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown"); // a text the boxes or the reading must show, if any
    QTest::addColumn<int>("rate");

    QTest::newRow("velocity") << Scenario::Kind::Velocity << "m/s"
                              << "45.00" << 5;
    QTest::newRow("units: km/hr") << Scenario::Kind::Units << "km/hr"
                                  << "140.0" << 20;
    QTest::newRow("flow: CMM") << Scenario::Kind::Flow << "CMM"
                               << "" << 20;
    QTest::newRow("flow: CFM") << Scenario::Kind::Flow << "CFM"
                               << "" << 100;
    QTest::newRow("value overload") << Scenario::Kind::Overload << "m/s"
                                    << "OL" << 20;
    QTest::newRow("temperature below range") << Scenario::Kind::Overload << "m/s"
                                             << "-OL C" << 20;
    QTest::newRow("battery") << Scenario::Kind::Battery << "m/s"
                             << "Batt Low " << 20;
}

void SimProgramTest::readingsReachTheBoxes()
{
    QFETCH(Scenario::Kind, kind);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    QFETCH(int, rate);
    const quint32 seed = 5;
    SimulatorProcess sim({"--scenario", Scenario::nameOf(kind), "--seed", QString::number(seed), "--rate",
                          QString::number(rate)});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Program program(sim.devicePath());
    QVERIFY2(program.w.dialogs.messages().isEmpty(), qPrintable(program.w.dialogs.messages().join(u'|')));
    QVERIFY(program.w.session().isPolling());

    // The window shows, all four boxes together, one of the frames the meter sent.
    const QSet<Boxes> sent = boxesOf(kind, seed, 4000);
    const auto showing = [&] {
        const Boxes now = program.boxes();
        const bool inReading = program.w.globals.reading.BatteryText == shown;
        return now[0] == unit && sent.contains(now) && (shown.isEmpty() || now.contains(shown) || inReading);
    };
    QTRY_VERIFY_WITH_TIMEOUT(showing(), Patience);
    QCOMPARE(program.w.session().boxes().text(ReadoutBoxes::Value), program.w.box(7));
    if (shown == u"OL")
        QCOMPARE(program.w.widget<QLabel>(QStringLiteral("Warning"))->text(), shown);
    // And goes on showing them as they change.
    const Boxes first = program.boxes();
    QTRY_VERIFY_WITH_TIMEOUT(program.boxes() != first && sent.contains(program.boxes()), Patience);
}

void SimProgramTest::pauseGivesNoComAndResumeBringsReadingsBack()
{
    // The reception driven tick by tick as the main window's timer drives it, so
    // each silent tick can be told apart; the test is the clock.
    SimulatorProcess sim({"--seed", "6", "--rate", "5"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    QtSerialComm comm(deviceAsCom1(sim.devicePath()));
    comm.setPortNumber(1);
    QVERIFY(comm.open().ok);
    MeterReading reading;
    ReadoutBoxes boxes;
    FrameReception reception(comm, reading, boxes);
    QList<PortOpenResult> reopened;
    connect(&boxes, &ReadoutBoxes::linkReopened, this, [&](const PortOpenResult &r) { reopened << r; });
    const QString noCom = QStringLiteral("NO COM");
    // While the meter sends: a tick once a frame waits at the port.
    const auto tickOnAFrame = [&] {
        QVERIFY(QTest::qWaitFor([&] { return comm.bytesWaiting() >= FrameReception::FrameBytes; }, Patience));
        reception.tick();
    };

    const QSet<Boxes> sent = boxesOf(Scenario::Kind::Velocity, 6, 2000);
    const auto showsReading = [&] {
        return sent.contains({boxes.text(ReadoutBoxes::Unit), boxes.text(ReadoutBoxes::Range),
                              boxes.text(ReadoutBoxes::Value), boxes.text(ReadoutBoxes::TemperatureArea)});
    };
    for (int i = 0; i < 20 && !showsReading(); ++i)
        tickOnAFrame();
    QVERIFY(showsReading());

    QVERIFY(sim.command(QStringLiteral("pause")));
    // "NO COM" exactly from the sixth silent tick; the reading stands until then.
    // A frame sent just before the pause may still come through the terminal
    // after some silent ticks: it is a reading like any other, and the count of
    // silent ticks starts again from it.
    int noComTicks = 0;
    bool noComSeen = false;
    for (int i = 0; i < 200 && reopened.isEmpty(); ++i) {
        QCoreApplication::processEvents(); // what has come through reaches the port
        reception.tick();
        const int silent = reception.silentTicks();
        if (silent == 0 && reopened.isEmpty()) {
            QVERIFY(showsReading());
            noComTicks = 0;
        } else if (silent >= 1 && silent <= 5) {
            QVERIFY2(showsReading(), qPrintable(QString::number(silent)));
            if (!noComSeen)
                QVERIFY(!boxes.warningVisible());
        } else if (silent >= 6) {
            QCOMPARE(boxes.text(ReadoutBoxes::Value), noCom);
            QCOMPARE(boxes.warning().text(), noCom);
            QVERIFY(boxes.warningVisible());
            ++noComTicks;
            noComSeen = true;
        }
    }
    // Ticks six to eleven; after the eleventh the port is reopened and the meter
    // woken with a blank, which reaches the simulator.
    QCOMPARE(noComTicks, 5);
    QCOMPARE(reopened.size(), 1);
    QVERIFY2(reopened.first().ok, qPrintable(reopened.first().reason));
    QVERIFY(comm.isOpen());
    QVERIFY(!sim.waitForReport(QStringLiteral("line: the program sent 1 byte(s): 20")).isEmpty());

    QVERIFY(sim.command(QStringLiteral("resume")));
    for (int i = 0; i < 20 && !showsReading(); ++i)
        tickOnAFrame();
    QVERIFY(showsReading());
    QCOMPARE(boxes.warning().text(), QString());
    QCOMPARE(reception.silentTicks(), 0);
}

void SimProgramTest::noiseNeverStopsTheReadings()
{
    SimulatorProcess sim({"--seed", "7", "--rate", "10"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    Program program(sim.devicePath());
    const QSet<Boxes> sent = boxesOf(Scenario::Kind::Velocity, 7, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(sent.contains(program.boxes()), Patience);

    // Noise of every size: less than a frame, a frame's worth, and far more than
    // one tick takes; frames cut in two, also right after noise.
    for (int count : {1, 14, 15, 16, 200, 5000, 70000}) {
        QVERIFY(sim.command(QStringLiteral("garbage %1").arg(count)));
        QVERIFY(sim.command(QStringLiteral("split")));
        QVERIFY(!sim.waitForReport(QStringLiteral("split: frame sent as"), sim.reportCount() - 1).isEmpty());
        // The program's reception has looked at what came before the next noise.
        const int looks = program.watched.looks;
        QTRY_VERIFY_WITH_TIMEOUT(program.watched.looks >= looks + 2, Patience);
    }
    QVERIFY(program.w.window.isVisible());

    // The readings go on: several different frames of the meter in a row.
    QSet<Boxes> seen;
    QTRY_VERIFY_WITH_TIMEOUT(
        (sent.contains(program.boxes()) ? seen.insert(program.boxes()) : seen.end(), seen.size() >= 4),
        Patience);
    QVERIFY(program.w.widget<QLabel>(QStringLiteral("Warning"))->text().isEmpty() ||
            program.w.widget<QLabel>(QStringLiteral("Warning"))->text() == u"OL");
}

void SimProgramTest::portChosenAgainKeepsReading()
{
    // The program closes the device and opens it again (choosing the port anew,
    // and a second program after the first has ended): the line is still there.
    SimulatorProcess sim({"--seed", "8", "--rate", "10"});
    QVERIFY2(!sim.devicePath().isEmpty(), qPrintable(sim.startError()));
    const QSet<Boxes> sent = boxesOf(Scenario::Kind::Velocity, 8, 5000);
    {
        Program program(sim.devicePath());
        QTRY_VERIFY_WITH_TIMEOUT(sent.contains(program.boxes()), Patience);
        for (int again = 0; again < 3; ++again) {
            program.w.window.choosePort(0);
            QVERIFY(program.w.dialogs.messages().isEmpty());
            const Boxes before = program.boxes();
            QTRY_VERIFY_WITH_TIMEOUT(program.boxes() != before && sent.contains(program.boxes()), Patience);
        }
        program.w.window.exitProgram();
        QVERIFY(!program.comm.isOpen());
    }
    Program next(sim.devicePath());
    QVERIFY(next.w.dialogs.messages().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(sent.contains(next.boxes()), Patience);
}

QTEST_MAIN(SimProgramTest)
#include "tst_sim_program.moc"
