#pragma once
// The decoder's memory: the reading decoded from the latest frame. One instance
// lives for the whole run; each decode overwrites only the fields it sets, so held
// frames and codes the decoder does not know leave the previous values standing.
// `current` is what the consumers take; the texts are the decoder's own record.

#include "meter/Reading.h"

#include <QString>

namespace quorvane {

struct MeterReading {
    // Status bytes as received.
    int FlagByte1 = 0;
    int UnitCode = 0;
    int FlagByte3 = 0;
    int FlagByte4 = 0;
    int RangeCode = 0;
    int TempAreaCode = 0;

    // Flags derived from them by mask, with the mask's value when set.
    int FlowMode = 0;      // 16 = flow (area shown), 0 = velocity (temperature shown)
    int ImperialUnits = 0; // 1 = CFM and ft2
    int Fahrenheit = 0;    // 32
    int HoldFlag = 0;      // 1
    int OverloadFlag1 = 0; // 16
    int OverloadFlag2 = 0; // 32
    int TempOverFlag = 0;  // 64
    int TempRangeFlag = 0; // 16

    QString UnitText;
    QString RangeText;
    QString FunctionText;
    QString BatteryText;
    QString ValueText;

    float DisplayValue = 0;
    int DecoderDecimalPlaces = 0;
    int DecimalPlaces = 0; // copied by the live reception after each decode

    Reading current;
};

} // namespace quorvane
