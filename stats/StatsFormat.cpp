/*
 * Turns a finished RecordingStatistics into three outputs: an aligned plain-text report, an
 * indented JSON document and a CSV table with one row per unit. Times are tenths of a second
 * counted from midnight of the first day, and the helpers split them into a day, a clock text and,
 * when the options carry a date, a calendar date. Each unit's extremes are written with the unit's
 * own decimals, and derived values (mean, deviation, median, percentiles) with one more. Limits
 * belong to the single unit limitedUnit() returns, and each format marks the other units as not
 * held against them.
 */
#include "stats/StatsFormat.h"

#include "common/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace quorvane {

namespace {

// Splits tenths into hours, minutes, seconds and a tenth: 45296 gives 45296/36000 = 1 h, 45296/600
// % 60 = 15 min, 45296/10 % 60 = 29 s and 6, so "01:15:29.6". Hours are not wrapped, so callers
// pass the time within a day.
QString clock(Tenths tenthsOfDay)
{
    const qint64 t = tenthsOfDay;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(t / 36000, 2, 10, QLatin1Char('0'))
        .arg(t / 600 % 60, 2, 10, QLatin1Char('0'))
        .arg(t / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(t % 10);
}

// Keeps the key in the JSON when a limit is unset, as null, so readers see the same shape whether
// or not limits were given.
QJsonValue orNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Gives each time point in several forms at once: a day counted from 1, the clock within that day,
// an ISO date-time only when a date was recorded (null otherwise), and the seconds since the first
// timed line. For example, s.first + 125 tenths gives elapsed_s 12.5.
QJsonObject stamp(Tenths at, const RecordingStatistics &s)
{
    const std::optional<QDate> &date = s.options.date;
    QJsonObject o;
    o[QStringLiteral("day")] = qint64(at / TenthsPerDay) + 1;
    o[QStringLiteral("time")] = clock(at % TenthsPerDay);
    o[QStringLiteral("datetime")] = date ? QJsonValue(StatsFormat::isoTime(at, date)) : QJsonValue();
    o[QStringLiteral("elapsed_s")] = double(at - s.first) / 10.0;
    return o;
}

} // namespace

// Goes through the same text as number(), so the JSON values carry exactly the digits the text
// report shows: 3.14159 with 2 decimals becomes "3.14" and then 3.14.
double StatsFormat::rounded(double value, int decimals)
{
    return number(value, decimals).toDouble();
}

// Fixed-point text with the given decimals, without a minus sign on a value that rounds to zero.
QString StatsFormat::number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // The sign goes when every other character is a zero or the point: -0.04 with 1 decimal is
    // "-0.0", whose 2 zeros and 1 point make 3 = 4 - 1, so "0.0" is returned.
    if (text.startsWith(u'-') && text.count(u'0') + text.count(u'.') == text.size() - 1)
        text.remove(0, 1);
    return text;
}

// With a date, the day offset is added to it; without one, the first day is the bare clock and
// later days are prefixed, so TenthsPerDay + 600 reads "day 2, 00:01:00.0".
QString StatsFormat::time(Tenths at, const std::optional<QDate> &date)
{
    const qint64 day = at / TenthsPerDay;
    if (date)
        return date->addDays(day).toString(Qt::ISODate) + u' ' + clock(at % TenthsPerDay);
    if (day == 0)
        return clock(at);
    return QStringLiteral("day %1, %2").arg(day + 1).arg(clock(at % TenthsPerDay));
}

// An empty string when no date was recorded; otherwise ISO date, a 'T' and the clock.
QString StatsFormat::isoTime(Tenths at, const std::optional<QDate> &date)
{
    if (!date)
        return QString();
    return date->addDays(at / TenthsPerDay).toString(Qt::ISODate) + u'T' + clock(at % TenthsPerDay);
}

// Rounds to the nearest tenth before splitting, so 75.54 s becomes 755 tenths and "00:01:15.5"; a
// day count is prefixed only when the length reaches a whole day.
QString StatsFormat::duration(double seconds)
{
    const qint64 tenths = std::llround(seconds * 10);
    const qint64 days = tenths / TenthsPerDay;
    const QString rest = clock(tenths % TenthsPerDay);
    return days > 0 ? QStringLiteral("%1 d %2").arg(days).arg(rest) : rest;
}

// Names the step in the largest unit that divides it exactly: 7200 gives "2 h", 90 gives "90 s"
// because 90 is not a whole number of minutes.
QString StatsFormat::step(qint64 seconds)
{
    if (seconds % 86400 == 0)
        return QStringLiteral("%1 d").arg(seconds / 86400);
    if (seconds % 3600 == 0)
        return QStringLiteral("%1 h").arg(seconds / 3600);
    if (seconds % 60 == 0)
        return QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 s").arg(seconds);
}

// Any field other than Value is reported as "temperature".
QString StatsFormat::fieldName(StatsField field)
{
    return field == StatsField::Value ? QStringLiteral("value") : QStringLiteral("temperature");
}

// One short line for all units, each clause giving count, minimum, mean and maximum.
QString StatsFormat::summary(const RecordingStatistics &s)
{
    QStringList parts;
    // The trim drops the trailing space left when a unit's name is empty.
    for (const UnitStatistics &u : s.units)
        parts << QStringLiteral("Samples %1, min %2, mean %3, max %4 %5")
                     .arg(u.samples)
                     .arg(number(u.minimum, u.decimals), number(u.mean, u.decimals + 1),
                          number(u.maximum, u.decimals), u.unit)
                     .trimmed();
    QString line = parts.isEmpty() ? QStringLiteral("No usable sample") : parts.join(QStringLiteral("; "));
    // The count of left-out samples is appended only when some were left out.
    if (s.skipped.total() > 0)
        line += QStringLiteral(" (%1 left out)").arg(s.skipped.total());
    return line;
}

QString StatsFormat::text(const RecordingStatistics &s, const QString &file)
{
    const std::optional<QDate> &date = s.options.date;
    QString out;
    auto line = [&](const QString &name, const QString &value) {
        // Labels with their colon are padded to 18 characters so the values line up in one column.
        out += (name + u':').leftJustified(18) + value + u'\n';
    };
    line(QStringLiteral("file"), file);
    line(QStringLiteral("field"), fieldName(s.options.field));
    line(QStringLiteral("records"),
         QStringLiteral("%1 to %2 of %3").arg(s.firstRecord).arg(s.lastRecord).arg(s.records));
    // Without a timed line there is no first, last or duration to show.
    if (s.timedLines > 0) {
        line(QStringLiteral("first"),
             time(s.first, date) + (date ? QString() : QStringLiteral(" (date not recorded)")));
        line(QStringLiteral("last"), time(s.last, date));
        line(QStringLiteral("duration"), duration(double(s.duration()) / 10.0));
    }
    line(QStringLiteral("samples used"), QString::number(s.samples));
    const SkippedSamples &k = s.skipped;
    QStringList left;
    left << QStringLiteral("OL/-OL %1").arg(k.overload) << QStringLiteral("NO COM %1").arg(k.noCom)
         << QStringLiteral("HOLD %1").arg(k.hold) << QStringLiteral("empty %1").arg(k.empty)
         << QStringLiteral("not a number %1").arg(k.notNumber)
         << QStringLiteral("not a recording line %1").arg(k.notRecording);
    line(QStringLiteral("left out"),
         QString::number(k.total()) + QStringLiteral(" (") + left.join(QStringLiteral(", ")) + u')');
    // The list of line numbers may hold fewer entries than the notRecording count; ", ..." marks
    // that more lines were left out than are listed.
    if (!k.notRecordingLines.isEmpty()) {
        QStringList numbers;
        for (qint64 n : k.notRecordingLines)
            numbers << QString::number(n);
        line(QStringLiteral("lines left out"),
             numbers.join(QStringLiteral(", ")) +
                 (k.notRecording > k.notRecordingLines.size() ? QStringLiteral(", ...") : QString()));
    }
    // An interval needs two timed lines, so the median interval and gaps are shown only then.
    if (s.timedLines > 1) {
        line(QStringLiteral("median interval"), number(s.medianInterval, 2) + QStringLiteral(" s"));
        // The threshold shown is the one the gaps were counted against: GapFactor times the median
        // interval.
        line(QStringLiteral("gaps"), QStringLiteral("%1 longer than %2 s")
                                         .arg(s.gapCount)
                                         .arg(number(RecordingStatistics::GapFactor * s.medianInterval, 1)));
        for (const Gap &gap : s.gaps)
            out += QStringLiteral("  from %1 for %2\n")
                       .arg(time(gap.start, date), duration(double(gap.length) / 10.0));
    }
    if (s.options.upper)
        line(QStringLiteral("upper limit"), generalNumber(*s.options.upper));
    if (s.options.lower)
        line(QStringLiteral("lower limit"), generalNumber(*s.options.lower));
    const UnitStatistics *limited = s.limitedUnit();
    const bool limits = s.options.upper || s.options.lower;
    // An empty unit name is shown as "(none)" here and in each unit's block, so the two match.
    const QString limitedName =
        limited ? (limited->unit.isEmpty() ? QStringLiteral("(none)") : limited->unit) : QString();
    // A limit in one unit says nothing of a value in another.
    if (limits && limited && s.units.size() > 1)
        line(QStringLiteral("limits for"),
             limitedName + QStringLiteral(" (the other units are not held against them)"));
    for (const UnitStatistics &u : s.units) {
        out += u'\n';
        const int d = u.decimals;
        line(QStringLiteral("unit"), u.unit.isEmpty() ? QStringLiteral("(none)") : u.unit);
        line(QStringLiteral("samples"), QString::number(u.samples));
        line(QStringLiteral("minimum"),
             number(u.minimum, d) + QStringLiteral(" at ") + time(u.minimumAt, date));
        line(QStringLiteral("maximum"),
             number(u.maximum, d) + QStringLiteral(" at ") + time(u.maximumAt, date));
        line(QStringLiteral("mean"), number(u.mean, d + 1));
        line(QStringLiteral("std deviation"), number(u.standardDeviation, d + 1));
        line(QStringLiteral("median"), number(u.median, d + 1));
        line(QStringLiteral("5th percentile"), number(u.p5, d + 1));
        line(QStringLiteral("95th percentile"), number(u.p95, d + 1));
        // Printed in place of the above/below counts for each unit other than the limited one.
        const QString notHeld = QStringLiteral("- (the limits are for %1)").arg(limitedName);
        if (s.options.upper)
            line(QStringLiteral("above upper"),
                 u.limited
                     ? QStringLiteral("%1 samples, %2").arg(u.aboveSamples).arg(duration(u.aboveSeconds))
                     : notHeld);
        if (s.options.lower)
            line(QStringLiteral("below lower"),
                 u.limited
                     ? QStringLiteral("%1 samples, %2").arg(u.belowSamples).arg(duration(u.belowSeconds))
                     : notHeld);
    }
    // The interval table appears only when finish() produced rows; each row is one unit within one
    // interval.
    if (!s.intervals.isEmpty()) {
        out += QStringLiteral("\nintervals of %1:\n").arg(step(s.intervalSeconds));
        for (const IntervalRow &row : s.intervals)
            out += QStringLiteral("  %1  %2  %3 samples  min %4  mean %5  max %6\n")
                       .arg(time(row.start, date), row.unit)
                       .arg(row.samples)
                       .arg(number(row.minimum, row.decimals), number(row.mean, row.decimals + 1),
                            number(row.maximum, row.decimals));
    }
    return out;
}

// Writes the same statistics as text() in machine form, rounded to the same decimals, with null
// wherever text() leaves a line out.
QByteArray StatsFormat::json(const RecordingStatistics &s, const QString &file)
{
    QJsonObject o;
    o[QStringLiteral("file")] = file;
    o[QStringLiteral("field")] = fieldName(s.options.field);
    o[QStringLiteral("records")] = QJsonObject{{QStringLiteral("first"), s.firstRecord},
                                               {QStringLiteral("last"), s.lastRecord},
                                               {QStringLiteral("total"), s.records}};
    o[QStringLiteral("date")] =
        s.options.date ? QJsonValue(s.options.date->toString(Qt::ISODate)) : QJsonValue();
    const bool timed = s.timedLines > 0;
    // Without a timed line, first and last are null while duration_s is still written.
    o[QStringLiteral("first")] = timed ? QJsonValue(stamp(s.first, s)) : QJsonValue();
    o[QStringLiteral("last")] = timed ? QJsonValue(stamp(s.last, s)) : QJsonValue();
    o[QStringLiteral("duration_s")] = double(s.duration()) / 10.0;
    o[QStringLiteral("samples")] = s.samples;
    const SkippedSamples &k = s.skipped;
    QJsonArray lines;
    for (qint64 n : k.notRecordingLines)
        lines.append(n);
    o[QStringLiteral("skipped")] = QJsonObject{{QStringLiteral("total"), k.total()},
                                               {QStringLiteral("overload"), k.overload},
                                               {QStringLiteral("no_com"), k.noCom},
                                               {QStringLiteral("hold"), k.hold},
                                               {QStringLiteral("empty"), k.empty},
                                               {QStringLiteral("not_number"), k.notNumber},
                                               {QStringLiteral("not_recording"), k.notRecording},
                                               {QStringLiteral("not_recording_lines"), lines}};
    // Written even with fewer than two timed lines, unlike the text report.
    o[QStringLiteral("median_interval_s")] = rounded(s.medianInterval, 2);
    o[QStringLiteral("gap_count")] = s.gapCount;
    QJsonArray gaps;
    for (const Gap &gap : s.gaps)
        gaps.append(QJsonObject{{QStringLiteral("start"), stamp(gap.start, s)},
                                {QStringLiteral("length_s"), double(gap.length) / 10.0}});
    o[QStringLiteral("gaps")] = gaps;
    // The unit the limits belong to; null without limits (or without a sample).
    const UnitStatistics *limited = s.limitedUnit();
    const bool limits = s.options.upper || s.options.lower;
    // The unit is null when no limit is set or no unit carries the limits.
    o[QStringLiteral("limits")] =
        QJsonObject{{QStringLiteral("upper"), orNull(s.options.upper)},
                    {QStringLiteral("lower"), orNull(s.options.lower)},
                    {QStringLiteral("unit"), limits && limited ? QJsonValue(limited->unit) : QJsonValue()}};
    QJsonArray units;
    for (const UnitStatistics &u : s.units) {
        const int d = u.decimals;
        units.append(QJsonObject{{QStringLiteral("unit"), u.unit},
                                 {QStringLiteral("samples"), u.samples},
                                 {QStringLiteral("decimals"), d},
                                 {QStringLiteral("min"), rounded(u.minimum, d)},
                                 {QStringLiteral("min_at"), stamp(u.minimumAt, s)},
                                 {QStringLiteral("max"), rounded(u.maximum, d)},
                                 {QStringLiteral("max_at"), stamp(u.maximumAt, s)},
                                 {QStringLiteral("mean"), rounded(u.mean, d + 1)},
                                 {QStringLiteral("sd"), rounded(u.standardDeviation, d + 1)},
                                 {QStringLiteral("median"), rounded(u.median, d + 1)},
                                 {QStringLiteral("p5"), rounded(u.p5, d + 1)},
                                 {QStringLiteral("p95"), rounded(u.p95, d + 1)},
                                 {QStringLiteral("limited"), limits && u.limited},
                                 {QStringLiteral("above_samples"), u.aboveSamples},
                                 {QStringLiteral("above_s"), rounded(u.aboveSeconds, 1)},
                                 {QStringLiteral("below_samples"), u.belowSamples},
                                 {QStringLiteral("below_s"), rounded(u.belowSeconds, 1)}});
    }
    o[QStringLiteral("units")] = units;
    o[QStringLiteral("interval_s")] = s.intervalSeconds;
    QJsonArray intervals;
    for (const IntervalRow &row : s.intervals)
        intervals.append(QJsonObject{{QStringLiteral("start"), stamp(row.start, s)},
                                     {QStringLiteral("unit"), row.unit},
                                     {QStringLiteral("samples"), row.samples},
                                     {QStringLiteral("min"), rounded(row.minimum, row.decimals)},
                                     {QStringLiteral("mean"), rounded(row.mean, row.decimals + 1)},
                                     {QStringLiteral("max"), rounded(row.maximum, row.decimals)}});
    o[QStringLiteral("intervals")] = intervals;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// One CSV row per unit, with CRLF line ends and the header fixing the column order.
QByteArray StatsFormat::csv(const RecordingStatistics &s)
{
    QByteArray out = "unit,samples,min,min_time,max,max_time,mean,sd,median,p5,p95,above_samples,above_s,"
                     "below_samples,below_s\r\n";
    // With a date the ISO form is used; without one, time() may write "day 2, ..." with a comma,
    // which is why the time cells are always quoted.
    auto stampText = [&](Tenths at) {
        return s.options.date ? isoTime(at, s.options.date) : time(at, std::nullopt);
    };
    const bool limits = s.options.upper || s.options.lower;
    for (const UnitStatistics &u : s.units) {
        const int d = u.decimals;
        QStringList row;
        QString unit = u.unit;
        // A unit with a comma or quote is quoted and its quotes doubled, so a"b becomes "a""b".
        if (unit.contains(u',') || unit.contains(u'"'))
            unit = u'"' + unit.replace(u'"', QStringLiteral("\"\"")) + u'"';
        const QString quotedMin = u'"' + stampText(u.minimumAt) + u'"';
        const QString quotedMax = u'"' + stampText(u.maximumAt) + u'"';
        row << unit << QString::number(u.samples) << number(u.minimum, d) << quotedMin << number(u.maximum, d)
            << quotedMax << number(u.mean, d + 1) << number(u.standardDeviation, d + 1)
            << number(u.median, d + 1) << number(u.p5, d + 1) << number(u.p95, d + 1);
        // A unit the limits are not for is not held against them: its cells stay empty.
        if (limits && !u.limited)
            row << QString() << QString() << QString() << QString();
        else
            row << QString::number(u.aboveSamples) << number(u.aboveSeconds, 1)
                << QString::number(u.belowSamples) << number(u.belowSeconds, 1);
        // The joined row is written as Latin-1 bytes.
        out += row.join(u',').toLatin1() + "\r\n";
    }
    return out;
}

} // namespace quorvane
