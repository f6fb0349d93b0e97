#pragma once
// One reading as the meter shows it, made by the decoder after each frame (and
// by the reception when the meter falls silent): what every consumer takes
// instead of re-reading display texts. Texts are made from it in ReadingText only.

#include <optional>

namespace quorvane {

// A number as the meter shows it: its value and the decimals it is shown with.
struct ShownNumber {
    double value = 0;
    int decimals = 0;
    bool operator==(const ShownNumber &) const = default;
};

enum class Unit {
    None, // no frame has named one yet
    MetresPerSecond,
    FeetPerMinute,
    Knots,
    KilometresPerHour,
    MilesPerHour,
    CubicMetresPerMinute,
    CubicFeetPerMinute,
};

// What the value shows. Hold: the meter's held number; an overload or a silent
// meter wins over a hold, as the value shows them instead of the number.
enum class ReadingState { Normal, Hold, OverloadHigh, OverloadLow, NoSignal };

enum class MeterFunction { None, Normal, Max, Min, Instant, Average, TwoThirdsVmax };

// The temperature (velocity mode) or the duct area (flow mode) beside the value.
struct SecondReading {
    enum class Kind { None, Temperature, Area };
    Kind kind = Kind::None;
    std::optional<ShownNumber> number;         // none under an overload
    ReadingState state = ReadingState::Normal; // Normal, OverloadHigh or OverloadLow
    bool fahrenheit = false;                   // a temperature in degrees F
    bool operator==(const SecondReading &) const = default;
};

// The heading over the temperature or area, as the decoder last set it.
enum class SecondHeading { Temperature, AreaSquareMetres, AreaSquareFeet };

struct Reading {
    Unit unit = Unit::None;
    std::optional<ShownNumber> value; // none under an overload, a silent meter or a code without one
    ReadingState state = ReadingState::Normal;
    bool held = false; // the meter holds its display (also when the value is overloaded)
    // The full scale of the range; none when the unit code is unknown.
    std::optional<ShownNumber> range;
    bool rangeKnown = false; // a frame has set a range (until then there is none to show)
    // The meter's decimal-point code of the value (1 x100, 2 x10, 4 x1, 8, 16, 32
    // one to three decimals), and the four value digits as the meter shows them.
    int rangeCode = 0;
    int digits = 0;
    MeterFunction function = MeterFunction::None;
    std::optional<bool> batteryLow; // none until a frame has said
    SecondReading second;
    SecondHeading secondHeading = SecondHeading::Temperature;

    bool isFlow() const { return unit == Unit::CubicMetresPerMinute || unit == Unit::CubicFeetPerMinute; }
    bool isOverload() const
    {
        return state == ReadingState::OverloadHigh || state == ReadingState::OverloadLow;
    }
    bool hasSignal() const { return state != ReadingState::NoSignal; }
    bool operator==(const Reading &) const = default;
};

} // namespace quorvane
