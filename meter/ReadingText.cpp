/*
 * Turns a Reading into the texts the display shows, and turns some shown texts back into states.
 * Each function reads only the fields it needs. The unit text gives way to "HOLD" for a held
 * reading, the value text gives way to "NO COM" or an overload mark according to the state, and
 * the temperature and area each have their own patterns. The same constant strings are both
 * produced and matched, so shownValue, showsHold and showsNoSignal recognise exactly what value,
 * unit and noSignal return.
 */
#include "meter/ReadingText.h"

#include "common/NumberText.h"
#include "common/PatternFormat.h"

namespace quorvane::ReadingText {

namespace {

// These constants are both written and matched below, so a change here changes both sides
// together.
const QString Overload = QStringLiteral("OL");
const QString NegativeOverload = QStringLiteral("-OL");
const QString NoCom = QStringLiteral("NO COM");
const QString Hold = QStringLiteral("HOLD");

// Four digits with the point where the decimals put it: "012.3", "01.23".
QString fourDigits(const ShownNumber &n)
{
    switch (n.decimals) {
    case 1:
        return formatPattern(n.value, QStringLiteral("000.0"));
    case 2:
        return formatPattern(n.value, QStringLiteral("00.00"));
    case 3:
        return formatPattern(n.value, QStringLiteral("0.000"));
    default:
        // Decimals 0, or any count not listed, drop the fraction by integer conversion and add no
        // padding: 8800 gives "8800" and 999900 gives "999900".
        return QString::number(qint64(n.value));
    }
}

QString overloadText(ReadingState state)
{
    return state == ReadingState::OverloadLow ? NegativeOverload : Overload;
}

} // namespace

QString unit(const Reading &r)
{
    // A held reading shows "HOLD" in place of its unit, whatever the unit is.
    if (r.held)
        return Hold;
    switch (r.unit) {
    case Unit::None:
        return QString();
    case Unit::MetresPerSecond:
        return QStringLiteral("m/s");
    case Unit::FeetPerMinute:
        return QStringLiteral("ft/min");
    case Unit::Knots:
        return QStringLiteral("knots");
    case Unit::KilometresPerHour:
        return QStringLiteral("km/hr");
    case Unit::MilesPerHour:
        return QStringLiteral("MPH");
    case Unit::CubicMetresPerMinute:
        return QStringLiteral("CMM");
    case Unit::CubicFeetPerMinute:
        return QStringLiteral("CFM");
    }
    return QString();
}

QString range(const Reading &r)
{
    // The box stays empty until a frame sets a range. A known range with no full scale, from an
    // unknown velocity unit code, shows "?".
    if (!r.rangeKnown)
        return QString();
    return r.range ? fourDigits(*r.range) : QStringLiteral("?");
}

QString value(const Reading &r)
{
    // The state comes before the number, so "NO COM" and the overload marks are shown even while a
    // value is still stored.
    switch (r.state) {
    case ReadingState::NoSignal:
        return NoCom;
    case ReadingState::OverloadHigh:
    case ReadingState::OverloadLow:
        return overloadText(r.state);
    case ReadingState::Normal:
    case ReadingState::Hold:
        break;
    }
    // A Normal or Hold reading with no value, from an unknown range code, gives empty text.
    return r.value ? fourDigits(*r.value) : QString();
}

QString function(const Reading &r)
{
    switch (r.function) {
    case MeterFunction::None:
        return QString();
    case MeterFunction::Normal:
        return QStringLiteral("Normal");
    case MeterFunction::Max:
        return QStringLiteral("Max");
    case MeterFunction::Min:
        return QStringLiteral("Min");
    case MeterFunction::Instant:
        return QStringLiteral("Instant");
    case MeterFunction::Average:
        return QStringLiteral("Average");
    case MeterFunction::TwoThirdsVmax:
        return QStringLiteral("2/3Vmax");
    }
    return QString();
}

QString battery(const Reading &r)
{
    if (!r.batteryLow)
        return QString();
    // Both texts are nine characters long; an unknown battery state gives empty text.
    return *r.batteryLow ? QStringLiteral("Batt Low ") : QStringLiteral("Batt O.K.");
}

QString second(const SecondReading &s)
{
    switch (s.kind) {
    case SecondReading::Kind::None:
        return QString();
    case SecondReading::Kind::Temperature: {
        const QString degrees = s.fahrenheit ? QStringLiteral(" F") : QStringLiteral(" C");
        // With no number the temperature reads as the overload mark plus its scale letter, e.g.
        // "-OL F" for OverloadLow in Fahrenheit.
        if (!s.number)
            return overloadText(s.state) + degrees;
        // Only two decimals get their own pattern; any other count is shown with one decimal.
        const QString pattern = s.number->decimals == 2 ? QStringLiteral("00.00") : QStringLiteral("00.0");
        return formatPattern(s.number->value, pattern) + degrees;
    }
    case SecondReading::Kind::Area:
        if (!s.number)
            return QString();
        // A whole area is padded to four digits, and a fractional one has its point placed by its
        // decimals.
        return s.number->decimals == 0 ? formatPattern(s.number->value, QStringLiteral("0000"))
                                       : fourDigits(*s.number);
    }
    return QString();
}

QString secondHeading(SecondHeading heading)
{
    switch (heading) {
    case SecondHeading::Temperature:
        return QStringLiteral("Temperature");
    case SecondHeading::AreaSquareMetres:
        return QStringLiteral("Area(m2)");
    case SecondHeading::AreaSquareFeet:
        return QStringLiteral("Area(ft2)");
    }
    return QString();
}

QString warning(const Reading &r)
{
    // An overload outranks the battery. A held reading hides the battery warning, and an unknown
    // battery state counts as not low.
    if (r.isOverload())
        return overloadText(r.state);
    if (!r.held && r.batteryLow.value_or(false))
        return batteryWarning();
    return QString();
}

QString batteryWarning()
{
    return QStringLiteral("Batt");
}

QString noSignal()
{
    return NoCom;
}

ShownValue shownValue(const QString &text)
{
    // Reverses value(): the overload and "NO COM" texts map back to their states with 0, and any
    // other text, empty included, is Normal with its numeric value.
    if (text == Overload)
        return {ReadingState::OverloadHigh, 0};
    if (text == NegativeOverload)
        return {ReadingState::OverloadLow, 0};
    if (text == NoCom)
        return {ReadingState::NoSignal, 0};
    return {ReadingState::Normal, numericValue(text)};
}

bool showsHold(const QString &unitText)
{
    return unitText == Hold;
}

bool showsNoSignal(const QString &warningCaption)
{
    return warningCaption == NoCom;
}

} // namespace quorvane::ReadingText
