// The simulator's encoders against the program's decoders: every frame the
// encoder makes decodes back to the fields it was made from, every table row of
// the decoder can be produced, and logger records decode like live frames.

#include "common/NumberText.h"
#include "meter/FrameFinder.h"
#include "meter/MeterDecoder.h"
#include "sim/FrameEncoder.h"
#include "sim/LoggerImage.h"
#include "sim/Scenario.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace quorvane;
using namespace quorvane::sim;

// Registering MeterDisplay as a metatype lets it serve as a QTest data column and be read back
// with QFETCH in tableRows.
Q_DECLARE_METATYPE(quorvane::sim::MeterDisplay)

namespace {

// Keeps the texts the decoders write to the windows.
struct KeptWrites : DecoderWrites {
    // Each setter replaces the last text, so after several decodes only the most recent write is
    // kept; a text the decoders never write stays empty.
    void setWarningCaption(const QString &caption) override { warning = caption; }
    void setFunctionBox(const QString &function) override { functionBox = function; }
    void setTemperatureHeading(const QString &text) override { heading = text; }
    void setTemperatureBox(const QString &text) override { temperature = text; }
    // tableRows expects exactly one call per decode, including rows whose value or temperature
    // shows an overload.
    void temperatureDecoded() override { ++digitDecodes; }

    QString warning, functionBox, heading, temperature;
    int digitDecodes = 0;
};

// The reading and the kept writes live as long as the object, so a second decode starts from what
// the first left behind; heldFrameKeepsTheRestAsItWas and the logger comparison depend on that.
struct Decoded {
    MeterReading reading;
    KeptWrites writes;

    void decode(const MeterFrame &frame)
    {
        // Status goes in before digits on the same reading, the same order a download uses for the
        // six status bytes and the eight digit bytes of a record.
        DecodeStatus(reading, frame.statusBytes(), writes);
        DecodeDigits(reading, frame.digitBytes(), writes);
    }
    // This goes straight from the display to encodeFrame's data, skipping the wire bytes and
    // findFrame.
    void decode(const MeterDisplay &display) { decode(encodeFrame(display)); }
};

// The display as the decoded reading tells it: every field the encoder sets
// comes back from the status bytes, the value and the temperature or area text.
MeterDisplay displayFrom(const Decoded &d, int tempAreaDigits)
{
    // This is the inverse of the encoder for the fields the reading holds; each flag counts as set
    // only when the decoder stored the exact value compared here, so any other value reads as
    // false.
    const MeterReading &r = d.reading;
    MeterDisplay out;
    out.flow = r.FlowMode == 16;
    out.unitCode = r.UnitCode;
    out.imperial = r.ImperialUnits == 1;
    out.fahrenheit = r.Fahrenheit == 32;
    out.hold = r.HoldFlag == 1;
    // Only the bits under 0x0C are kept; the loop in everyFieldComesBack sets minMax to 0, 4 or 8,
    // all inside that mask.
    out.minMax = r.FlagByte3 & 0x0C;
    // The function occupies the top three bits of the fourth flag byte, which is where the loop's
    // multiples of 0x20 land.
    out.flowFunction = r.FlagByte4 & 0xE0;
    out.batteryLow = (r.FlagByte4 & 0x08) != 0;
    out.valueOverload = r.OverloadFlag1 == 16;
    out.imperialOverload = r.OverloadFlag2 == 32;
    out.temperatureOverload = r.TempOverFlag == 64;
    out.temperatureOutOfRange = r.TempRangeFlag == 16;
    out.rangeCode = r.RangeCode;
    out.tempAreaCode = r.TempAreaCode;
    // Only range codes 8, 16 and 32 give DisplayValue a fractional scale. For example, range 1
    // with digits 7 shows the text "700" but a DisplayValue of 7, so a step of 1 recovers 7. Range
    // 16 with digits 123 gives 1.23, and dividing by that code's step gives back 123.
    const double rawStep =
        (r.RangeCode == 8 || r.RangeCode == 16 || r.RangeCode == 32) ? digitStep(r.RangeCode) : 1;
    // DisplayValue is a float, so the quotient is rounded instead of truncated; otherwise
    // 122.99999 would come back as 122.
    out.valueDigits = int(std::lround(double(r.DisplayValue) / rawStep));
    // The reading has no field for the temperature or area digits, so the caller supplies them,
    // either from the box text or from the sent value.
    out.tempAreaDigits = tempAreaDigits;
    return out;
}

// The four temperature or area digits as the box shows them, where it shows them.
std::optional<int> tempAreaDigitsFromBox(const MeterDisplay &sent, const QString &box)
{
    // Outside flow mode an overload turns the box into "OL" or "-OL" text. In flow mode the box
    // shows the area, and these flags do not hide it.
    if (!sent.flow && (sent.temperatureOverload || sent.temperatureOutOfRange))
        return std::nullopt; // an overload text carries no digits
    // In flow mode code 32 is still shown, as the "area code 32" row with "1.234" demonstrates.
    if (!sent.flow && sent.tempAreaCode != 8 && sent.tempAreaCode != 16)
        return std::nullopt; // such a code leaves the box alone
    // For example, area code 16 with digits 250 shows "02.50", and dividing the number parsed from
    // the box by that code's step yields 250.
    return int(std::lround(numericValue(box) / digitStep(sent.tempAreaCode)));
}

// Area code 8 with digits 224 is what the table rows expect to see as "22.4 C".
MeterDisplay velocity(int unit, int range, int digits)
{
    MeterDisplay d;
    d.unitCode = unit;
    d.rangeCode = range;
    d.valueDigits = digits;
    d.tempAreaCode = 8;
    d.tempAreaDigits = 224;
    return d;
}

MeterDisplay flow(bool imperial, int range, int digits, int areaCode, int areaDigits)
{
    MeterDisplay d;
    d.flow = true;
    d.imperial = imperial;
    d.rangeCode = range;
    d.valueDigits = digits;
    d.tempAreaCode = areaCode;
    d.tempAreaDigits = areaDigits;
    return d;
}

} // namespace

// Each xxx_data slot fills the rows for the slot of the same name, and QTestLib runs that slot
// once per row.
class SimEncoderTest : public QObject {
    Q_OBJECT

private slots:
    void everyFieldComesBack();
    void tableRows_data();
    void tableRows();
    void heldFrameKeepsTheRestAsItWas();
    void digitArithmetic_data();
    void digitArithmetic();
    void loggerHeader();
    void loggerRecordsDecodeLikeFrames();
    void loggerImageSizes_data();
    void loggerImageSizes();
};

void SimEncoderTest::everyFieldComesBack()
{
    // Every combination of the flags the decoder reads, over every unit, range
    // and area code: the bytes decode to the same display, also when the frame
    // is found in a block the way the live reception finds it.
    int checked = 0;
    // Nine flag bits give 512 combinations. Each combination is crossed with 5 units, 6 ranges and
    // 3 area codes.
    for (int flags = 0; flags < (1 << 9); ++flags) {
        for (int unit = 0; unit <= 4; ++unit) {
            for (int range : {1, 2, 4, 8, 16, 32}) {
                for (int area : {8, 16, 32}) {
                    MeterDisplay sent;
                    sent.flow = flags & 1;
                    sent.imperial = flags & 2;
                    sent.fahrenheit = flags & 4;
                    sent.batteryLow = flags & 8;
                    sent.valueOverload = flags & 16;
                    sent.imperialOverload = flags & 32;
                    sent.temperatureOverload = flags & 64;
                    sent.temperatureOutOfRange = flags & 128;
                    sent.hold = flags & 256;
                    // Deriving minMax and flowFunction from unit and range varies them without
                    // adding more nested loops.
                    sent.minMax = (unit % 3) * 4;
                    sent.flowFunction = (range % 3) * 0x20;
                    sent.unitCode = unit;
                    sent.rangeCode = range;
                    sent.tempAreaCode = area;
                    // The modulo keeps both digit fields under 10000, which is the most four
                    // display digits can hold. For example, flags 0, unit 0 and range 1 give value
                    // digits 1.
                    sent.valueDigits = (flags * 37 + unit * 101 + range) % 10000;
                    sent.tempAreaDigits = (flags * 53 + area * 7) % 10000;

                    const QByteArray wire = frameBytes(sent);
                    // A frame is 15 bytes and begins with 0x0D. Bytes 7 to 14 are the eight digit
                    // bytes, and each must be a single decimal digit.
                    QCOMPARE(wire.size(), 15);
                    QCOMPARE(quint8(wire[0]), quint8(0x0D));
                    for (int i = 7; i < 15; ++i)
                        QVERIFY(quint8(wire[i]) <= 9);
                    // The frame is located the same way live reception finds one, and its 14 data
                    // bytes must equal encodeFrame's for the same display.
                    const std::optional<MeterFrame> found = findFrame(wire);
                    QVERIFY(found);
                    QVERIFY(found->data == encodeFrame(sent).data);

                    Decoded d;
                    d.decode(*found);
                    // When the box carries no digits, the sent value is used, so the comparison
                    // still checks every other field.
                    const std::optional<int> digits = tempAreaDigitsFromBox(sent, d.writes.temperature);
                    MeterDisplay back = displayFrom(d, digits.value_or(sent.tempAreaDigits));
                    // The whole display is compared at once, so a mismatch in any single field
                    // fails the combination.
                    QCOMPARE(back, sent);
                    ++checked;
                }
            }
        }
    }
    // 512 × 5 × 6 × 3 = 46080 confirms that no combination was skipped.
    QCOMPARE(checked, 512 * 5 * 6 * 3);
}

void SimEncoderTest::tableRows_data()
{
    // QTEST compares each decoded value against the column with the given name, so these names
    // must match those used in tableRows.
    QTest::addColumn<MeterDisplay>("display");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("battery");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("displayValue");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("temperatureBox");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("warning");

    const QString t = QStringLiteral("22.4 C"), temp = QStringLiteral("Temperature");
    const QString normal = QStringLiteral("Normal"), ok = QStringLiteral("Batt O.K.");

    // Velocity units.
    QTest::newRow("m/s") << velocity(0, 16, 123) << "m/s"
                         << "45.00" << normal << ok << "01.23" << 1.23 << 2 << t << temp << "";
    // Range 4 shows all four digits with no decimals, so 1234 reads as "1234".
    QTest::newRow("ft/min") << velocity(1, 4, 1234) << "ft/min"
                            << "8800" << normal << ok << "1234" << 1234.0 << 0 << t << temp << "";
    QTest::newRow("knots") << velocity(2, 16, 8800) << "knots"
                           << "88.00" << normal << ok << "88.00" << 88.0 << 2 << t << temp << "";
    QTest::newRow("km/hr") << velocity(3, 8, 1400) << "km/hr"
                           << "140.0" << normal << ok << "140.0" << 140.0 << 1 << t << temp << "";
    // Leading zeros are kept to four digits: 999 on range 8 reads "099.9".
    QTest::newRow("MPH") << velocity(4, 8, 999) << "MPH"
                         << "100.0" << normal << ok << "099.9" << 99.9 << 1 << t << temp << "";

    // Flow ranges, in both unit systems; value digits 0, 0, 0, 7.
    const struct {
        int code;
        const char *range;
        const char *value;
        double shown;
        int decimals;
    } ranges[] = {{1, "999900", "700", 7, 0},      {2, "99990", "70", 7, 0},
                  {4, "9999", "7", 7, 0},          {8, "999.9", "000.7", 0.7, 1},
                  {16, "99.99", "00.07", 0.07, 2}, {32, "9.999", "0.007", 0.007, 3}};
    // The imperial flag selects both the unit text and the area heading.
    for (bool imperial : {false, true}) {
        for (const auto &r : ranges) {
            const QString unit = imperial ? QStringLiteral("CFM") : QStringLiteral("CMM");
            QTest::addRow("%s range %d", qPrintable(unit), r.code)
                << flow(imperial, r.code, 7, 16, 250) << unit << r.range << "Instant" << ok << r.value
                << r.shown << r.decimals << "02.50" << (imperial ? "Area(ft2)" : "Area(m2)") << "";
        }
    }

    // Area codes.
    QTest::newRow("area code 8") << flow(false, 4, 10, 8, 1234) << "CMM"
                                 << "9999"
                                 << "Instant" << ok << "10" << 10.0 << 0 << "123.4"
                                 << "Area(m2)"
                                 << "";
    // In flow mode, area code 32 displays three decimals.
    QTest::newRow("area code 32") << flow(true, 4, 10, 32, 1234) << "CFM"
                                  << "9999"
                                  << "Instant" << ok << "10" << 10.0 << 0 << "1.234"
                                  << "Area(ft2)"
                                  << "";

    // Functions.
    MeterDisplay d = velocity(0, 16, 500);
    d.minMax = MeterDisplay::Max;
    QTest::newRow("velocity Max") << d << "m/s"
                                  << "45.00"
                                  << "Max" << ok << "05.00" << 5.0 << 2 << t << temp << "";
    d.minMax = MeterDisplay::Min;
    QTest::newRow("velocity Min") << d << "m/s"
                                  << "45.00"
                                  << "Min" << ok << "05.00" << 5.0 << 2 << t << temp << "";
    // The 2/3Vmax row expects "2/3Vmax" even though Max is also set, so the flow function is shown
    // in place of the Min/Max bits.
    const struct {
        const char *name;
        int flowFunction;
        int minMax;
    } functions[] = {{"Average", MeterDisplay::Average, 0},
                     {"2/3Vmax", MeterDisplay::TwoThirdsVmax, MeterDisplay::Max},
                     {"Max", 0, MeterDisplay::Max},
                     {"Min", 0, MeterDisplay::Min}};
    for (const auto &f : functions) {
        MeterDisplay fd = flow(false, 4, 10, 16, 100);
        fd.flowFunction = f.flowFunction;
        fd.minMax = f.minMax;
        QTest::addRow("flow %s", f.name) << fd << "CMM"
                                         << "9999" << f.name << ok << "10" << 10.0 << 0 << "01.00"
                                         << "Area(m2)"
                                         << "";
    }

    // Battery.
    d = velocity(0, 16, 500);
    d.batteryLow = true;
    // A low battery changes both the battery text, which has a trailing space, and the warning
    // caption.
    QTest::newRow("battery low") << d << "m/s"
                                 << "45.00" << normal << "Batt Low "
                                 << "05.00" << 5.0 << 2 << t << temp << "Batt";

    // Overloads.
    d = velocity(0, 16, 500);
    d.valueOverload = true;
    // The value text becomes "OL", but DisplayValue still carries the digits.
    QTest::newRow("value overload") << d << "m/s"
                                    << "45.00" << normal << ok << "OL" << 5.0 << 2 << t << temp << "";
    d = velocity(0, 16, 500);
    d.imperialOverload = true;
    // The imperial overload bit leaves a metric velocity reading unchanged.
    QTest::newRow("imperial overload bit, metric velocity")
        << d << "m/s"
        << "45.00" << normal << ok << "05.00" << 5.0 << 2 << t << temp << "";
    MeterDisplay f = flow(true, 4, 10, 16, 150);
    f.imperialOverload = true;
    QTest::newRow("CFM overload") << f << "CFM"
                                  << "9999"
                                  << "Instant" << ok << "OL" << 10.0 << 0 << "01.50"
                                  << "Area(ft2)"
                                  << "";
    // Range code 0 is outside the loop's codes. Imperial flow shows "999900" and "OL" for it,
    // while metric flow leaves both texts empty.
    f = flow(true, 0, 10, 16, 150);
    QTest::newRow("CFM range 0") << f << "CFM"
                                 << "999900"
                                 << "Instant" << ok << "OL" << 10.0 << 0 << "01.50"
                                 << "Area(ft2)"
                                 << "";
    f.imperial = false;
    QTest::newRow("CMM range 0") << f << "CMM"
                                 << ""
                                 << "Instant" << ok << "" << 10.0 << 0 << "01.50"
                                 << "Area(m2)"
                                 << "";

    // Temperatures.
    d = velocity(0, 16, 500);
    d.fahrenheit = true;
    d.tempAreaDigits = 716;
    // Fahrenheit 716 on area code 8 reads "71.6 F".
    QTest::newRow("Fahrenheit") << d << "m/s"
                                << "45.00" << normal << ok << "05.00" << 5.0 << 2 << "71.6 F" << temp << "";
    d.fahrenheit = false;
    d.tempAreaCode = 16;
    d.tempAreaDigits = 2245;
    QTest::newRow("two decimals") << d << "m/s"
                                  << "45.00" << normal << ok << "05.00" << 5.0 << 2 << "22.45 C" << temp
                                  << "";
    d = velocity(0, 16, 500);
    d.temperatureOverload = true;
    // An overload also clears the temperature heading.
    QTest::newRow("temperature over") << d << "m/s"
                                      << "45.00" << normal << ok << "05.00" << 5.0 << 2 << "OL C"
                                      << ""
                                      << "";
    d.temperatureOverload = false;
    d.temperatureOutOfRange = true;
    QTest::newRow("temperature under") << d << "m/s"
                                       << "45.00" << normal << ok << "05.00" << 5.0 << 2 << "-OL C"
                                       << ""
                                       << "";
    // The out-of-range flag from the previous row is still set, and with both flags set the text
    // is "OL F", not "-OL F".
    d.temperatureOverload = true;
    d.fahrenheit = true;
    QTest::newRow("temperature over, F") << d << "m/s"
                                         << "45.00" << normal << ok << "05.00" << 5.0 << 2 << "OL F"
                                         << ""
                                         << "";
}

void SimEncoderTest::tableRows()
{
    // Each row gets a fresh Decoded, so nothing carries over from earlier rows.
    QFETCH(MeterDisplay, display);
    Decoded d;
    d.decode(display);
    const MeterReading &r = d.reading;
    QTEST(r.UnitText, "unit");
    QTEST(r.RangeText, "range");
    QTEST(r.FunctionText, "function");
    // The function text is checked twice: once in the reading and once in the window box the
    // decoder writes.
    QTEST(d.writes.functionBox, "function");
    QTEST(r.BatteryText, "battery");
    QTEST(r.ValueText, "value");
    QFETCH(double, displayValue);
    // Converting the column to float puts both sides on the type DisplayValue has, and QCOMPARE on
    // floats is fuzzy.
    QCOMPARE(r.DisplayValue, float(displayValue));
    QTEST(r.DecoderDecimalPlaces, "decimals");
    QTEST(d.writes.temperature, "temperatureBox");
    QTEST(d.writes.heading, "heading");
    QTEST(d.writes.warning, "warning");
    QCOMPARE(d.writes.digitDecodes, 1);
}

void SimEncoderTest::heldFrameKeepsTheRestAsItWas()
{
    // The live frame sets unit, range, battery and function so the held frame can show which of
    // these survive.
    MeterDisplay live = velocity(3, 8, 1234);
    live.batteryLow = true;
    live.minMax = MeterDisplay::Max;
    MeterDisplay held = velocity(0, 16, 77);
    held.hold = true;

    Decoded d;
    d.decode(live);
    // Clearing the box shows whether decoding the held frame writes to it again.
    d.writes.functionBox.clear();
    // The held frame's own unit, range and battery differ from the live one, yet the reading keeps
    // the live texts, shows "HOLD" as the unit, and takes only the value from the held digits.
    d.decode(held);
    QCOMPARE(d.reading.UnitText, QStringLiteral("HOLD"));
    QCOMPARE(d.reading.RangeText, QStringLiteral("140.0"));
    QCOMPARE(d.reading.FunctionText, QStringLiteral("Max"));
    QCOMPARE(d.reading.BatteryText, QStringLiteral("Batt Low "));
    QCOMPARE(d.writes.functionBox, QString()); // not written for a held frame
    QCOMPARE(d.reading.ValueText, QStringLiteral("00.77"));
}

void SimEncoderTest::digitArithmetic_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("digits");

    // 123456 on code 1 is counted in hundreds, so 1234.56 rounds to 1235.
    QTest::newRow("hundreds") << 123456.0 << 1 << 1235;
    QTest::newRow("tens") << 99990.0 << 2 << 9999;
    // A half rounds up: 8799.5 becomes 8800.
    QTest::newRow("units, rounded") << 8799.5 << 4 << 8800;
    QTest::newRow("one decimal") << 140.04 << 8 << 1400;
    QTest::newRow("two decimals") << 4.5 << 16 << 450;
    QTest::newRow("three decimals") << 1.2345 << 32 << 1235;
    // Values too large are clamped to 9999, and negative values to 0.
    QTest::newRow("too large for four digits") << 123.0 << 16 << 9999;
    QTest::newRow("negative") << -3.0 << 16 << 0;
}

void SimEncoderTest::digitArithmetic()
{
    QFETCH(double, value);
    QFETCH(int, code);
    QTEST(digitsFor(value, code), "digits");
}

void SimEncoderTest::loggerHeader()
{
    // The header is 768 bytes. data1 is stored low byte first, data2 and data3 are single bytes,
    // the interval is byte 4, and the last record address is bytes 5 and 6, low byte first.
    LoggerImage image;
    image.data1 = 0xBEEF;
    image.data2 = 0x12;
    image.data3 = 0xFE;
    image.intervalSeconds = 250;
    image.records.assign(3, velocity(0, 16, 1));
    const QByteArray header = encodeLoggerHeader(image);
    QCOMPARE(header.size(), 768);
    QCOMPARE(quint8(header[0]), quint8(0xEF));
    QCOMPARE(quint8(header[1]), quint8(0xBE));
    QCOMPARE(quint8(header[2]), quint8(0x12));
    QCOMPARE(quint8(header[3]), quint8(0xFE));
    QCOMPARE(quint8(header[4]), quint8(250));
    // Last record address: 768 + 16 x 3 = 816, so the window shows record 3.
    QCOMPARE(quint8(header[5]) + 256 * quint8(header[6]), 816);
    // Everything after the address is zero.
    QVERIFY(std::all_of(header.begin() + 7, header.end(), [](char c) { return c == 0; }));

    image.records.clear();
    const QByteArray empty = encodeLoggerHeader(image);
    // With no records, the address is the header size itself.
    QCOMPARE(quint8(empty[5]) + 256 * quint8(empty[6]), 768);

    // A set lastRecordAddress overrides the address computed from the record count.
    image.lastRecordAddress = 792; // a test may want an address that is not consistent
    const QByteArray odd = encodeLoggerHeader(image);
    QCOMPARE(quint8(odd[5]) + 256 * quint8(odd[6]), 792);

    // Resetting it goes back to the computed address. A full memory must still fit in the two
    // address bytes.
    image.lastRecordAddress.reset();
    image.records.assign(LoggerImage::MaxRecords, MeterDisplay());
    const QByteArray full = encodeLoggerHeader(image);
    QCOMPARE(quint8(full[5]) + 256 * quint8(full[6]), 768 + 16 * LoggerImage::MaxRecords);
    QVERIFY(768 + 16 * LoggerImage::MaxRecords <= 0xFFFF);
}

void SimEncoderTest::loggerRecordsDecodeLikeFrames()
{
    // Records from every scenario, read back as a download reads them: 16 bytes
    // at 769 + 16 n, reversed, the first six to DecodeStatus and the next eight
    // to DecodeDigits. Each gives what the live frame of the same reading gives.
    const LoggerImage image = Scenario::loggerImage(Scenario::Kind::Mixed, 42, 5, 400);
    QByteArray bytes = encodeLoggerImage(image);
    // The image is one lead byte of 0x0D, then the 768-byte header, then 16 bytes per record, so
    // every header offset shifts by one in the image.
    QCOMPARE(bytes.size(), 769 + 16 * 400);
    QCOMPARE(quint8(bytes[0]), quint8(0x0D));

    Decoded fromRecords, fromFrames;
    for (int n = 0; n < 400; ++n) {
        // Record n sits at 769 + 16n and is stored reversed. After reversing, the first 14 bytes
        // are frame data and the last two are zero.
        QByteArray record = bytes.mid(769 + 16 * n, 16);
        std::reverse(record.begin(), record.end());
        QCOMPARE(record.mid(14), QByteArray(2, '\0'));
        MeterFrame frame;
        for (int i = 0; i < 14; ++i)
            frame.data[std::size_t(i)] = quint8(record[i]);
        fromRecords.decode(frame);
        // Both decoders see the same sequence and keep state between records, so held-frame
        // carry-over must also match.
        fromFrames.decode(image.records[std::size_t(n)]);
        QCOMPARE(fromRecords.reading.UnitText, fromFrames.reading.UnitText);
        QCOMPARE(fromRecords.reading.RangeText, fromFrames.reading.RangeText);
        QCOMPARE(fromRecords.reading.ValueText, fromFrames.reading.ValueText);
        QCOMPARE(fromRecords.reading.FunctionText, fromFrames.reading.FunctionText);
        QCOMPARE(fromRecords.reading.BatteryText, fromFrames.reading.BatteryText);
        QCOMPARE(fromRecords.writes.temperature, fromFrames.writes.temperature);
        // Beyond matching texts, each record's bytes equal encodeFrame's data exactly.
        QVERIFY(frame.data == encodeFrame(image.records[std::size_t(n)]).data);
    }
}

void SimEncoderTest::loggerImageSizes_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("trailing");

    QTest::newRow("empty memory") << 0 << 0;
    QTest::newRow("25 records and 7 stray bytes") << 25 << 7;
    QTest::newRow("full memory") << LoggerImage::MaxRecords << 0;
}

void SimEncoderTest::loggerImageSizes()
{
    QFETCH(int, records);
    QFETCH(int, trailing);
    LoggerImage image = Scenario::loggerImage(Scenario::Kind::Velocity, 3, 5, records);
    // Stray bytes after the records make the size no longer a multiple of 16 past the header.
    image.trailing = QByteArray(trailing, '\x55');
    const QByteArray bytes = encodeLoggerImage(image);
    QCOMPARE(bytes.size(), 1 + 768 + 16 * records + trailing);
    // A reader counts the records from the size alone.
    QCOMPARE((bytes.size() - 769) / 16, records);
    // The lead byte shifts the header by one, so the address is read from bytes 6 and 7. For 25
    // records it is 768 + 400 = 1168, which gives 25.
    const int address = quint8(bytes[6]) + 256 * quint8(bytes[7]);
    QCOMPARE((address - 768) / 16, records);
}

// The test runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(SimEncoderTest)
#include "tst_sim_encoder.moc"
