// The live reception at each Timer2 tick: decoding into the boxes, overload,
// silence ("NO COM") and the reopening of a silent port.

#include "meter/FrameReception.h"
#include "readout/ReadoutBoxes.h"
#include "support/MemorySerialComm.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFrames.h"

#include <QSignalSpy>
#include <QtTest>

using namespace quorvane;

namespace {

// CR and 14 data bytes: m/s, range code 16, 25.3 C, value digits 0 1 2 3.
const QByteArray metersFrame = bytes({0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3, 0, 1, 2, 3});

QByteArray velocityFrame(int rangeCode, std::array<int, 4> value, int flag1 = 0, int unit = 0)
{
    return bytes(
        {0x0D, flag1, unit, 0x00, 0x00, rangeCode, 0x08, 0, 2, 5, 3, value[0], value[1], value[2], value[3]});
}

const QString NoCom = QStringLiteral("NO COM");

// A port whose waiting count the test scripts tick by tick (the count may
// drop between the two reads of one tick).
class ScriptedCountComm : public MemorySerialComm {
public:
    int bytesWaiting() override
    {
        return counts.isEmpty() ? MemorySerialComm::bytesWaiting() : counts.takeFirst();
    }
    QList<int> counts;
};

struct Link {
    explicit Link(MemorySerialComm &port) : comm(port), reception(port, reading, boxes)
    {
        comm.setPortNumber(1);
        comm.open();
        comm.log.clear();
    }
    // Ticks n times with nothing arriving.
    void silentTicks(int n)
    {
        for (int i = 0; i < n; ++i)
            reception.tick();
    }
    QString value() const { return boxes.text(ReadoutBoxes::Value); }

    MemorySerialComm &comm;
    MeterReading reading;
    ReadoutBoxes boxes;
    FrameReception reception;
};

} // namespace

class ReceptionTest : public QObject {
    Q_OBJECT

private slots:
    void frameFillsTheBoxes();
    void boxesChangeOnlyOnRealChange();
    void overloadShowsTheWarning();
    void thirtyByteBlockDropsTheRest();
    void decimalPlacesFollowEachFrame();
    void silenceShowsNoComFromTheSixthTick();
    void silentPortIsReopenedAfterTheEleventhTick();
    void failedReopenIsRetriedAtTheNextRecovery();
    void framesAfterSilenceClearTheWarningCaption();
    void partialFrameWaitsForTheRest();
    void blocksWithoutFrameAreNotSilence();
    void countBelowTenAtTheSecondReadEndsTheTick();
    void batteryWarningCaption();
    void framesWithCodesTheMeterNeverSends_data();
    void framesWithCodesTheMeterNeverSends();
};

void ReceptionTest::frameFillsTheBoxes()
{
    MemorySerialComm comm;
    Link link(comm);
    comm.feed(metersFrame);
    link.reception.tick();

    QCOMPARE(link.boxes.text(ReadoutBoxes::Unit), QStringLiteral("m/s"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::Range), QStringLiteral("45.00"));
    QCOMPARE(link.value(), QStringLiteral("01.23"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::TemperatureArea), QStringLiteral("25.3 C"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::TemperatureHeading), QStringLiteral("Temperature"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::Function), QStringLiteral("Normal"));
    QCOMPARE(link.reading.BatteryText, QStringLiteral("Batt O.K."));
    QCOMPARE(link.reading.DisplayValue, 1.23f);
    QCOMPARE(link.boxes.warning().text(), QString());
    QVERIFY(!link.boxes.warningVisible());
    QVERIFY(comm.incoming.isEmpty());
    QVERIFY(comm.sent.isEmpty());
    QCOMPARE(link.reception.silentTicks(), 0);

    // Flow in CFM: the unit and range boxes follow.
    comm.feed(bytes({0x0D, 0x00, 0x00, 0x10, 0x01, 0x01, 0x08, 0, 1, 2, 5, 0, 0, 0, 7}));
    link.reception.tick();
    QCOMPARE(link.boxes.text(ReadoutBoxes::Unit), QStringLiteral("CFM"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::Range), QStringLiteral("999900"));
    QCOMPARE(link.value(), QStringLiteral("700"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::TemperatureArea), QStringLiteral("012.5"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::TemperatureHeading), QStringLiteral("Area(ft2)"));
    QCOMPARE(link.boxes.text(ReadoutBoxes::Function), QStringLiteral("Instant"));
}

void ReceptionTest::boxesChangeOnlyOnRealChange()
{
    MemorySerialComm comm;
    Link link(comm);
    QSignalSpy changes(&link.boxes, &ReadoutBoxes::boxChanged);
    QSignalSpy fed(&link.boxes, &ReadoutBoxes::temperatureFed);

    comm.feed(metersFrame);
    link.reception.tick();
    const qsizetype first = changes.size();
    QVERIFY(first > 0);
    comm.feed(metersFrame);
    link.reception.tick();
    QCOMPARE(changes.size(), first); // the same frame again changes no box
    QCOMPARE(fed.size(), 2);         // but the display windows are fed each time
    QCOMPARE(fed.last().at(0).toString(), QStringLiteral("25.3 C"));

    comm.feed(velocityFrame(16, {0, 1, 2, 4}));
    link.reception.tick();
    QCOMPARE(changes.size(), first + 1);
    QCOMPARE(changes.last().at(0).toInt(), int(ReadoutBoxes::Value));
    QCOMPARE(changes.last().at(1).toString(), QStringLiteral("01.24"));
}

void ReceptionTest::overloadShowsTheWarning()
{
    MemorySerialComm comm;
    Link link(comm);
    comm.feed(metersFrame);
    link.reception.tick();
    QVERIFY(!link.boxes.warningVisible());

    // Exactly 15 bytes, data byte 1 is 0x10: no CR 0x00 pair, read from the leading CR.
    const QByteArray overload = velocityFrame(16, {0, 1, 2, 3}, 0x10);
    QCOMPARE(overload.size(), 15);
    comm.feed(overload);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("OL"));
    QCOMPARE(link.boxes.warning().text(), QStringLiteral("OL"));
    QVERIFY(link.boxes.warningVisible());
    QCOMPARE(link.reception.silentTicks(), 0);

    // A normal frame clears the caption and shows the value; the sample tick,
    // not the reception, hides the warning.
    comm.feed(metersFrame);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("01.23"));
    QCOMPARE(link.boxes.warning().text(), QString());
    QVERIFY(link.boxes.warningVisible());
}

void ReceptionTest::thirtyByteBlockDropsTheRest()
{
    MemorySerialComm comm;
    Link link(comm);
    // Four bytes of an earlier frame, the frame, and the start of the next one.
    const QByteArray block = bytes({0, 1, 2, 3}) + velocityFrame(32, {4, 5, 6, 7}) +
                             bytes({0x0D, 0x00, 0x00, 0x00, 0x00, 0x10, 0x08, 0, 2, 5, 3});
    QCOMPARE(block.size(), 30);
    comm.feed(block);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("4.567"));
    QVERIFY(comm.incoming.isEmpty());

    // The next tick works only on what arrives after it.
    comm.feed(bytes({0, 1, 2, 3}));
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("4.567"));
    QCOMPARE(link.reception.silentTicks(), 1);
}

void ReceptionTest::decimalPlacesFollowEachFrame()
{
    MemorySerialComm comm;
    Link link(comm);
    const std::pair<int, int> rangeDecimals[] = {{32, 3}, {8, 1}, {4, 0}, {16, 2}, {3, 2}, {1, 0}};
    for (const auto &[range, decimals] : rangeDecimals) {
        comm.feed(velocityFrame(range, {1, 2, 3, 4}));
        link.reception.tick();
        QCOMPARE(link.reading.DecoderDecimalPlaces, decimals);
        QCOMPARE(link.reading.DecimalPlaces, decimals);
    }
    // Range code 3 is no code of the meter: the frame is noise and the box keeps
    // the last reading instead of going blank.
    comm.feed(velocityFrame(3, {1, 2, 3, 4}));
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("123400"));
}

void ReceptionTest::silenceShowsNoComFromTheSixthTick()
{
    MemorySerialComm comm;
    Link link(comm);
    comm.feed(metersFrame);
    link.reception.tick();

    // Up to 14 bytes waiting is a silent tick too.
    comm.feed(metersFrame.left(14));
    link.silentTicks(5);
    QCOMPARE(link.reception.silentTicks(), 5);
    QCOMPARE(link.value(), QStringLiteral("01.23"));
    QCOMPARE(link.boxes.warning().text(), QString());
    QVERIFY(!link.boxes.warningVisible());

    link.silentTicks(1);
    QCOMPARE(link.value(), NoCom);
    QCOMPARE(link.boxes.warning().text(), NoCom);
    QVERIFY(link.boxes.warningVisible());
    QVERIFY(comm.log.isEmpty());
    QCOMPARE(comm.incoming.size(), 14); // still waiting, not taken
}

void ReceptionTest::silentPortIsReopenedAfterTheEleventhTick()
{
    MemorySerialComm comm;
    Link link(comm);
    QSignalSpy reopened(&link.boxes, &ReadoutBoxes::linkReopened);

    link.silentTicks(10);
    QVERIFY(comm.log.isEmpty());
    QCOMPARE(link.reception.silentTicks(), 10);

    link.silentTicks(1);
    QCOMPARE(comm.log, (QStringList{"close", "open 1"}));
    QCOMPARE(comm.sent, QByteArray(" "));
    QVERIFY(comm.isOpen());
    QCOMPARE(link.reception.silentTicks(), 0);
    QCOMPARE(reopened.size(), 1);
    QVERIFY(reopened.first().at(0).value<PortOpenResult>().ok);
    QCOMPARE(link.value(), NoCom);

    // "NO COM" stays; the next reopen comes eleven silent ticks later.
    link.silentTicks(10);
    QCOMPARE(comm.log.size(), 2);
    QCOMPARE(link.value(), NoCom);
    link.silentTicks(1);
    QCOMPARE(comm.log, (QStringList{"close", "open 1", "close", "open 1"}));
    QCOMPARE(comm.sent, QByteArray("  "));

    // A frame ends the silence.
    comm.feed(metersFrame);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("01.23"));
    QCOMPARE(link.reception.silentTicks(), 0);
}

void ReceptionTest::failedReopenIsRetriedAtTheNextRecovery()
{
    MemorySerialComm comm;
    Link link(comm);
    QSignalSpy reopened(&link.boxes, &ReadoutBoxes::linkReopened);

    comm.unavailable << 1; // the adapter is gone
    link.silentTicks(11);
    QCOMPARE(comm.log, (QStringList{"close", "open 1"}));
    QVERIFY(!comm.isOpen());
    QVERIFY(comm.sent.isEmpty());
    QCOMPARE(reopened.size(), 1);
    const auto failed = reopened.first().at(0).value<PortOpenResult>();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.reason, QStringLiteral("/dev/memory1 is missing"));
    QCOMPARE(link.value(), NoCom);
    QCOMPARE(link.reception.silentTicks(), 0);

    // A closed port has nothing waiting: still silence, still retried.
    link.silentTicks(11);
    QCOMPARE(comm.log.size(), 4);
    QCOMPARE(reopened.size(), 2);

    comm.unavailable.clear(); // plugged in again
    link.silentTicks(11);
    QVERIFY(comm.isOpen());
    QCOMPARE(comm.sent, QByteArray(" "));
    QVERIFY(reopened.last().at(0).value<PortOpenResult>().ok);
    comm.feed(metersFrame);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("01.23"));
}

void ReceptionTest::framesAfterSilenceClearTheWarningCaption()
{
    MemorySerialComm comm;
    Link link(comm);
    link.silentTicks(6);
    QCOMPARE(link.boxes.warning().text(), NoCom);

    comm.feed(metersFrame);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("01.23"));
    QCOMPARE(link.boxes.warning().text(), QString());
    QVERIFY(link.boxes.warningVisible()); // hidden by the next sample, not here

    // The silence count starts again from zero.
    link.silentTicks(5);
    QCOMPARE(link.value(), QStringLiteral("01.23"));
    link.silentTicks(1);
    QCOMPARE(link.value(), NoCom);
}

void ReceptionTest::partialFrameWaitsForTheRest()
{
    MemorySerialComm comm;
    Link link(comm);
    // 10 to 14 bytes waiting: a silent tick, and the bytes stay for the next one.
    for (int part = 10; part <= 14; ++part) {
        comm.feed(velocityFrame(8, {0, 0, 5, 6}).left(part));
        link.reception.tick();
        QCOMPARE(link.reception.silentTicks(), 1);
        QCOMPARE(comm.incoming.size(), part);
        QCOMPARE(link.value(), QString());

        comm.feed(velocityFrame(8, {0, 0, 5, 6}).mid(part));
        link.reception.tick();
        QCOMPARE(link.reception.silentTicks(), 0);
        QCOMPARE(link.value(), QStringLiteral("005.6"));
        QVERIFY(comm.incoming.isEmpty());
        link.boxes.setText(ReadoutBoxes::Value, QString());
    }
}

void ReceptionTest::blocksWithoutFrameAreNotSilence()
{
    MemorySerialComm comm;
    Link link(comm);
    comm.feed(metersFrame);
    link.reception.tick();

    // 20 bytes of line noise every tick for longer than a reopen cycle: never "NO COM".
    for (int tick = 0; tick < 25; ++tick) {
        comm.feed(QByteArray(20, char(0x55)));
        link.reception.tick();
        QCOMPARE(link.reception.silentTicks(), 0);
        QVERIFY(comm.incoming.isEmpty());
    }
    // Nor a pair too close to the end of its block.
    comm.feed(bytes({1, 2, 3, 4, 5, 6}) + metersFrame.left(12));
    link.reception.tick();
    QCOMPARE(link.reception.silentTicks(), 0);

    QCOMPARE(link.value(), QStringLiteral("01.23"));
    QVERIFY(!link.boxes.warningVisible());
    QVERIFY(comm.log.isEmpty());
    QVERIFY(comm.sent.isEmpty());
}

void ReceptionTest::countBelowTenAtTheSecondReadEndsTheTick()
{
    ScriptedCountComm comm;
    Link link(comm);
    link.silentTicks(6);
    QCOMPARE(link.boxes.warning().text(), NoCom);

    comm.feed(metersFrame);
    comm.counts = {15, 9};
    link.reception.tick();
    // Not silent and the caption is cleared, but nothing is taken or decoded.
    QCOMPARE(link.reception.silentTicks(), 0);
    QCOMPARE(link.boxes.warning().text(), QString());
    QCOMPARE(comm.incoming, metersFrame);
    QCOMPARE(link.value(), NoCom);

    comm.counts = {15, 10};
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("01.23"));
}

void ReceptionTest::batteryWarningCaption()
{
    MemorySerialComm comm;
    Link link(comm);
    comm.feed(bytes({0x0D, 0x00, 0x00, 0x00, 0x08, 0x10, 0x08, 0, 2, 5, 3, 0, 1, 2, 3}));
    link.reception.tick();
    QCOMPARE(link.reading.BatteryText, QStringLiteral("Batt Low "));
    QCOMPARE(link.boxes.warning().text(), QStringLiteral("Batt"));
    QVERIFY(!link.boxes.warningVisible());
    QCOMPARE(link.value(), QStringLiteral("01.23"));
}

void ReceptionTest::framesWithCodesTheMeterNeverSends_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("value"); // empty: dropped, the previous reading (01.23) stays
    QTest::addColumn<QString>("temperatureOrArea");

    using D = std::array<quint8, 8>;
    const D plain{0, 2, 5, 3, 0, 1, 2, 3};
    const auto row = [](const char *name, const Status &s, D digits, const char *value, const char *temp) {
        QTest::newRow(name) << frameBytes(s, digits) << QString::fromLatin1(value)
                            << QString::fromLatin1(temp);
    };
    // Noise: no display of the meter has these codes.
    row("value digit above 9", Status{}, {0, 2, 5, 3, 0, 1, 0x0A, 3}, "", "");
    row("value digit 0xFF", Status{}, {0, 2, 5, 3, 0xFF, 1, 2, 3}, "", "");
    row("temperature digit above 9", Status{}, {0, 0x0C, 5, 3, 0, 1, 2, 3}, "", "");
    row("velocity unit 7", Status{.unit = 7}, plain, "", "");
    row("range code 0, m/s", Status{.range = 0}, plain, "", "");
    row("range code 3", Status{.range = 3}, plain, "", "");
    row("range code 64", Status{.range = 64}, plain, "", "");
    row("range code 0, CMM", Status{.flag3 = 0x10, .range = 0}, plain, "", "");
    row("temperature code 0", Status{.tempArea = 0}, plain, "", "");
    row("temperature code 32", Status{.tempArea = 32}, plain, "", "");
    // Codes the decoders give a display of their own stay readings.
    row("range code 0, CFM reads OL", Status{.flag3 = 0x10, .flag4 = 0x01, .range = 0}, plain, "OL", "025.3");
    row("overload covers the value digits", Status{.flag1 = 0x10, .range = 0},
        {0, 2, 5, 3, 0x0F, 0x0F, 0x0F, 0x0F}, "OL", "25.3 C");
    row("temperature overload covers its digits and code", Status{.flag1 = 0x40, .tempArea = 0},
        {0x0F, 0x0F, 0x0F, 0x0F, 0, 1, 2, 4}, "01.24", "OL C");
    row("held frame with any unit code", Status{.unit = 9, .flag3 = 0x01}, {0, 2, 5, 3, 0, 1, 2, 4}, "01.24",
        "25.3 C");
    row("area code 0 in flow mode", Status{.flag3 = 0x10, .range = 4, .tempArea = 0},
        {0, 0, 4, 2, 0, 0, 5, 6}, "56", "0042");
}

void ReceptionTest::framesWithCodesTheMeterNeverSends()
{
    QFETCH(QByteArray, wire);
    QFETCH(QString, value);
    QFETCH(QString, temperatureOrArea);
    MemorySerialComm comm;
    Link link(comm);
    comm.feed(metersFrame);
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("01.23"));

    comm.feed(wire);
    link.reception.tick();
    QVERIFY(comm.incoming.isEmpty()); // taken either way
    QCOMPARE(link.reception.silentTicks(), 0);
    if (value.isEmpty()) {
        QCOMPARE(link.value(), QStringLiteral("01.23"));
        QCOMPARE(link.boxes.text(ReadoutBoxes::Unit), QStringLiteral("m/s"));
        QCOMPARE(link.boxes.text(ReadoutBoxes::Range), QStringLiteral("45.00"));
        QCOMPARE(link.boxes.text(ReadoutBoxes::TemperatureArea), QStringLiteral("25.3 C"));
    } else {
        QCOMPARE(link.value(), value);
        QCOMPARE(link.boxes.text(ReadoutBoxes::TemperatureArea), temperatureOrArea);
    }

    // The next real frame is read as usual.
    comm.feed(velocityFrame(16, {0, 9, 8, 7}));
    link.reception.tick();
    QCOMPARE(link.value(), QStringLiteral("09.87"));
}

QTEST_GUILESS_MAIN(ReceptionTest)
#include "tst_reception.moc"
