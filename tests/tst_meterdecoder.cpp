// The two frame decoders: units, ranges, functions, hold, battery, overload,
// temperature and area, and the texts they write straight to the windows.

#include "meter/MeterDecoder.h"
#include "meter/MeterFrame.h"
#include "tests/support/TestFrames.h"

#include <QtTest>

using namespace quorvane;

namespace {

// Records every direct window write in order, as "what=text".
class RecordingWrites : public DecoderWrites {
public:
    // Each override only appends a tagged entry to calls, so a test can check both which windows
    // the decoder wrote and in what order, for example that the feed entry comes after the
    // temperature box and heading.
    void setWarningCaption(const QString &caption) override { calls << QStringLiteral("warning=") + caption; }
    void setFunctionBox(const QString &function) override { calls << QStringLiteral("function=") + function; }
    void setTemperatureHeading(const QString &heading) override
    {
        calls << QStringLiteral("heading=") + heading;
    }
    void setTemperatureBox(const QString &text) override { calls << QStringLiteral("box=") + text; }
    // The feed is recorded as a bare "fed" with no '=', so of() never returns it; tests find it
    // through calls.last() or calls.count() instead.
    void temperatureDecoded() override { calls << QStringLiteral("fed"); }

    // The writes of one kind ("box", "heading", ...), in order.
    QStringList of(const QString &what) const
    {
        // The key is matched together with its '=', and mid() skips both, so the call "box=25.3 C"
        // with the key "box" yields "25.3 C".
        QStringList texts;
        for (const QString &call : calls)
            if (call.startsWith(what + u'='))
                texts << call.mid(what.size() + 1);
        return texts;
    }

    // Public so that tests can read it whole and clear it between the status and digit decodes.
    QStringList calls;
};

// Both decoders, in the order every caller uses them.
void decode(MeterReading &reading, const MeterFrame &f, DecoderWrites &writes)
{
    // Status goes first: DecodeDigits gets only the eight digit bytes, yet its value text depends
    // on the range code, flow bit and temperature/area code, which it can only take from the
    // reading that DecodeStatus has just filled.
    DecodeStatus(reading, f.statusBytes(), writes);
    DecodeDigits(reading, f.digitBytes(), writes);
}

// A reading whose texts all stand from an earlier frame, so that "unchanged" shows.
MeterReading earlierReading()
{
    // Each text is distinct and non-empty, so a test can tell a field the decoder left alone
    // (still "earlier ...") from one it overwrote. The value 2 for the decimals shows up in rows
    // where the range code matches no scale.
    MeterReading r;
    r.UnitText = QStringLiteral("earlier unit");
    r.RangeText = QStringLiteral("earlier range");
    r.FunctionText = QStringLiteral("earlier function");
    r.BatteryText = QStringLiteral("earlier battery");
    r.ValueText = QStringLiteral("earlier value");
    r.DecoderDecimalPlaces = 2;
    return r;
}

// Flow is tested against the third status byte and Imperial against the fourth;
// statusBytesAndFlags shows that the derived flags hold these masked values (16 and 1), not
// true/false.
constexpr int Flow = 0x10;     // FlagByte3
constexpr int Imperial = 0x01; // FlagByte4

} // namespace

// QtTest runs each private slot as a test, and a slot with a matching _data slot runs once per row
// added there, reading that row's columns through QFETCH.
class MeterDecoderTest : public QObject {
    Q_OBJECT

private slots:
    void statusBytesAndFlags();
    void velocityUnits_data();
    void velocityUnits();
    void flowRanges_data();
    void flowRanges();
    void function_data();
    void function();
    void heldFrameKeepsEverythingButTheUnit();
    void battery_data();
    void battery();
    void overload_data();
    void overload();
    void temperature_data();
    void temperature();
    void area_data();
    void area();
    void everyDigitDecodeEndsWithTheFeed();
    void valueOfEveryDigitCombination();
    void bytesOutsideTheirRangeDoNotBreakTheDecoder();
    void knownVelocityAndFlowFrames();
};

// The six status bytes land in FlagByte1, UnitCode, FlagByte3, FlagByte4, RangeCode and
// TempAreaCode in that order, and each flag is its byte ANDed with one mask.
void MeterDecoderTest::statusBytesAndFlags()
{
    MeterReading r;
    RecordingWrites w;
    const std::array<quint8, 6> all = {0xFF, 3, 0xFF, 0xFF, 32, 16};
    DecodeStatus(r, all, w);
    QCOMPARE(r.FlagByte1, 0xFF);
    QCOMPARE(r.UnitCode, 3);
    QCOMPARE(r.FlagByte3, 0xFF);
    QCOMPARE(r.FlagByte4, 0xFF);
    QCOMPARE(r.RangeCode, 32);
    QCOMPARE(r.TempAreaCode, 16);
    // Each flag carries its mask's value when set.
    QCOMPARE(r.FlowMode, 16);
    QCOMPARE(r.ImperialUnits, 1);
    QCOMPARE(r.Fahrenheit, 32);
    QCOMPARE(r.HoldFlag, 1);
    QCOMPARE(r.OverloadFlag1, 16);
    QCOMPARE(r.OverloadFlag2, 32);
    QCOMPARE(r.TempOverFlag, 64);
    QCOMPARE(r.TempRangeFlag, 16);

    const std::array<quint8, 6> none = {0, 0, 0, 0, 0, 0};
    // The same reading is reused, so all zeros also shows that every flag is recomputed on each
    // call and never only set.
    DecodeStatus(r, none, w);
    for (int flag : {r.FlowMode, r.ImperialUnits, r.Fahrenheit, r.HoldFlag, r.OverloadFlag1, r.OverloadFlag2,
                     r.TempOverFlag, r.TempRangeFlag})
        QCOMPARE(flag, 0);

    // Bits other than the masks set no flag.
    const std::array<quint8, 6> others = {0x8F, 0, 0xC2, 0x06, 4, 8};
    // These bytes have every bit except the masks set: 0x8F misses 0x10, 0x20 and 0x40, 0xC2
    // misses 0x01, 0x10 and 0x20, and 0x06 misses 0x01 and 0x10.
    DecodeStatus(r, others, w);
    for (int flag : {r.FlowMode, r.ImperialUnits, r.Fahrenheit, r.HoldFlag, r.OverloadFlag1, r.OverloadFlag2,
                     r.TempOverFlag, r.TempRangeFlag})
        QCOMPARE(flag, 0);
}

// Velocity codes 0 to 4 each set a unit and a full-scale range text. Any other code leaves the
// unit text as it was and sets the range text to "?".
void MeterDecoderTest::velocityUnits_data()
{
    QTest::addColumn<int>("unitCode");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("rangeText");

    QTest::newRow("0 m/s") << 0 << "m/s"
                           << "45.00";
    QTest::newRow("1 ft/min") << 1 << "ft/min"
                              << "8800";
    QTest::newRow("2 knots") << 2 << "knots"
                             << "88.00";
    QTest::newRow("3 km/hr") << 3 << "km/hr"
                             << "140.0";
    QTest::newRow("4 MPH") << 4 << "MPH"
                           << "100.0";
    QTest::newRow("5 unknown") << 5 << "earlier unit"
                               << "?";
    QTest::newRow("7 unknown") << 7 << "earlier unit"
                               << "?";
    QTest::newRow("255 unknown") << 255 << "earlier unit"
                                 << "?";
}

void MeterDecoderTest::velocityUnits()
{
    QFETCH(int, unitCode);
    QFETCH(QString, unitText);
    QFETCH(QString, rangeText);

    // The range code and imperial bit belong to flow: they must not matter here.
    for (const int range : {1, 16, 0}) {
        for (const int imperial : {0, Imperial}) {
            MeterReading r = earlierReading();
            RecordingWrites w;
            decode(r, frame({.unit = unitCode, .flag4 = imperial, .range = range}), w);
            QCOMPARE(r.UnitText, unitText);
            QCOMPARE(r.RangeText, rangeText);
        }
    }
}

// In flow mode the range code is one bit that picks a scale. With digits 1 2 3 4, code 2 gives the
// text "12340" but the display value 1234 with 0 decimals. Code 16 puts the point two places from
// the right, "12.34", with 2 decimals.
void MeterDecoderTest::flowRanges_data()
{
    QTest::addColumn<int>("imperial");
    QTest::addColumn<int>("rangeCode");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("rangeText");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<float>("displayValue");
    QTest::addColumn<int>("decimals");

    // Value digits 1, 2, 3, 4 throughout.
    for (const auto &[imperialFlag, unitName] : {std::pair{0, "CMM"}, std::pair{Imperial, "CFM"}}) {
        // Plain copies for the lambda: clang before 16 (clang-tidy here) cannot capture a structured binding.
        const int imperial = imperialFlag;
        const char *const unit = unitName;
        // The lambda returns a pointer because a deduced return type would drop the reference and
        // copy the row object; each call site dereferences it to keep appending columns to the
        // same row.
        const auto row = [&](int code, const char *name) {
            return &(QTest::addRow("%s %d %s", unit, code, name)
                     << imperial << code << QString::fromLatin1(unit));
        };
        *row(1, "x100") << "999900"
                        << "123400" << 1234.0f << 0;
        *row(2, "x10") << "99990"
                       << "12340" << 1234.0f << 0;
        *row(4, "x1") << "9999"
                      << "1234" << 1234.0f << 0;
        *row(8, "/10") << "999.9"
                       << "123.4" << 123.4f << 1;
        *row(16, "/100") << "99.99"
                         << "12.34" << 12.34f << 2;
        *row(32, "/1000") << "9.999"
                          << "1.234" << 1.234f << 3;
    }
    // Codes outside the table: no value text, the decimals stay; CMM keeps its
    // range, CFM shows 999900, and CFM with code 0 is an overload.
    QTest::newRow("CMM 0") << 0 << 0 << "CMM"
                           << "earlier range"
                           << "" << 1234.0f << 2;
    QTest::newRow("CMM 3") << 0 << 3 << "CMM"
                           << "earlier range"
                           << "" << 1234.0f << 2;
    QTest::newRow("CMM 64") << 0 << 64 << "CMM"
                            << "earlier range"
                            << "" << 1234.0f << 2;
    // Of the out-of-table rows, only CFM with code 0 has the value "OL"; the overload rows show
    // the same thing for imperial with range code 0.
    QTest::newRow("CFM 0") << Imperial << 0 << "CFM"
                           << "999900"
                           << "OL" << 1234.0f << 2;
    QTest::newRow("CFM 3") << Imperial << 3 << "CFM"
                           << "999900"
                           << "" << 1234.0f << 2;
    QTest::newRow("CFM 64") << Imperial << 64 << "CFM"
                            << "999900"
                            << "" << 1234.0f << 2;
}

void MeterDecoderTest::flowRanges()
{
    QFETCH(int, imperial);
    QFETCH(int, rangeCode);
    QFETCH(QString, unitText);
    QFETCH(QString, rangeText);
    QFETCH(QString, valueText);
    QFETCH(float, displayValue);
    QFETCH(int, decimals);

    // The velocity unit code is ignored in flow mode.
    for (const int unitCode : {0, 3, 9}) {
        MeterReading r = earlierReading();
        RecordingWrites w;
        // The first four digit bytes feed the temperature or area box and the last four feed the
        // value, so only 1 2 3 4 reach ValueText here.
        decode(r,
               frame({.unit = unitCode, .flag3 = Flow, .flag4 = imperial, .range = rangeCode},
                     {0, 0, 0, 0, 1, 2, 3, 4}),
               w);
        QCOMPARE(r.UnitText, unitText);
        QCOMPARE(r.RangeText, rangeText);
        QCOMPARE(r.ValueText, valueText);
        QCOMPARE(r.DisplayValue, displayValue);
        QCOMPARE(r.DecoderDecimalPlaces, decimals);
    }
}

// In velocity mode 0x04 and 0x08 of FlagByte3 mean Max and Min, and both together leave the text
// alone. In flow mode FlagByte4 is checked first: 0x40 alone in its 0x60 pair gives 2/3Vmax and
// 0x20 gives Average. Otherwise Max or Min follow FlagByte3, and both of those bits give Instant.
void MeterDecoderTest::function_data()
{
    QTest::addColumn<int>("flag3");
    QTest::addColumn<int>("flag4");
    QTest::addColumn<QString>("functionText");

    QTest::newRow("velocity normal") << 0x00 << 0x00 << "Normal";
    QTest::newRow("velocity max") << 0x04 << 0x00 << "Max";
    QTest::newRow("velocity min") << 0x08 << 0x00 << "Min";
    QTest::newRow("velocity both bits: unchanged") << 0x0C << 0x00 << "earlier function";
    QTest::newRow("velocity ignores flow bits") << 0x00 << 0x40 << "Normal";
    QTest::newRow("flow instant") << Flow << 0x00 << "Instant";
    QTest::newRow("flow 2/3Vmax") << Flow << 0x40 << "2/3Vmax";
    QTest::newRow("flow 2/3Vmax before max") << (Flow | 0x04) << 0x40 << "2/3Vmax";
    QTest::newRow("flow average") << Flow << 0x20 << "Average";
    QTest::newRow("flow average before min") << (Flow | 0x08) << 0x20 << "Average";
    QTest::newRow("flow max") << (Flow | 0x04) << 0x00 << "Max";
    QTest::newRow("flow min") << (Flow | 0x08) << 0x00 << "Min";
    QTest::newRow("flow both min/max bits") << (Flow | 0x0C) << 0x00 << "Instant";
    // 0x60 sets both bits of the pair, so it counts as neither and the 0x04 in FlagByte3 decides:
    // Max.
    QTest::newRow("flow bits 0x60 are neither") << (Flow | 0x04) << 0x60 << "Max";
    QTest::newRow("flow bits 0x80 are neither") << Flow << 0x80 << "Instant";
    // 0x49 holds 0x40 of the pair plus the Min and imperial bits; the pair alone decides, so the
    // result is 2/3Vmax.
    QTest::newRow("flow bits beside other bits") << Flow << (0x40 | 0x08 | 0x01) << "2/3Vmax";
}

void MeterDecoderTest::function()
{
    QFETCH(int, flag3);
    QFETCH(int, flag4);
    QFETCH(QString, functionText);

    MeterReading r = earlierReading();
    RecordingWrites w;
    // Only the status decode runs here, so the function window write checked below can only come
    // from DecodeStatus.
    DecodeStatus(r, frame({.flag3 = flag3, .flag4 = flag4}).statusBytes(), w);
    QCOMPARE(r.FunctionText, functionText);
    // The function box under "Option" gets the text once, last.
    QCOMPARE(w.of(QStringLiteral("function")), QStringList{functionText});
    QCOMPARE(w.calls.last(), QStringLiteral("function=") + functionText);
}

void MeterDecoderTest::heldFrameKeepsEverythingButTheUnit()
{
    MeterReading r;
    RecordingWrites w;
    // This first decode sets the texts the held frame has to keep: m/s with full scale 45.00, and
    // function Max.
    decode(r, frame({.unit = 0, .flag3 = 0x04, .range = 16, .tempArea = 8}), w);
    QCOMPARE(r.UnitText, QStringLiteral("m/s"));
    QCOMPARE(r.FunctionText, QStringLiteral("Max"));

    // Held: another unit, function, battery low; only the unit text says "HOLD".
    for (const int flow : {0, Flow}) {
        MeterReading held = r;
        RecordingWrites hw;
        decode(
            held,
            frame({.unit = 1, .flag3 = 0x01 | 0x08 | flow, .flag4 = 0x08 | 0x40, .range = 8, .tempArea = 8},
                  {0, 3, 0, 0, 0, 0, 5, 6}),
            hw);
        QCOMPARE(held.HoldFlag, 1);
        QCOMPARE(held.UnitText, QStringLiteral("HOLD"));
        // The range text keeps 45.00 from m/s, yet the value below still uses this frame's range
        // code 8: value digits 0 0 5 6 with one place after the point give "005.6" and 5.6.
        QCOMPARE(held.RangeText, QStringLiteral("45.00"));
        QCOMPARE(held.FunctionText, QStringLiteral("Max"));
        QCOMPARE(held.BatteryText, QStringLiteral("Batt O.K."));
        // A held frame writes neither the function box nor the battery warning caption.
        QVERIFY(hw.of(QStringLiteral("function")).isEmpty());
        QVERIFY(hw.of(QStringLiteral("warning")).isEmpty());
        // The digits of the same frame are still decoded.
        QCOMPARE(held.ValueText, QStringLiteral("005.6"));
        QCOMPARE(held.DisplayValue, 5.6f);
        QCOMPARE(held.DecoderDecimalPlaces, 1);
        QCOMPARE(hw.of(QStringLiteral("box")).size(), 1);
        QCOMPARE(hw.calls.last(), QStringLiteral("fed"));
    }
}

// The battery is low when FlagByte4 has 0x08, whatever its other bits. The low text has a trailing
// space, so both texts are nine characters, and only the low case writes the "Batt" warning
// caption.
void MeterDecoderTest::battery_data()
{
    QTest::addColumn<int>("flag3");
    QTest::addColumn<int>("flag4");
    QTest::addColumn<QString>("batteryText");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("velocity ok") << 0 << 0x00 << "Batt O.K." << QStringList();
    QTest::newRow("velocity low") << 0 << 0x08 << "Batt Low " << QStringList{"Batt"};
    // Here 0x01 is only the imperial bit; by itself it does not count as a low battery.
    QTest::newRow("flow ok") << Flow << 0x01 << "Batt O.K." << QStringList();
    QTest::newRow("flow low") << Flow << 0x09 << "Batt Low " << QStringList{"Batt"};
    QTest::newRow("low among other bits") << 0 << 0xF8 << "Batt Low " << QStringList{"Batt"};
}

void MeterDecoderTest::battery()
{
    QFETCH(int, flag3);
    QFETCH(int, flag4);
    QFETCH(QString, batteryText);
    QFETCH(QStringList, warnings);

    MeterReading r = earlierReading();
    RecordingWrites w;
    decode(r, frame({.flag3 = flag3, .flag4 = flag4}), w);
    QCOMPARE(r.BatteryText, batteryText);
    QCOMPARE(w.of(QStringLiteral("warning")), warnings);
    if (batteryText.startsWith(u"Batt Low"))
        QCOMPARE(r.BatteryText.size(), 9);
}

// Value digits 0 1 2 3 read "01.23" at range code 16 and "123" at code 4, where no point is placed
// and the leading zero drops out. Metric overloads only on FlagByte1 0x10. Imperial overloads on
// 0x10 or 0x20, and also on range code 0.
void MeterDecoderTest::overload_data()
{
    QTest::addColumn<int>("flag1");
    QTest::addColumn<int>("flag3");
    QTest::addColumn<int>("imperial");
    QTest::addColumn<int>("rangeCode");
    QTest::addColumn<QString>("valueText");

    // Value digits 0, 1, 2, 3.
    QTest::newRow("metric, no flag") << 0x00 << 0 << 0 << 16 << "01.23";
    QTest::newRow("metric, bit 0x10") << 0x10 << 0 << 0 << 16 << "OL";
    QTest::newRow("metric ignores bit 0x20") << 0x20 << 0 << 0 << 16 << "01.23";
    QTest::newRow("metric, range code 0") << 0x00 << 0 << 0 << 0 << "";
    QTest::newRow("metric flow, bit 0x10") << 0x10 << Flow << 0 << 4 << "OL";
    QTest::newRow("metric flow, bit 0x20") << 0x20 << Flow << 0 << 4 << "123";
    QTest::newRow("imperial, no flag") << 0x00 << Flow << Imperial << 4 << "123";
    QTest::newRow("imperial, bit 0x10") << 0x10 << Flow << Imperial << 4 << "OL";
    QTest::newRow("imperial, bit 0x20") << 0x20 << Flow << Imperial << 4 << "OL";
    QTest::newRow("imperial, range code 0") << 0x00 << Flow << Imperial << 0 << "OL";
    // The imperial test of 0x20 holds in velocity mode too, not only in flow.
    QTest::newRow("imperial velocity, bit 0x20") << 0x20 << 0 << Imperial << 16 << "OL";
    // 0x40 is the temperature-over flag; it turns only the temperature box into "OL", never the
    // value.
    QTest::newRow("temperature bit is no value overload") << 0x40 << 0 << 0 << 16 << "01.23";
}

void MeterDecoderTest::overload()
{
    QFETCH(int, flag1);
    QFETCH(int, flag3);
    QFETCH(int, imperial);
    QFETCH(int, rangeCode);
    QFETCH(QString, valueText);

    MeterReading r = earlierReading();
    RecordingWrites w;
    decode(r,
           frame({.flag1 = flag1, .flag3 = flag3, .flag4 = imperial, .range = rangeCode},
                 {0, 2, 5, 3, 0, 1, 2, 3}),
           w);
    QCOMPARE(r.ValueText, valueText);
}

// Code 8 shows one decimal and code 16 two, followed by C, or by F when FlagByte3 has 0x20. Digits
// 0 2 5 3 read "25.3" at code 8 and "02.53" at code 16. Other codes write nothing. An overload
// writes no heading: FlagByte1 0x40 gives "OL", and otherwise FlagByte4 0x10 gives "-OL", at any
// code.
void MeterDecoderTest::temperature_data()
{
    QTest::addColumn<int>("flag1");
    QTest::addColumn<int>("flag3");
    QTest::addColumn<int>("flag4");
    QTest::addColumn<int>("tempAreaCode");
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("headings");

    const QStringList temperature{"Temperature"};
    const QStringList none;
    const QList<int> d2530{0, 2, 5, 3};

    QTest::newRow("code 8, C") << 0 << 0 << 0 << 8 << d2530 << QStringList{"25.3 C"} << temperature;
    QTest::newRow("code 8, F") << 0 << 0x20 << 0 << 8 << d2530 << QStringList{"25.3 F"} << temperature;
    QTest::newRow("code 8, zero") << 0 << 0 << 0 << 8 << QList<int>{0, 0, 0, 0} << QStringList{"00.0 C"}
                                  << temperature;
    QTest::newRow("code 8, four digits")
        << 0 << 0x20 << 0 << 8 << QList<int>{1, 2, 3, 4} << QStringList{"123.4 F"} << temperature;
    QTest::newRow("code 16, C") << 0 << 0 << 0 << 16 << d2530 << QStringList{"02.53 C"} << temperature;
    QTest::newRow("code 16, F") << 0 << 0x20 << 0 << 16 << QList<int>{9, 9, 9, 9} << QStringList{"99.99 F"}
                                << temperature;
    QTest::newRow("code 32 leaves both") << 0 << 0 << 0 << 32 << d2530 << none << none;
    QTest::newRow("code 0 leaves both") << 0 << 0 << 0 << 0 << d2530 << none << none;
    QTest::newRow("code 4 leaves both") << 0 << 0x20 << 0 << 4 << d2530 << none << none;
    QTest::newRow("range flag, C") << 0 << 0 << 0x10 << 8 << d2530 << QStringList{"-OL C"} << none;
    QTest::newRow("range flag, F") << 0 << 0x20 << 0x10 << 8 << d2530 << QStringList{"-OL F"} << none;
    QTest::newRow("range and over flags, C")
        << 0x40 << 0 << 0x10 << 8 << d2530 << QStringList{"OL C"} << none;
    QTest::newRow("range and over flags, F")
        << 0x40 << 0x20 << 0x10 << 16 << d2530 << QStringList{"OL F"} << none;
    QTest::newRow("over flag, C") << 0x40 << 0 << 0 << 8 << d2530 << QStringList{"OL C"} << none;
    QTest::newRow("over flag, F") << 0x40 << 0x20 << 0 << 8 << d2530 << QStringList{"OL F"} << none;
    // Code 32 alone writes nothing, but the range flag still writes "-OL F", so the overload
    // checks come before the code lookup.
    QTest::newRow("overload whatever the code")
        << 0 << 0x20 << 0x10 << 32 << d2530 << QStringList{"-OL F"} << none;
}

void MeterDecoderTest::temperature()
{
    QFETCH(int, flag1);
    QFETCH(int, flag3);
    QFETCH(int, flag4);
    QFETCH(int, tempAreaCode);
    QFETCH(QList<int>, digits);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, headings);

    MeterReading r = earlierReading();
    RecordingWrites w;
    // The digits column fills only the first four bytes; the value digits stay 0 1 2 3 so the
    // value check below is the same in every row.
    decode(r,
           frame({.flag1 = flag1, .flag3 = flag3, .flag4 = flag4, .tempArea = tempAreaCode},
                 {quint8(digits[0]), quint8(digits[1]), quint8(digits[2]), quint8(digits[3]), 0, 1, 2, 3}),
           w);
    QCOMPARE(w.of(QStringLiteral("box")), boxes);
    QCOMPARE(w.of(QStringLiteral("heading")), headings);
    // The feed still comes last when nothing was written to the box or heading.
    QCOMPARE(w.calls.last(), QStringLiteral("fed"));
    // The temperature never disturbs the value.
    QCOMPARE(r.ValueText, QStringLiteral("01.23"));
}

// In flow mode the temperature/area code places the point in the area box: 8, 16 and 32 give one,
// two or three places. Any other code shows all four digits with their leading zeros ("0005"),
// unlike a flow value at range code 4, which drops them. The heading unit follows the imperial
// bit.
void MeterDecoderTest::area_data()
{
    QTest::addColumn<int>("flag1");
    QTest::addColumn<int>("flag4");
    QTest::addColumn<int>("tempAreaCode");
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("heading");

    const QList<int> d1234{1, 2, 3, 4};
    QTest::newRow("m2 code 8") << 0 << 0 << 8 << d1234 << "123.4"
                               << "Area(m2)";
    QTest::newRow("m2 code 16") << 0 << 0 << 16 << d1234 << "12.34"
                                << "Area(m2)";
    QTest::newRow("m2 code 32") << 0 << 0 << 32 << d1234 << "1.234"
                                << "Area(m2)";
    QTest::newRow("m2 code 0") << 0 << 0 << 0 << d1234 << "1234"
                               << "Area(m2)";
    QTest::newRow("m2 code 64") << 0 << 0 << 64 << QList<int>{0, 0, 0, 5} << "0005"
                                << "Area(m2)";
    QTest::newRow("ft2 code 8") << 0 << Imperial << 8 << QList<int>{0, 0, 0, 5} << "000.5"
                                << "Area(ft2)";
    QTest::newRow("ft2 code 16") << 0 << Imperial << 16 << QList<int>{0, 0, 0, 5} << "00.05"
                                 << "Area(ft2)";
    QTest::newRow("ft2 code 32") << 0 << Imperial << 32 << QList<int>{0, 0, 0, 5} << "0.005"
                                 << "Area(ft2)";
    QTest::newRow("ft2 code 1") << 0 << Imperial << 1 << d1234 << "1234"
                                << "Area(ft2)";
    // The temperature flags mean nothing in flow mode.
    QTest::newRow("temperature flags ignored") << 0x40 << (0x10 | Imperial) << 16 << d1234 << "12.34"
                                               << "Area(ft2)";
}

void MeterDecoderTest::area()
{
    QFETCH(int, flag1);
    QFETCH(int, flag4);
    QFETCH(int, tempAreaCode);
    QFETCH(QList<int>, digits);
    QFETCH(QString, box);
    QFETCH(QString, heading);

    MeterReading r = earlierReading();
    RecordingWrites w;
    decode(r,
           frame({.flag1 = flag1, .flag3 = Flow, .flag4 = flag4, .range = 4, .tempArea = tempAreaCode},
                 {quint8(digits[0]), quint8(digits[1]), quint8(digits[2]), quint8(digits[3]), 0, 0, 0, 0}),
           w);
    QCOMPARE(w.of(QStringLiteral("box")), QStringList{box});
    QCOMPARE(w.of(QStringLiteral("heading")), QStringList{heading});
}

// The loops cover 2 × 4 × 3 × 4 = 96 frames, across hold, Fahrenheit, flow, battery, imperial,
// temperature range and each temperature/area code.
void MeterDecoderTest::everyDigitDecodeEndsWithTheFeed()
{
    // Whatever the frame, one digit decode feeds the display windows exactly once,
    // after it has written the temperature or area box.
    for (const int flag1 : {0, 0x40})
        for (const int flag3 : {0, 0x01, 0x20, Flow})
            for (const int flag4 : {0, 0x10, 0x08 | Imperial})
                for (const int tempArea : {0, 8, 16, 32}) {
                    MeterReading r;
                    RecordingWrites w;
                    const MeterFrame f =
                        frame({.flag1 = flag1, .flag3 = flag3, .flag4 = flag4, .tempArea = tempArea});
                    DecodeStatus(r, f.statusBytes(), w);
                    // The writes from the status decode are dropped so that only the digit
                    // decode's writes are checked.
                    w.calls.clear();
                    DecodeDigits(r, f.digitBytes(), w);
                    QVERIFY(!w.calls.isEmpty());
                    QCOMPARE(w.calls.last(), QStringLiteral("fed"));
                    QCOMPARE(w.calls.count(QStringLiteral("fed")), 1);
                    QVERIFY(w.of(QStringLiteral("warning")).isEmpty());
                    QVERIFY(w.of(QStringLiteral("function")).isEmpty());
                }
}

// The loop runs 10000 values against six range codes, 60000 decodes, with r and w reused. For v =
// 507 the digits are 0 5 0 7: code 1 gives "50700", code 4 "507", code 8 "050.7", code 16 "05.07"
// and code 32 "0.507".
void MeterDecoderTest::valueOfEveryDigitCombination()
{
    MeterReading r;
    RecordingWrites w;
    for (int v = 0; v <= 9999; ++v) {
        const std::array<quint8, 8> digits = {
            0, 0, 0, 0, quint8(v / 1000), quint8(v / 100 % 10), quint8(v / 10 % 10), quint8(v % 10)};
        const QString four = QString::number(v).rightJustified(4, u'0');
        const std::pair<int, QString> expected[] = {
            {1, QString::number(v * 100)},
            {2, QString::number(v * 10)},
            {4, QString::number(v)},
            {8, four.left(3) + u'.' + four.right(1)},
            {16, four.left(2) + u'.' + four.right(2)},
            {32, four.left(1) + u'.' + four.right(3)},
        };
        for (const auto &[range, text] : expected) {
            decode(r, frame({.range = range}, digits), w);
            QCOMPARE(r.ValueText, text);
        }
        if (QTest::currentTestFailed())
            return;
    }
}

// Digit bytes of 255 are weighted 1000, 100, 10 and 1 with no carry, so 255 × 1111 = 283305 at
// range code 4. The temperature digits give the same sum with one place after the point.
void MeterDecoderTest::bytesOutsideTheirRangeDoNotBreakTheDecoder()
{
    // Digit bytes are 0-9 on the wire; anything else still decodes by the same
    // arithmetic rather than failing.
    MeterReading r;
    RecordingWrites w;
    decode(r, frame({.range = 4}, {255, 255, 255, 255, 255, 255, 255, 255}), w);
    QCOMPARE(r.ValueText, QStringLiteral("283305"));
    QCOMPARE(r.DisplayValue, 283305.0f);
    QCOMPARE(w.of(QStringLiteral("box")), QStringList{QStringLiteral("28330.5 C")});
}

void MeterDecoderTest::knownVelocityAndFlowFrames()
{
    // m/s, range code 16, temperature code 8, digits 0 2 5 3 / 0 1 2 3, Celsius.
    MeterReading r;
    RecordingWrites w;
    decode(r, frame({.unit = 0, .range = 16, .tempArea = 8}, {0, 2, 5, 3, 0, 1, 2, 3}), w);
    QCOMPARE(r.UnitText, QStringLiteral("m/s"));
    QCOMPARE(r.RangeText, QStringLiteral("45.00"));
    QCOMPARE(r.FunctionText, QStringLiteral("Normal"));
    QCOMPARE(r.BatteryText, QStringLiteral("Batt O.K."));
    QCOMPARE(r.ValueText, QStringLiteral("01.23"));
    QCOMPARE(r.DisplayValue, 1.23f);
    QCOMPARE(r.DecoderDecimalPlaces, 2);
    // The exact write order for a plain velocity frame: the function box from the status decode,
    // then the box, the heading and the feed from the digit decode.
    QCOMPARE(w.calls, (QStringList{"function=Normal", "box=25.3 C", "heading=Temperature", "fed"}));

    // Flow, range code 1, digits 0 0 0 7: the meter shows 7, the value is 700.
    decode(r, frame({.flag3 = Flow, .range = 1}, {0, 0, 0, 0, 0, 0, 0, 7}), w);
    QCOMPARE(r.ValueText, QStringLiteral("700"));
    QCOMPARE(r.DisplayValue, 7.0f);
    // Range code 1 is the x100 scale, so its full-scale text is 9999 × 100 = 999900.
    QCOMPARE(r.RangeText, QStringLiteral("999900"));
    QCOMPARE(r.UnitText, QStringLiteral("CMM"));
}

// The test runs under a QCoreApplication without a GUI. The moc output is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(MeterDecoderTest)
#include "tst_meterdecoder.moc"
