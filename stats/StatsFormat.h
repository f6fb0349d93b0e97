#pragma once
// The statistics as texts: plain text for people, JSON with stable keys and
// CSV for scripts, and the number, time and duration texts the report uses.
// Numbers always have a decimal point, whatever the locale: the meter's own
// resolution for samples, one decimal more for what is computed from them.

#include "stats/StatsTypes.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace quorvane {

class StatsFormat {
public:
    // The value with exactly `decimals` decimals and a point; never "-0".
    static QString number(double value, int decimals);
    // The value rounded to `decimals`, as a double for JSON.
    static double rounded(double value, int decimals);

    // "hh:mm:ss.s"; with a date "YYYY-MM-DD hh:mm:ss.s"; without one, a time
    // after the first day says which day: "day 2, hh:mm:ss.s".
    static QString time(Tenths at, const std::optional<QDate> &date);
    // ISO 8601 "YYYY-MM-DDThh:mm:ss.s"; empty without a date.
    static QString isoTime(Tenths at, const std::optional<QDate> &date);
    // "hh:mm:ss.s", with "N d " before it from a day on.
    static QString duration(double seconds);
    // "1 min", "5 min", "1 h", "1 d", or "N s".
    static QString step(qint64 seconds);

    // The field's name as the options take it: "value" or "temperature".
    static QString fieldName(StatsField field);

    // One line: "Samples 812, min 1.25, mean 2.431, max 3.80 m/s", each unit's
    // after the other, with the samples left out; "No usable sample" without any.
    static QString summary(const RecordingStatistics &statistics);

    static QString text(const RecordingStatistics &statistics, const QString &file);
    static QByteArray json(const RecordingStatistics &statistics, const QString &file);
    // One row per unit, with a header row.
    static QByteArray csv(const RecordingStatistics &statistics);
};

} // namespace quorvane
