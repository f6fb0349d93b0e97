#pragma once
// The state the windows share, owned by the application and handed to whoever
// needs it (tests build as many as they like).

#include "meter/MeterReading.h"

namespace quorvane {

struct Globals {
    int TickPeriodMs = 1000; // period of the sample tick
    int SampleTickCount = 0; // ticks since the last sample
    int PortOpened = 0;      // 1 once a port has been opened
    int GraphScaleSet = 0;   // the graphic display's scale flag
    MeterReading reading;
};

} // namespace quorvane
