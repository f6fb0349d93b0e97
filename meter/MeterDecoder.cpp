#include "meter/MeterDecoder.h"

#include "common/PatternFormat.h"

namespace quorvane {

namespace {

// Four binary digits, most significant first, as one number.
int fourDigits(std::span<const quint8> digits)
{
    return ((digits[0] * 10 + digits[1]) * 10 + digits[2]) * 10 + digits[3];
}

void velocityUnit(MeterReading &r)
{
    switch (r.UnitCode) {
    case 0:
        r.UnitText = QStringLiteral("m/s");
        r.RangeText = QStringLiteral("45.00");
        break;
    case 1:
        r.UnitText = QStringLiteral("ft/min");
        r.RangeText = QStringLiteral("8800");
        break;
    case 2:
        r.UnitText = QStringLiteral("knots");
        r.RangeText = formatPattern(88.0, QStringLiteral("00.00"));
        break;
    case 3:
        r.UnitText = QStringLiteral("km/hr");
        r.RangeText = formatPattern(140.0, QStringLiteral("000.0"));
        break;
    case 4:
        r.UnitText = QStringLiteral("MPH");
        r.RangeText = formatPattern(100.0, QStringLiteral("000.0"));
        break;
    default:
        r.RangeText = QStringLiteral("?");
        break;
    }
}

void flowRange(MeterReading &r)
{
    switch (r.RangeCode) {
    case 1:
        r.RangeText = QStringLiteral("999900");
        break;
    case 2:
        r.RangeText = QStringLiteral("99990");
        break;
    case 4:
        r.RangeText = QStringLiteral("9999");
        break;
    case 8:
        r.RangeText = formatPattern(999.9, QStringLiteral("000.0"));
        break;
    case 16:
        r.RangeText = formatPattern(99.99, QStringLiteral("00.00"));
        break;
    case 32:
        r.RangeText = formatPattern(9.999, QStringLiteral("0.000"));
        break;
    default:
        break; // CMM keeps its range; CFM was already set to 999900
    }
}

QString velocityFunction(int minMaxBits, const QString &previous)
{
    switch (minMaxBits) {
    case 0x00:
        return QStringLiteral("Normal");
    case 0x04:
        return QStringLiteral("Max");
    case 0x08:
        return QStringLiteral("Min");
    default:
        return previous;
    }
}

QString flowFunction(int flowBits, int minMaxBits)
{
    if (flowBits == 0x40)
        return QStringLiteral("2/3Vmax");
    if (flowBits == 0x20)
        return QStringLiteral("Average");
    if (minMaxBits == 0x04)
        return QStringLiteral("Max");
    if (minMaxBits == 0x08)
        return QStringLiteral("Min");
    return QStringLiteral("Instant");
}

void decodeTemperature(const MeterReading &r, float t, DecoderWrites &writes)
{
    const QString degrees = r.Fahrenheit ? QStringLiteral(" F") : QStringLiteral(" C");
    if (r.TempRangeFlag) {
        writes.setTemperatureBox((r.TempOverFlag ? QStringLiteral("OL") : QStringLiteral("-OL")) + degrees);
        return;
    }
    if (r.TempOverFlag) {
        writes.setTemperatureBox(QStringLiteral("OL") + degrees);
        return;
    }
    QString text;
    if (r.TempAreaCode == 8)
        text = formatPattern(t / 10, QStringLiteral("00.0"));
    else if (r.TempAreaCode == 16)
        text = formatPattern(t / 100, QStringLiteral("00.00"));
    else
        return;
    writes.setTemperatureBox(text + degrees);
    writes.setTemperatureHeading(QStringLiteral("Temperature"));
}

void decodeArea(const MeterReading &r, float t, DecoderWrites &writes)
{
    QString text;
    switch (r.TempAreaCode) {
    case 8:
        text = formatPattern(t / 10, QStringLiteral("000.0"));
        break;
    case 16:
        text = formatPattern(t / 100, QStringLiteral("00.00"));
        break;
    case 32:
        text = formatPattern(t / 1000, QStringLiteral("0.000"));
        break;
    default:
        text = formatPattern(t, QStringLiteral("0000"));
        break;
    }
    writes.setTemperatureBox(text);
    writes.setTemperatureHeading(r.ImperialUnits ? QStringLiteral("Area(ft2)") : QStringLiteral("Area(m2)"));
}

} // namespace

void DecodeStatus(MeterReading &r, std::span<const quint8> bytes, DecoderWrites &writes)
{
    r.FlagByte1 = bytes[0];
    r.UnitCode = bytes[1];
    r.FlagByte3 = bytes[2];
    r.FlagByte4 = bytes[3];
    r.RangeCode = bytes[4];
    r.TempAreaCode = bytes[5];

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
    if (r.HoldFlag) {
        r.UnitText = QStringLiteral("HOLD");
        return;
    }

    if (batteryLow) {
        r.BatteryText = QStringLiteral("Batt Low ");
        writes.setWarningCaption(QStringLiteral("Batt"));
    } else {
        r.BatteryText = QStringLiteral("Batt O.K.");
    }

    if (!r.FlowMode) {
        r.FunctionText = velocityFunction(minMaxBits, r.FunctionText);
        velocityUnit(r);
    } else {
        r.FunctionText = flowFunction(flowBits, minMaxBits);
        if (r.ImperialUnits) {
            r.UnitText = QStringLiteral("CFM");
            r.RangeText = QStringLiteral("999900");
        } else {
            r.UnitText = QStringLiteral("CMM");
        }
        flowRange(r);
    }
    writes.setFunctionBox(r.FunctionText);
}

void DecodeDigits(MeterReading &r, std::span<const quint8> digits, DecoderWrites &writes)
{
    const float t = float(fourDigits(digits.first(4)));
    if (!r.FlowMode)
        decodeTemperature(r, t, writes);
    else
        decodeArea(r, t, writes);

    const int v = fourDigits(digits.subspan(4, 4));
    r.DisplayValue = float(v);
    QString text;
    switch (r.RangeCode) {
    case 1:
        text = QString::number(v * 100);
        r.DecoderDecimalPlaces = 0;
        break;
    case 2:
        text = QString::number(v * 10);
        r.DecoderDecimalPlaces = 0;
        break;
    case 4:
        text = QString::number(v);
        r.DecoderDecimalPlaces = 0;
        break;
    case 8:
        r.DisplayValue = float(v) / 10;
        text = formatPattern(r.DisplayValue, QStringLiteral("000.0"));
        r.DecoderDecimalPlaces = 1;
        break;
    case 16:
        r.DisplayValue = float(v) / 100;
        text = formatPattern(r.DisplayValue, QStringLiteral("00.00"));
        r.DecoderDecimalPlaces = 2;
        break;
    case 32:
        r.DisplayValue = float(v) / 1000;
        text = formatPattern(r.DisplayValue, QStringLiteral("0.000"));
        r.DecoderDecimalPlaces = 3;
        break;
    default:
        break; // no value text; the decimals stay as they were
    }

    const bool overload =
        r.ImperialUnits ? (r.OverloadFlag1 || r.OverloadFlag2 || r.RangeCode == 0) : r.OverloadFlag1;
    r.ValueText = overload ? QStringLiteral("OL") : text;
    writes.temperatureDecoded();
}

} // namespace quorvane
