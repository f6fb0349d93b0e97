#pragma once
// A clock the test sets and advances.

#include "common/Clock.h"

namespace quorvane {

class FakeClock : public Clock {
public:
    double secondsSinceMidnight() const override { return seconds; }
    void advance(double by) { seconds += by; }

    double seconds = 0;
};

} // namespace quorvane
