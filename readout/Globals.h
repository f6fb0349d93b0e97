#pragma once
// The state the windows share, owned by the application and handed to whoever
// needs it (tests build as many as they like).

#include "meter/MeterReading.h"

namespace quorvane {

struct Globals {
    int TickPeriodMs = 1000;    // period of the sample tick
    int SampleTickCount = 0;    // ticks since the last sample
    bool PortOpened = false;    // a port has been opened
    bool GraphScaleSet = false; // the strip chart's Y axis was set by the user or kept across a restart
    MeterReading reading;
};

} // namespace quorvane
