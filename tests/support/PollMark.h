#pragma once
// Saying that something polled on a timer did NOT happen needs a moment after
// which it would have: a timer of the same interval, started now, on the same
// event loop. Once it has fired a few times, any timer of that interval that was
// running before has fired as well (timers are served in the order they fall due).

#include <QTimer>
#include <QtTest>

namespace quorvane {

// Runs the event loop until a timer of `intervalMs` started now has fired `times` times.
inline bool pollPeriodsPassed(int intervalMs, int times = 3)
{
    QTimer mark;
    mark.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&mark, &QTimer::timeout, [&] { ++fired; });
    mark.start(intervalMs);
    return QTest::qWaitFor([&] { return fired >= times; }, 30000);
}

} // namespace quorvane
