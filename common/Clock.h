#pragma once
// The time of day as the program sees it. Windows and tools take a Clock so
// tests can run a minute of sample ticks against a clock they set.

namespace quorvane {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fraction.
    virtual double secondsSinceMidnight() const = 0;
};

class SystemClock : public Clock {
public:
    double secondsSinceMidnight() const override;
};

} // namespace quorvane
