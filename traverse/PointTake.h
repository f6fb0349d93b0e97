#pragma once
// The take of one traverse point: averages the readings that arrive during the
// dwell. A reading of "OL" or "-OL", a silent meter ("NO COM"), "HOLD" or a
// change of unit ends the take with a message and nothing is taken. Values in,
// values out: the caller feeds the readings and says when the dwell is over.

#include "traverse/Traverse.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvane {

class PointTake {
public:
    // Why a take cannot start on the reading standing now; empty when it can.
    static QString refusal(const QString &unit, const QString &value);

    // Starts a take in the meter's current unit.
    void begin(const QString &unit);
    bool running() const { return m_running; }
    int samples() const { return m_samples; }
    const QString &unit() const { return m_unit; }

    // One decoded reading: the unit, the value and the temperature texts as the
    // meter shows them. Gives the message when the reading ends the take.
    std::optional<QString> addReading(const QString &unit, const QString &value, const QString &temperature);
    // The value box changed (the link shows "NO COM" between readings).
    std::optional<QString> valueShown(const QString &value);
    // Ends the take without a record.
    void abandon() { m_running = false; }

    struct Finished {
        std::optional<PointRecord> record;
        QString error; // no reading arrived
    };
    // The dwell is over: the mean, spread and count of the readings.
    Finished finish(const QDateTime &time);

    // "25.3 C" as a number and its unit; none for "OL C" or an area.
    static std::optional<std::pair<double, QString>> temperatureIn(const QString &text);
    // The value text as a number; none for "OL", "NO COM" and empty texts.
    static std::optional<double> velocityIn(const QString &text);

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
