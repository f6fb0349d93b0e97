#pragma once
// What the meter shows at one moment, in the terms of its own display. The frame
// encoder turns it into a frame's status and digit bytes; every field has its bits.

namespace quorvane::sim {

struct MeterDisplay {
    // Velocity units by the meter's unit code.
    static constexpr int MetresPerSecond = 0;
    static constexpr int FeetPerMinute = 1;
    static constexpr int Knots = 2;
    static constexpr int KilometresPerHour = 3;
    static constexpr int MilesPerHour = 4;

    // The min/max function bits.
    static constexpr int Normal = 0x00;
    static constexpr int Max = 0x04;
    static constexpr int Min = 0x08;

    // The flow function bits.
    static constexpr int Instant = 0x00;
    static constexpr int Average = 0x20;
    static constexpr int TwoThirdsVmax = 0x40;

    bool flow = false; // flow shown (with the duct area) instead of velocity (with temperature)
    int unitCode = MetresPerSecond;
    bool imperial = false; // flow in CFM and area in ft2 (flow mode)
    bool fahrenheit = false;
    bool hold = false;
    int minMax = Normal;
    int flowFunction = Instant;
    bool batteryLow = false;
    bool valueOverload = false;    // any unit
    bool imperialOverload = false; // counts only with imperial flow units
    bool temperatureOverload = false;
    bool temperatureOutOfRange = false; // alone: below range ("-OL")

    int rangeCode = 16;     // decimal point of the value: 1, 2, 4, 8, 16 or 32
    int tempAreaCode = 8;   // decimal point of the temperature or area: 8, 16 or 32
    int tempAreaDigits = 0; // 0-9999, as the four temperature or area digits read
    int valueDigits = 0;    // 0-9999, as the four value digits read

    bool operator==(const MeterDisplay &) const = default;
};

} // namespace quorvane::sim
