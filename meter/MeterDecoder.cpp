/*
 * Turns the status and digit bytes of one meter frame into the fields of a MeterReading and the
 * texts derived from them, and writes the function, warning, temperature and heading boxes through
 * DecoderWrites. DecodeStatus stores the six status bytes and derives the mode, unit, hold,
 * overload and battery flags from them by mask, then sets the unit, range and function.
 * DecodeDigits then reads those flags to scale the two four-digit numbers into the second reading
 * and the main value. Both work on the one MeterReading kept for the run, so any field a frame
 * does not set, because the display is held or a code is unknown, keeps its earlier value.
 */
#include "meter/MeterDecoder.h"

#include "common/PatternFormat.h"
#include "meter/ReadingText.h"

#include <utility>

namespace quorvane {

namespace {

// Four binary digits, most significant first, as one number.
int fourDigits(std::span<const quint8> digits)
{
    // Each byte is taken as one decimal digit, so bytes 1, 2, 3, 4 give 1234.
    return ((digits[0] * 10 + digits[1]) * 10 + digits[2]) * 10 + digits[3];
}

void velocityUnit(MeterReading &r)
{
    // Indexed by UnitCode 0-4, the two tables pair each velocity unit with its full scale: code 2
    // gives knots with a range of 88.00.
    static constexpr Unit units[] = {Unit::MetresPerSecond, Unit::FeetPerMinute, Unit::Knots,
                                     Unit::KilometresPerHour, Unit::MilesPerHour};
    static constexpr ShownNumber ranges[] = {{45.0, 2}, {8800, 0}, {88.0, 2}, {140.0, 1}, {100.0, 1}};
    r.current.rangeKnown = true;
    if (r.UnitCode >= 0 && r.UnitCode < 5) {
        r.current.unit = units[r.UnitCode];
        r.current.range = ranges[r.UnitCode];
    } else {
        // With a code outside 0-4 the unit stays as it was but the range is cleared, so with
        // rangeKnown set the range text becomes "?".
        r.current.range.reset();
    }
    // An unknown code leaves the unit text as it stood.
    if (r.current.range)
        r.UnitText = ReadingText::unit(r.current);
    r.RangeText = ReadingText::range(r.current);
}

void flowRange(MeterReading &r)
{
    // RangeCode is the same decimal-point code that scales the value. Each code has one full
    // scale, e.g. code 8 gives 999.9 with one decimal; the codes are distinct, so at most one
    // entry matches.
    static constexpr std::pair<int, ShownNumber> ranges[] = {{1, {999900, 0}}, {2, {99990, 0}},
                                                             {4, {9999, 0}},   {8, {999.9, 1}},
                                                             {16, {99.99, 2}}, {32, {9.999, 3}}};
    for (const auto &[code, range] : ranges) {
        if (code == r.RangeCode) {
            r.current.range = range;
            r.RangeText = ReadingText::range(r.current);
        }
    }
    // CMM keeps its range on a code it does not know; CFM was already set to 999900.
}

MeterFunction velocityFunction(int minMaxBits, MeterFunction previous)
{
    // minMaxBits holds bits 0x04 and 0x08 of the third status byte. 0x0C, with both set, names no
    // velocity function, so the previous one is kept.
    switch (minMaxBits) {
    case 0x00:
        return MeterFunction::Normal;
    case 0x04:
        return MeterFunction::Max;
    case 0x08:
        return MeterFunction::Min;
    default:
        return previous;
    }
}

MeterFunction flowFunction(int flowBits, int minMaxBits)
{
    // The averaging bits of the fourth status byte win over min/max. Only the exact values 0x40
    // and 0x20 count; any other combination falls through to the min/max bits, and the result is
    // Instant when those say neither Max nor Min.
    if (flowBits == 0x40)
        return MeterFunction::TwoThirdsVmax;
    if (flowBits == 0x20)
        return MeterFunction::Average;
    if (minMaxBits == 0x04)
        return MeterFunction::Max;
    if (minMaxBits == 0x08)
        return MeterFunction::Min;
    return MeterFunction::Instant;
}

void decodeTemperature(MeterReading &r, int t, DecoderWrites &writes)
{
    SecondReading &second = r.current.second;
    // Either flag drops the number. This path sets neither the heading field nor the heading box.
    if (r.TempRangeFlag || r.TempOverFlag) {
        // Out of range: above it with the over flag, below it without.
        second = {SecondReading::Kind::Temperature, std::nullopt,
                  r.TempOverFlag ? ReadingState::OverloadHigh : ReadingState::OverloadLow, r.Fahrenheit != 0};
        writes.setTemperatureBox(ReadingText::second(second));
        return;
    }
    // TempAreaCode places the decimal point: t = 235 gives 23.5 with code 8 and 2.35 with code 16.
    // Any other code returns early and leaves the second reading and both boxes as they were.
    if (r.TempAreaCode == 8)
        second = {SecondReading::Kind::Temperature, ShownNumber{t / 10.0, 1}, ReadingState::Normal,
                  r.Fahrenheit != 0};
    else if (r.TempAreaCode == 16)
        second = {SecondReading::Kind::Temperature, ShownNumber{t / 100.0, 2}, ReadingState::Normal,
                  r.Fahrenheit != 0};
    else
        return;
    r.current.secondHeading = SecondHeading::Temperature;
    writes.setTemperatureBox(ReadingText::second(second));
    writes.setTemperatureHeading(ReadingText::secondHeading(r.current.secondHeading));
}

void decodeArea(MeterReading &r, int t, DecoderWrites &writes)
{
    // Any code other than 8, 16 or 32 shows the area as a whole number, e.g. 1250; code 32 makes
    // that 1.250.
    ShownNumber area{double(t), 0};
    switch (r.TempAreaCode) {
    case 8:
        area = {t / 10.0, 1};
        break;
    case 16:
        area = {t / 100.0, 2};
        break;
    case 32:
        area = {t / 1000.0, 3};
        break;
    default:
        break;
    }
    r.current.second = {SecondReading::Kind::Area, area, ReadingState::Normal, false};
    // The heading follows the unit system from the fourth status byte, not the temperature flag.
    r.current.secondHeading =
        r.ImperialUnits ? SecondHeading::AreaSquareFeet : SecondHeading::AreaSquareMetres;
    writes.setTemperatureBox(ReadingText::second(r.current.second));
    writes.setTemperatureHeading(ReadingText::secondHeading(r.current.secondHeading));
}

} // namespace

void DecodeStatus(MeterReading &r, std::span<const quint8> bytes, DecoderWrites &writes)
{
    // Needs at least six bytes. The raw bytes are stored before anything is derived, so they are
    // kept under a hold too.
    r.FlagByte1 = bytes[0];
    r.UnitCode = bytes[1];
    r.FlagByte3 = bytes[2];
    r.FlagByte4 = bytes[3];
    r.RangeCode = bytes[4];
    r.TempAreaCode = bytes[5];

    // Each flag keeps its masked value rather than 0 or 1, e.g. FlowMode is 16 when set; the code
    // here tests them only for non-zero.
    r.FlowMode = r.FlagByte3 & 0x10;
    r.ImperialUnits = r.FlagByte4 & 0x01;
    r.Fahrenheit = r.FlagByte3 & 0x20;
    r.HoldFlag = r.FlagByte3 & 0x01;
    r.OverloadFlag1 = r.FlagByte1 & 0x10;
    r.OverloadFlag2 = r.FlagByte1 & 0x20;
    r.TempOverFlag = r.FlagByte1 & 0x40;
    r.TempRangeFlag = r.FlagByte4 & 0x10;
    const int minMaxBits = r.FlagByte3 & 0x0C;
    const int flowBits = r.FlagByte4 & 0xE0;
    const bool batteryLow = r.FlagByte4 & 0x08;

    // A held display says only that it is held; everything else stays as it was.
    r.current.held = r.HoldFlag != 0;
    // Under a hold the return skips battery, unit, range and function, and setFunctionBox is not
    // called. The unit text becomes "HOLD" because ReadingText::unit gives that for a held
    // reading.
    if (r.HoldFlag) {
        r.UnitText = ReadingText::unit(r.current);
        return;
    }

    r.current.batteryLow = batteryLow;
    r.BatteryText = ReadingText::battery(r.current);
    if (batteryLow)
        writes.setWarningCaption(ReadingText::batteryWarning());

    if (!r.FlowMode) {
        r.current.function = velocityFunction(minMaxBits, r.current.function);
        velocityUnit(r);
    } else {
        r.current.function = flowFunction(flowBits, minMaxBits);
        // rangeKnown is set in both modes, so from here on the range text is a number or "?".
        r.current.rangeKnown = true;
        if (r.ImperialUnits) {
            r.current.unit = Unit::CubicFeetPerMinute;
            r.current.range = ShownNumber{999900, 0};
            r.RangeText = ReadingText::range(r.current);
        } else {
            r.current.unit = Unit::CubicMetresPerMinute;
        }
        flowRange(r);
    }
    // Velocity mode has already set UnitText inside velocityUnit, which skips it for an unknown
    // unit code.
    if (r.FlowMode)
        r.UnitText = ReadingText::unit(r.current);
    // Function bits the meter does not use leave the function text as it stood.
    if (r.FlowMode || minMaxBits != 0x0C)
        r.FunctionText = ReadingText::function(r.current);
    // The box gets FunctionText even when it was not recomputed, so the previous function text is
    // shown again.
    writes.setFunctionBox(r.FunctionText);
}

void DecodeDigits(MeterReading &r, std::span<const quint8> digits, DecoderWrites &writes)
{
    // Needs eight digit bytes: the first four are the temperature or area, the last four the main
    // value.
    const int t = fourDigits(digits.first(4));
    if (!r.FlowMode)
        decodeTemperature(r, t, writes);
    else
        decodeArea(r, t, writes);

    const int v = fourDigits(digits.subspan(4, 4));
    Reading &c = r.current;
    c.rangeCode = r.RangeCode;
    c.digits = v;
    r.DisplayValue = float(v);
    // RangeCode scales the four digits. With v = 1234, code 1 gives 123400, code 2 gives 12340,
    // code 4 gives 1234, code 8 gives 123.4, code 16 gives 12.34 and code 32 gives 1.234.
    switch (r.RangeCode) {
    case 1:
        c.value = ShownNumber{v * 100.0, 0};
        break;
    case 2:
        c.value = ShownNumber{v * 10.0, 0};
        break;
    case 4:
        c.value = ShownNumber{double(v), 0};
        break;
    case 8:
        r.DisplayValue = float(v) / 10;
        c.value = ShownNumber{v / 10.0, 1};
        break;
    case 16:
        r.DisplayValue = float(v) / 100;
        c.value = ShownNumber{v / 100.0, 2};
        break;
    case 32:
        r.DisplayValue = float(v) / 1000;
        c.value = ShownNumber{v / 1000.0, 3};
        break;
    default:
        c.value.reset(); // no value text; the decimals stay as they were
        break;
    }
    // DecoderDecimalPlaces follows the value only when the range code gave one.
    if (c.value)
        r.DecoderDecimalPlaces = c.value->decimals;

    // Imperial units count either overload flag, or range code 0, as an overload; metric units
    // count only the first flag. An overload clears any value a code gave and wins over the hold
    // state.
    const bool overload =
        r.ImperialUnits ? (r.OverloadFlag1 || r.OverloadFlag2 || r.RangeCode == 0) : r.OverloadFlag1;
    if (overload) {
        c.value.reset();
        c.state = ReadingState::OverloadHigh;
    } else {
        c.state = c.held ? ReadingState::Hold : ReadingState::Normal;
    }
    // The text follows the state: "OL" under an overload, the scaled digits otherwise, and empty
    // when an unknown code left no value.
    r.ValueText = ReadingText::value(c);
    writes.temperatureDecoded();
}

} // namespace quorvane
