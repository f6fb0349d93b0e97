/*
 * Reads the wall clock's local time of day as seconds, with millisecond fraction.
 */
#include "common/Clock.h"

#include <QTime>

namespace quorvane {

double SystemClock::secondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace quorvane
