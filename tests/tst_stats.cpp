// The statistics of a recording: hand-worked fixtures (a midnight crossing,
// every reason a line is left out, a gap, limits, a unit change, the
// temperature and area field, ranges), the interval table's alignment and
// choice of step, and a randomized run against a plain sort of every value.

#include "stats/StatsAccumulator.h"
#include "stats/StatsFormat.h"
#include "stats/StatsReader.h"
#include "tests/StatsFixtures.h"
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace quorvane;

namespace {

// Absolute time in tenths from midnight of day 0. For example, at(1, "00:00:02.0") is TenthsPerDay
// + 20. The optional is dereferenced without a check, so the clock text must parse.
Tenths at(int day, const char *clock)
{
    return Tenths(day) * TenthsPerDay + *StatsAccumulator::timeOfDay(QByteArrayView(clock));
}

} // namespace

class TestStats : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call overwrites run.txt in the test's temporary folder and reads it with StatsReader.
    // Only the line numbers passed to the callback are kept, and only when skippedLines is given.
    // A file that cannot be read only logs a warning and still returns the statistics.
    RecordingStatistics statsOf(const QByteArray &contents, const StatsOptions &options = {},
                                QList<qint64> *skippedLines = nullptr)
    {
        const QString path = m_dir.filePath(QStringLiteral("run.txt"));
        writeFile(path, contents);
        const StatsReadResult read = StatsReader::read(path, options, [&](qint64 line, const QString &) {
            if (skippedLines)
                skippedLines->append(line);
        });
        if (!read.read)
            qWarning("not read: %s", qPrintable(read.problem));
        return read.statistics;
    }

private slots:
    // Accepted form: HH:MM:SS with an optional single tenths digit. For example, 09:05:07.3 gives
    // ((9*60+5)*60+7)*10+3 = 327073. A second decimal digit is dropped, not rounded, so .25 gives
    // 2 tenths. An hour of 24, a minute of 60, letters, a one-digit hour, empty text and a dot
    // with no digit all give no value.
    void timeOfDay_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("tenths");
        QTest::newRow("tenths") << QByteArray("09:05:07.3") << qint64(((9 * 60 + 5) * 60 + 7) * 10 + 3);
        QTest::newRow("no fraction") << QByteArray("23:59:59") << qint64(863990);
        QTest::newRow("midnight") << QByteArray("00:00:00.0") << qint64(0);
        QTest::newRow("hundredths drop") << QByteArray("00:00:01.25") << qint64(12);
        QTest::newRow("hour 24") << QByteArray("24:00:00.0") << qint64(-1);
        QTest::newRow("minute 60") << QByteArray("12:60:00.0") << qint64(-1);
        QTest::newRow("letters") << QByteArray("ab:cd:ef.g") << qint64(-1);
        QTest::newRow("short") << QByteArray("9:05:07.0") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("no tenth digit") << QByteArray("09:05:07.") << qint64(-1);
    }
    void timeOfDay()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, tenths);
        const std::optional<Tenths> got = StatsAccumulator::timeOfDay(text);
        // -1 in the table stands for "no value".
        QCOMPARE(got.value_or(-1), tenths);
    }

    void percentileByLinearInterpolation_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("expected");
        // Values 1, 2, 2, 5 (counts: 1 once, 2 twice, 5 once).
        QTest::newRow("min") << 0.0 << 1.0;
        QTest::newRow("p5") << 0.05 << 1.15;   // h = 0.15
        QTest::newRow("median") << 0.5 << 2.0; // h = 1.5, both 2
        QTest::newRow("p95") << 0.95 << 4.55;  // h = 2.85: 2 + 0.85 * 3
        QTest::newRow("max") << 1.0 << 5.0;
    }
    void percentileByLinearInterpolation()
    {
        QFETCH(double, p);
        QFETCH(double, expected);
        // Distinct values in ascending order, each with its count. The 4 passed alongside is the
        // total of the counts, so a repeated value weighs by its count without the list being
        // expanded.
        const std::vector<std::pair<double, qint64>> counts{{1.0, 1}, {2.0, 2}, {5.0, 1}};
        QVERIFY(std::abs(StatsAccumulator::percentile(counts, 4, p) - expected) < 1e-12);
    }

    void midnightCrossing()
    {
        StatsOptions options;
        // Sample values above 3.5 or below 1.5 count against the limits. The seconds at a sample
        // run until the next sample, and the last sample is given the median interval.
        options.upper = 3.5;
        options.lower = 1.5;
        const RecordingStatistics s = statsOf(midnightFixture(), options);
        QCOMPARE(s.samples, 5);
        QCOMPARE(s.first, at(0, "23:59:58.0"));
        QCOMPARE(s.last, at(1, "00:00:02.0"));
        // Duration is in tenths: 23:59:58.0 on day 0 to 00:00:02.0 on day 1 is 4 s, or 40 tenths.
        QCOMPARE(s.duration(), 40);
        QCOMPARE(s.units.size(), 1);
        const UnitStatistics &u = s.units[0];
        QCOMPARE(u.unit, QStringLiteral("m/s"));
        QCOMPARE(u.decimals, 2);
        QCOMPARE(u.minimum, 1.0);
        QCOMPARE(u.minimumAt, at(0, "23:59:58.0"));
        QCOMPARE(u.maximum, 10.0);
        QCOMPARE(u.maximumAt, at(1, "00:00:02.0"));
        QCOMPARE(u.mean, 4.0);
        // sqrt(12.5) is the sample standard deviation, which divides by n-1.
        QVERIFY(std::abs(u.standardDeviation - std::sqrt(12.5)) < 1e-12);
        QCOMPARE(u.median, 3.0);
        QVERIFY(std::abs(u.p5 - 1.2) < 1e-12);
        QVERIFY(std::abs(u.p95 - 8.8) < 1e-12);
        // 4 (a second to the next) and 10 (the last: the median interval) above 3.5; 1 below 1.5.
        QCOMPARE(u.aboveSamples, 2);
        QCOMPARE(u.aboveSeconds, 2.0);
        QCOMPARE(u.belowSamples, 1);
        QCOMPARE(u.belowSeconds, 1.0);
        QCOMPARE(s.medianInterval, 1.0);
        QCOMPARE(s.gapCount, 0);

        // Without a date, days are counted from 1, so day index 1 prints as "day 2". With a date,
        // the time falls on the day after that date, across a month end and, below, a year end.
        QCOMPARE(StatsFormat::time(u.maximumAt, std::nullopt), QStringLiteral("day 2, 00:00:02.0"));
        QCOMPARE(StatsFormat::time(u.maximumAt, QDate(2026, 2, 28)), QStringLiteral("2026-03-01 00:00:02.0"));
        QCOMPARE(StatsFormat::isoTime(u.maximumAt, QDate(2026, 12, 31)),
                 QStringLiteral("2027-01-01T00:00:02.0"));
        // One decimal more than the unit's 2: sqrt(12.5) = 3.5355... rounds to 3.536.
        QCOMPARE(StatsFormat::number(u.standardDeviation, u.decimals + 1), QStringLiteral("3.536"));
    }

    void severalDaysAndTheDateOption()
    {
        // Three crossings of midnight: 22:00 on day 1 to 01:00 on day 4.
        QByteArray file;
        // Each clock earlier than the one before counts as a new day. These four lines therefore
        // cross midnight three times and end on day 3.
        for (const char *t : {"22:00:00.0", "08:00:00.0", "07:00:00.0", "01:00:00.0"})
            file += recLine(QString::fromLatin1(t), QStringLiteral("m/s"), QStringLiteral("1.0"));
        StatsOptions options;
        options.date = QDate(2026, 3, 1);
        const RecordingStatistics s = statsOf(file, options);
        // Day 0 at 22:00 to day 3 at 01:00 is 3 days minus 21 hours, or 51 h, which prints as "2 d
        // 03:00:00.0".
        QCOMPARE(s.duration(), (3 * 86400 - 21 * 3600) * 10);
        QCOMPARE(StatsFormat::duration(double(s.duration()) / 10.0), QStringLiteral("2 d 03:00:00.0"));
        QCOMPARE(StatsFormat::time(s.last, options.date), QStringLiteral("2026-03-04 01:00:00.0"));
    }

    void linesLeftOutByReason()
    {
        QList<qint64> reported;
        const RecordingStatistics s = statsOf(skipsFixture(), {}, &reported);
        QCOMPARE(s.samples, 3);
        QCOMPARE(s.skipped.overload, 2);
        QCOMPARE(s.skipped.noCom, 1);
        QCOMPARE(s.skipped.hold, 1);
        QCOMPARE(s.skipped.empty, 1);
        QCOMPARE(s.skipped.notNumber, 1);
        QCOMPARE(s.skipped.notRecording, 1);
        QCOMPARE(s.skipped.notRecordingLines, QList<qint64>{6});
        QCOMPARE(reported, QList<qint64>{6});
        QCOMPARE(s.units.size(), 1); // "?" and the empty unit held no sample
        QCOMPARE(s.units[0].mean, 4.0);
        QCOMPARE(s.units[0].decimals, 1);
        // The span is that of every line with a time, left out or not.
        QCOMPARE(s.first, at(0, "10:00:00.0"));
        QCOMPARE(s.last, at(0, "10:00:08.0"));
        QCOMPARE(s.timedLines, 9);
    }

    void gapAndTimeAboveTheLimit()
    {
        StatsOptions options;
        options.upper = 5;
        const RecordingStatistics s = statsOf(gapFixture(), options);
        QCOMPARE(s.medianInterval, 1.0);
        QCOMPARE(s.gapCount, 1);
        QCOMPARE(s.gaps.size(), 1);
        QCOMPARE(s.gaps[0].start, at(0, "08:00:03.0"));
        // 35970 tenths is a gap of 3597 s that starts at the sample before it, measured against a
        // median interval of 1 s.
        QCOMPARE(s.gaps[0].length, 35970);
        QCOMPARE(s.units[0].aboveSamples, 2);
        QCOMPARE(s.units[0].aboveSeconds, 2.0);
    }

    void gapsFoundAmongManyIntervals()
    {
        // More intervals than the gaps kept: two gaps, of 2 and 3 minutes, after
        // 1500 one-second intervals, and 1500 more behind them.
        StatsAccumulator accumulator({});
        qint64 t = 0;
        auto add = [&] {
            // chopped(2) drops the two-character line end, since addLine takes one line at a time.
            // The hour is t/3600 without wrapping, which stays below 24 because t ends under 3300
            // s.
            accumulator.addLine(recLine(QStringLiteral("%1:%2:%3.0")
                                            .arg(t / 3600, 2, 10, QLatin1Char('0'))
                                            .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                            .arg(t % 60, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("m/s"), QStringLiteral("1.0"))
                                    .chopped(2));
        };
        for (int i = 0; i < 1500; ++i, ++t)
            add();
        // Samples at 0..1499 s, then one at 1619 s: a 120 s interval that starts at 1499 s, which
        // gives start 14990 and length 1200 in tenths.
        t += 119;
        add();
        // The next sample is at 1799 s, 180 s after 1619 s, which gives the second gap of 1800
        // tenths. The 1500 one-second intervals that follow keep the median at 1 s.
        t += 180;
        for (int i = 0; i < 1500; ++i, ++t)
            add();
        const RecordingStatistics s = accumulator.finish();
        QCOMPARE(s.gapCount, 2);
        QCOMPARE(s.gaps.size(), 2);
        QCOMPARE(s.gaps[0].start, 14990);
        QCOMPARE(s.gaps[0].length, 1200);
        QCOMPARE(s.gaps[1].length, 1800);
    }

    void oneRowPerUnit()
    {
        const RecordingStatistics s = statsOf(unitChangeFixture());
        // Rows follow the order in which each unit first appears.
        QCOMPARE(s.units.size(), 2);
        QCOMPARE(s.units[0].unit, QStringLiteral("m/s"));
        QCOMPARE(s.units[0].samples, 2);
        QCOMPARE(s.units[0].mean, 2.0);
        QCOMPARE(s.units[1].unit, QStringLiteral("ft/min"));
        QCOMPARE(s.units[1].samples, 3);
        QCOMPARE(s.units[1].mean, 400.0);
        // ft/min values 200, 400, 600: squares 40000 + 0 + 40000 divided by n-1 = 2 gives 40000,
        // and its root is 200.
        QCOMPARE(s.units[1].standardDeviation, 200.0);
        QCOMPARE(s.units[1].decimals, 0);
        QCOMPARE(s.samples, 5);
    }

    // Limits in one unit: by default the first of the range, or the one asked
    // for; the other units are not held against them, and every output says so.
    void limitsBelongToOneUnit_data()
    {
        QTest::addColumn<QString>("unit");
        // limitedRow is the index in units of the row judged against the limits.
        QTest::addColumn<int>("limitedRow");
        QTest::addColumn<qint64>("above");
        QTest::addColumn<qint64>("below");
        // Upper 2.5, lower 300: m/s 1.00, 3.00 (one above, both below); ft/min 200, 400, 600
        // (all above, one below). Held against both units, every count would be off.
        QTest::newRow("first unit") << QString() << 0 << qint64(1) << qint64(2);
        QTest::newRow("ft/min asked for") << QStringLiteral("ft/min") << 1 << qint64(3) << qint64(1);
    }
    void limitsBelongToOneUnit()
    {
        QFETCH(QString, unit);
        QFETCH(int, limitedRow);
        QFETCH(qint64, above);
        QFETCH(qint64, below);
        StatsOptions options;
        options.upper = 2.5;
        options.lower = 300;
        if (!unit.isEmpty())
            options.unit = unit;
        const RecordingStatistics s = statsOf(unitChangeFixture(), options);
        QCOMPARE(s.units.size(), 2);
        // limitedUnit points into units, so the check compares addresses and not contents.
        QVERIFY(s.limitedUnit() == &s.units[limitedRow]);
        const UnitStatistics &judged = s.units[limitedRow], &other = s.units[1 - limitedRow];
        QCOMPARE(judged.aboveSamples, above);
        QCOMPARE(judged.belowSamples, below);
        QCOMPARE(other.aboveSamples + other.belowSamples, qint64(0));
        QCOMPARE(other.aboveSeconds + other.belowSeconds, 0.0);

        const QString judgedName = judged.unit, otherName = other.unit;
        const QString text = StatsFormat::text(s, QStringLiteral("run.txt"));
        // The text names the judged unit and marks the other row's limit columns with a dash.
        QVERIFY2(text.contains(QStringLiteral("limits for:       ") + judgedName), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("- (the limits are for %1)").arg(judgedName)),
                 qPrintable(text));
        const QJsonObject o =
            QJsonDocument::fromJson(StatsFormat::json(s, QStringLiteral("run.txt"))).object();
        QCOMPARE(o[QStringLiteral("limits")][QStringLiteral("unit")].toString(), judgedName);
        const QJsonArray units = o[QStringLiteral("units")].toArray();
        QCOMPARE(units.at(limitedRow)[QStringLiteral("limited")].toBool(), true);
        QCOMPARE(units.at(1 - limitedRow)[QStringLiteral("limited")].toBool(), false);
        QCOMPARE(units.at(limitedRow)[QStringLiteral("above_samples")].toInteger(), above);
        // CSV: the other unit's limit cells stay empty.
        const QList<QByteArray> rows = StatsFormat::csv(s).split('\n');
        for (const QByteArray &row : rows)
            if (row.startsWith(otherName.toLatin1() + ','))
                QVERIFY2(row.endsWith(",,,,\r"), row.constData());

        // Without limits there is nothing to name.
        const RecordingStatistics plain = statsOf(unitChangeFixture());
        const QJsonObject p =
            QJsonDocument::fromJson(StatsFormat::json(plain, QStringLiteral("run.txt"))).object();
        QCOMPARE(p[QStringLiteral("limits")][QStringLiteral("unit")].type(), QJsonValue::Null);
        QVERIFY(!StatsFormat::text(plain, QStringLiteral("run.txt")).contains(QStringLiteral("limits for")));
    }

    // A unit that comes back within an interval adds to its row there.
    void intervalTableHasOneRowPerUnitPerInterval()
    {
        // Lines at 10:00:00, :10, :20, :30 and :40 alternate m/s and ft/min with values 1 to 5,
        // then ft/min 9.0 follows at 10:01:05.
        QByteArray file;
        const char *units[] = {"m/s", "ft/min", "m/s", "ft/min", "m/s"};
        for (int i = 0; i < 5; ++i)
            file += recLine(QStringLiteral("10:00:%1.0").arg(i * 10, 2, 10, QLatin1Char('0')),
                            QLatin1StringView(units[i]), QString::number(i + 1) + QStringLiteral(".0"));
        file += recLine(QStringLiteral("10:01:05.0"), QStringLiteral("ft/min"), QStringLiteral("9.0"));
        StatsOptions options;
        options.intervalSeconds = 60;
        const RecordingStatistics s = statsOf(file, options);
        // With 60 s rows: m/s 1, 3, 5 and ft/min 2, 4 share the 10:00 interval, each unit in one
        // row, and ft/min 9 alone fills 10:01.
        QCOMPARE(s.intervals.size(), 3);
        QCOMPARE(s.intervals[0].unit, QStringLiteral("m/s"));
        QCOMPARE(s.intervals[0].samples, 3);
        QCOMPARE(s.intervals[0].mean, 3.0); // 1, 3, 5
        QCOMPARE(s.intervals[1].unit, QStringLiteral("ft/min"));
        QCOMPARE(s.intervals[1].samples, 2);
        QCOMPARE(s.intervals[1].maximum, 4.0);
        QCOMPARE(s.intervals[2].start, at(0, "10:01:00.0"));
        QCOMPARE(s.intervals[2].unit, QStringLiteral("ft/min"));
        QCOMPARE(s.intervals[2].samples, 1);
    }

    void temperatureAndAreaField()
    {
        // The fourth argument of recLine is the temperature or area field.
        const QByteArray file = recLine(QStringLiteral("10:00:00.0"), QStringLiteral("m/s"),
                                        QStringLiteral("1.0"), QStringLiteral("20.0 C")) +
                                recLine(QStringLiteral("10:00:01.0"), QStringLiteral("m/s"),
                                        QStringLiteral("1.0"), QStringLiteral("OL C")) +
                                recLine(QStringLiteral("10:00:02.0"), QStringLiteral("m/s"),
                                        QStringLiteral("OL"), QStringLiteral("21.0 C")) +
                                recLine(QStringLiteral("10:00:03.0"), QStringLiteral("m/s"),
                                        QStringLiteral("1.0"), QStringLiteral("-OL F")) +
                                recLine(QStringLiteral("10:00:04.0"), QStringLiteral("m/s"),
                                        QStringLiteral("1.0"), QStringLiteral("70.25 F")) +
                                recLine(QStringLiteral("10:00:05.0"), QStringLiteral("CMM"),
                                        QStringLiteral("120"), QStringLiteral("0.125"));
        StatsOptions options;
        // The statistics are taken over the temperature or area column instead of the value
        // column.
        options.field = StatsField::TemperatureOrArea;
        const RecordingStatistics s = statsOf(file, options);
        // The value's overload does not touch the temperature beside it.
        QCOMPARE(s.skipped.overload, 2);
        QCOMPARE(s.units.size(), 3);
        QCOMPARE(s.units[0].unit, QStringLiteral("C"));
        // C holds 20.0 and 21.0, and F holds only 70.25, which has two decimals.
        QCOMPARE(s.units[0].mean, 20.5);
        QCOMPARE(s.units[1].unit, QStringLiteral("F"));
        QCOMPARE(s.units[1].decimals, 2);
        // The CMM line's 0.125 counts under the unit "m2".
        QCOMPARE(s.units[2].unit, QStringLiteral("m2"));
        QCOMPARE(s.units[2].mean, 0.125);
    }

    void recordRangeAndHeading()
    {
        QByteArray file = "      TIME,   UNIT,      RANGE,      VALUE,  TEMP/AREA, FUNCTION,   BATTERY,\r\n";
        for (int i = 0; i < 10; ++i)
            file += recLine(QStringLiteral("10:00:%1.0").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("m/s"), QString::number(i + 1) + QStringLiteral(".0"));
        StatsOptions options;
        // from and to are record numbers starting at 1, both included: records 3 to 6 hold values
        // 3.0 to 6.0, and record 3 is at 10:00:02.
        options.from = 3;
        options.to = 6;
        const RecordingStatistics s = statsOf(file, options);
        QVERIFY(s.headingLine);
        // records counts every data line in the file, inside the range or not. The heading line is
        // not counted.
        QCOMPARE(s.records, 10);
        QCOMPARE(s.firstRecord, 3);
        QCOMPARE(s.lastRecord, 6);
        QCOMPARE(s.samples, 4);
        QCOMPARE(s.units[0].minimum, 3.0);
        QCOMPARE(s.units[0].maximum, 6.0);
        QCOMPARE(s.first, at(0, "10:00:02.0"));
    }

    void rangeKeepsTheDaysBeforeIt()
    {
        QByteArray file =
            recLine(QStringLiteral("23:00:00.0"), QStringLiteral("m/s"), QStringLiteral("1.0")) +
            recLine(QStringLiteral("01:00:00.0"), QStringLiteral("m/s"), QStringLiteral("2.0")) +
            recLine(QStringLiteral("02:00:00.0"), QStringLiteral("m/s"), QStringLiteral("3.0"));
        StatsOptions options;
        // Record 1 is left out, but its 23:00 clock is still read, so 01:00 is known to fall on
        // day 1.
        options.from = 2;
        const RecordingStatistics s = statsOf(file, options);
        QCOMPARE(s.first, at(1, "01:00:00.0"));
        QCOMPARE(s.samples, 2);
    }

    void intervalTableAlignedToTheClock()
    {
        // Every 30 s from 10:04:30 to 10:14:00: 1-minute rows from 10:04:00.
        QByteArray file;
        for (int i = 0; i < 20; ++i) {
            // Seconds from midnight: 10:04:30 plus 30 s for each i, so the twentieth sample is at
            // 10:14:00.
            const int t = 10 * 3600 + 4 * 60 + 30 + 30 * i;
            file += recLine(QStringLiteral("%1:%2:%3.0")
                                .arg(t / 3600, 2, 10, QLatin1Char('0'))
                                .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(t % 60, 2, 10, QLatin1Char('0')),
                            QStringLiteral("m/s"), QString::number(i) + QStringLiteral(".0"));
        }
        const RecordingStatistics s = statsOf(file);
        QCOMPARE(s.intervalSeconds, 60);
        QCOMPARE(s.intervals.size(), 11);
        // Rows start on whole minutes, so the first row begins at 10:04:00 with one sample, and
        // the next holds 10:05:00 and 10:05:30 (values 1 and 2).
        QCOMPARE(s.intervals[0].start, at(0, "10:04:00.0"));
        QCOMPARE(s.intervals[0].samples, 1);
        QCOMPARE(s.intervals[1].start, at(0, "10:05:00.0"));
        QCOMPARE(s.intervals[1].samples, 2);
        QCOMPARE(s.intervals[1].minimum, 1.0);
        QCOMPARE(s.intervals[1].mean, 1.5);
        QCOMPARE(s.intervals[1].maximum, 2.0);
        QCOMPARE(s.intervals[10].start, at(0, "10:14:00.0"));

        StatsOptions fifteen;
        fifteen.intervalSeconds = 900;
        const RecordingStatistics q = statsOf(file, fifteen);
        QCOMPARE(q.intervals.size(), 1);
        // A 900 s step aligns to the quarter hour, so one row from 10:00:00 holds all 20 samples.
        QCOMPARE(q.intervals[0].start, at(0, "10:00:00.0"));
        QCOMPARE(q.intervals[0].samples, 20);
    }

    void intervalStepChosenForAtMostFiftyRows_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("rows");
        // 50 samples a minute apart fill 50 one-minute rows. 51 would need 51 rows, so 5-minute
        // rows are used instead, giving 11 rows for minutes 0 to 50.
        QTest::newRow("50 min: 1 min") << 50 << 60 << 50;
        QTest::newRow("51 min: 5 min") << 51 << 300 << 11;
        // 240 min gives 48 rows of 5 min. 300 min would need 60 such rows, so 15-minute rows give
        // 20. 1200 min would need 80 quarter-hour rows, so 1-hour rows give 20. 4320 min would
        // need 72 hourly rows, so day rows give 3.
        QTest::newRow("4 h: 5 min") << 240 << 300 << 48;
        QTest::newRow("5 h: 15 min") << 300 << 900 << 20;
        QTest::newRow("20 h: 1 h") << 1200 << 3600 << 20;
        QTest::newRow("3 d: 1 d") << 3 * 1440 << 86400 << 3;
    }
    void intervalStepChosenForAtMostFiftyRows()
    {
        QFETCH(int, minutes);
        QFETCH(int, step);
        QFETCH(int, rows);
        // One sample a minute from midnight, as lines fed straight in.
        StatsAccumulator accumulator({});
        for (int m = 0; m < minutes; ++m)
            accumulator.addLine(recLine(QStringLiteral("%1:%2:00.0")
                                            .arg(m / 60 % 24, 2, 10, QLatin1Char('0'))
                                            .arg(m % 60, 2, 10, QLatin1Char('0')),
                                        QStringLiteral("m/s"), QStringLiteral("1.0"))
                                    .chopped(2));
        const RecordingStatistics s = accumulator.finish();
        QCOMPARE(s.intervalSeconds, step);
        QCOMPARE(s.intervals.size(), rows);
    }

    void randomAgainstSorting()
    {
        // A seed from QUORVANE_TEST_SEED repeats an earlier run exactly. Otherwise a fresh seed is
        // drawn and printed, so a failure can be replayed.
        const quint32 seed = qEnvironmentVariableIsSet("QUORVANE_TEST_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("QUORVANE_TEST_SEED"))
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u (QUORVANE_TEST_SEED repeats it)", seed);
        QRandomGenerator random(seed);
        const int n = 2000 + int(random.bounded(3000));
        QByteArray file;
        std::vector<double> values;
        for (int i = 0; i < n; ++i) {
            // Values are whole hundredths from 0 to 19.99, and every seventh is raised by 5. Two
            // decimals therefore print each value exactly.
            const int hundredths = int(random.bounded(2000)) + (i % 7 == 0 ? 500 : 0);
            const double v = hundredths / 100.0;
            values.push_back(v);
            const int t = (i * 13) % 864000; // tenths, wraps past midnight now and then
            file += recLine(QStringLiteral("%1:%2:%3.%4")
                                .arg(t / 36000 % 24, 2, 10, QLatin1Char('0'))
                                .arg(t / 600 % 60, 2, 10, QLatin1Char('0'))
                                .arg(t / 10 % 60, 2, 10, QLatin1Char('0'))
                                .arg(t % 10),
                            QStringLiteral("m/s"), QString::number(v, 'f', 2));
        }
        const RecordingStatistics s = statsOf(file);
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // The same linear interpolation as the accumulator, over the fully sorted values. hi is
        // clamped so that p = 1 does not index past the end.
        auto oracle = [&](double p) {
            const double h = (n - 1) * p;
            const size_t lo = size_t(std::floor(h));
            const size_t hi = std::min(lo + 1, sorted.size() - 1);
            return sorted[lo] + (h - double(lo)) * (sorted[hi] - sorted[lo]);
        };
        double sum = 0;
        for (double v : values)
            sum += v;
        const double mean = sum / n;
        double squares = 0;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        const UnitStatistics &u = s.units[0];
        QCOMPARE(u.samples, n);
        QVERIFY(std::abs(u.mean - mean) < 1e-9);
        // Sample standard deviation, dividing by n-1 as in midnightCrossing.
        QVERIFY(std::abs(u.standardDeviation - std::sqrt(squares / (n - 1))) < 1e-9);
        QVERIFY(std::abs(u.median - oracle(0.5)) < 1e-9);
        QVERIFY(std::abs(u.p5 - oracle(0.05)) < 1e-9);
        QVERIFY(std::abs(u.p95 - oracle(0.95)) < 1e-9);
        QCOMPARE(u.minimum, sorted.front());
        QCOMPARE(u.maximum, sorted.back());
    }

    void jsonKeysAndNumbers()
    {
        StatsOptions options;
        options.upper = 3.5;
        options.date = QDate(2026, 3, 1);
        const RecordingStatistics s = statsOf(midnightFixture(), options);
        const QJsonObject o =
            QJsonDocument::fromJson(StatsFormat::json(s, QStringLiteral("run.txt"))).object();
        QCOMPARE(o[QStringLiteral("samples")].toInt(), 5);
        // duration_s is in seconds: the 40 tenths of the midnight fixture.
        QCOMPARE(o[QStringLiteral("duration_s")].toDouble(), 4.0);
        QCOMPARE(o[QStringLiteral("last")][QStringLiteral("datetime")].toString(),
                 QStringLiteral("2026-03-02T00:00:02.0"));
        const QJsonObject u = o[QStringLiteral("units")].toArray().at(0).toObject();
        QCOMPARE(u[QStringLiteral("unit")].toString(), QStringLiteral("m/s"));
        QCOMPARE(u[QStringLiteral("mean")].toDouble(), 4.0);
        // The JSON keeps the same rounding as the text, one decimal more than the unit.
        QCOMPARE(u[QStringLiteral("sd")].toDouble(), 3.536);
        QCOMPARE(u[QStringLiteral("p95")].toDouble(), 8.8);
        QCOMPARE(u[QStringLiteral("above_s")].toDouble(), 2.0);
        QCOMPARE(u[QStringLiteral("max_at")][QStringLiteral("elapsed_s")].toDouble(), 4.0);
        // The lower limit was never set, so it comes out as JSON null rather than a number.
        QCOMPARE(o[QStringLiteral("limits")][QStringLiteral("lower")].type(), QJsonValue::Null);
    }

    void sameTextsUnderADecimalCommaLocale()
    {
        const RecordingStatistics s = statsOf(midnightFixture());
        const QString before = StatsFormat::text(s, QStringLiteral("run.txt"));
        const QByteArray json = StatsFormat::json(s, QStringLiteral("run.txt"));
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString after = StatsFormat::text(s, QStringLiteral("run.txt"));
        const QByteArray jsonAfter = StatsFormat::json(s, QStringLiteral("run.txt"));
        // The saved default is restored before any comparison, because a failing QCOMPARE returns
        // at once and would otherwise leave the comma locale for later tests.
        QLocale::setDefault(saved);
        QCOMPARE(after, before);
        QCOMPARE(jsonAfter, json);
        // The text still uses a decimal point under the comma locale.
        QVERIFY(before.contains(QStringLiteral("3.536")));
    }
};

QTEST_GUILESS_MAIN(TestStats)
#include "tst_stats.moc"
