#pragma once
// The take of one traverse point: averages the readings that arrive during the
// dwell. An overload, a silent meter, a held display or a change of unit ends
// the take with a message and nothing is taken. Values in, values out: the
// caller feeds the readings and says when the dwell is over.

#include "meter/Reading.h"
#include "traverse/Traverse.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvane {

class PointTake {
public:
    // Why a take cannot start on the reading standing now; empty when it can.
    static QString refusal(const Reading &standing);

    // Starts a take in the unit of the reading standing now.
    void begin(const Reading &standing);
    bool running() const { return m_running; }
    int samples() const { return m_samples; }
    const QString &unit() const { return m_unit; }

    // One reading of the meter: after each frame, and at each tick while it is
    // silent. Gives the message when the reading ends the take.
    std::optional<QString> addReading(const Reading &reading);
    // Ends the take without a record.
    void abandon() { m_running = false; }

    struct Finished {
        std::optional<PointRecord> record;
        QString error; // no reading arrived
    };
    // The dwell is over: the mean, spread and count of the readings.
    Finished finish(const QDateTime &time);

private:
    std::optional<QString> interrupt(const QString &message);

    bool m_running = false;
    QString m_unit;
    int m_samples = 0;
    double m_sum = 0;
    double m_minimum = 0;
    double m_maximum = 0;
    int m_temperatures = 0;
    double m_temperatureSum = 0;
    QString m_temperatureUnit;
};

} // namespace quorvane
