/*
 * Lays out and writes the PDF measurement report of one recording from statistics already computed
 * and a chart model already filled. write builds a ReportLayout with the paper and the footer,
 * lets lay add the sections in page order, then writes the file. lay takes everything from the
 * input: source fields, the chart drawing, per-unit statistics, limit and design sections that
 * appear only when limits or a design value are set, left-out samples and gaps, a note on methods,
 * and the interval table. loadChart must have filled `input.chart` before write runs. lay uses
 * designCheck for its verdict.
 */
#include "report/RecordingReport.h"

#include "common/NumberText.h"
#include "recording/RecordingFile.h"
#include "report/ReportHeader.h"
#include "report/ReportLayout.h"
#include "stats/StatsAccumulator.h"
#include "stats/StatsFormat.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include <cmath>

namespace quorvane {

namespace {

using Cell = ReportLayout::Cell;

// Pointers to Cell's makers, so that the tables below read left(text) and right(text) for the
// cell's alignment.
const auto left = &Cell::left;
const auto right = &Cell::right;

QString unitName(const QString &unit)
{
    // An empty unit prints as "(no unit)" so that its row does not begin blank.
    return unit.isEmpty() ? QStringLiteral("(no unit)") : unit;
}

QString fieldTitle(StatsField field)
{
    return field == StatsField::Value ? QStringLiteral("value") : QStringLiteral("temperature or area");
}

} // namespace

std::optional<DesignCheck> RecordingReport::designCheck(const UnitStatistics &unit,
                                                        const ReportDetails &details)
{
    // There is no check without both a design value and a tolerance; a zero design value would
    // also divide by zero in the percentage.
    if (!details.design || !details.tolerance || *details.design == 0)
        return std::nullopt;
    DesignCheck check;
    // The mean as printed, so that the verdict agrees with the numbers a reader sees.
    check.mean = StatsFormat::rounded(unit.mean, unit.decimals + 1);
    // The difference is taken in percent of the design value's magnitude, so the sign says which
    // side the mean lies on: a design of 50 and a mean of 51.5 give +3.0 %, and a design of -50
    // and a mean of -51.5 give -3.0 %.
    check.difference = (check.mean - *details.design) / std::abs(*details.design) * 100.0;
    // The small slack keeps a difference that lies exactly on the tolerance, such as 3 % against ±
    // 3 %, from failing through floating-point rounding.
    check.pass = std::abs(check.difference) <= *details.tolerance + 1e-9;
    return check;
}

bool RecordingReport::loadChart(RecordingReportInput &input, const ReportChart::Lines &lines,
                                QString *problem)
{
    const RecordingStatistics &s = input.statistics;
    // A null unit passes an empty unit name, which the chart lines take as the first unit found.
    const UnitStatistics *unit = s.limitedUnit();
    // Times of day alone repeat from one day to the next.
    const bool days = s.first / TenthsPerDay != s.last / TenthsPerDay;
    return lines.make(input.chart, problem, s.firstRecord, s.lastRecord, unit ? unit->unit : QString(), days,
                      s.options.date);
}

void RecordingReport::lay(const RecordingReportInput &input, ReportLayout &layout)
{
    const RecordingStatistics &s = input.statistics;
    const ReportDetails &d = input.details;
    const std::optional<QDate> &date = s.options.date;
    // Only the file name, without its folder, appears in the header and the source fields.
    const QString fileName = QFileInfo(input.file).fileName();

    layReportHeader(layout, d, reportTitle(d, QStringLiteral("Measurement report")),
                    QStringLiteral("%1, %2 field").arg(fileName, fieldTitle(s.options.field)));

    layout.heading(QStringLiteral("Source"));
    std::vector<std::pair<QString, QString>> source;
    source.emplace_back(QStringLiteral("File"), fileName);
    source.emplace_back(QStringLiteral("Records"),
                        QStringLiteral("%1 to %2 of %3").arg(s.firstRecord).arg(s.lastRecord).arg(s.records));
    source.emplace_back(QStringLiteral("First"), StatsFormat::time(s.first, date));
    source.emplace_back(QStringLiteral("Last"), StatsFormat::time(s.last, date));
    // The duration is kept in tenths of a second; dividing by 10 gives seconds.
    source.emplace_back(QStringLiteral("Duration"), StatsFormat::duration(double(s.duration()) / 10.0));
    source.emplace_back(QStringLiteral("Date"),
                        date ? date->toString(Qt::ISODate) : QStringLiteral("date not recorded"));
    source.emplace_back(QStringLiteral("Samples used"), QString::number(s.samples));
    source.emplace_back(QStringLiteral("Samples left out"), QString::number(s.skipped.total()));
    // An interval needs at least two timed lines, so the median interval and the gap count are
    // shown only then.
    if (s.timedLines > 1) {
        source.emplace_back(QStringLiteral("Median interval"),
                            StatsFormat::number(s.medianInterval, 1) + QStringLiteral(" s"));
        source.emplace_back(
            QStringLiteral("Gaps"),
            QStringLiteral("%1 longer than %2 s")
                .arg(s.gapCount)
                .arg(StatsFormat::number(RecordingStatistics::GapFactor * s.medianInterval, 1)));
    }
    layout.fields(source);

    layout.heading(QStringLiteral("Chart"));
    const double chartWidth = layout.contentWidth();
    const double chartHeight = 190;
    const ChartModel chart = input.chart;
    const std::optional<double> upper = s.options.upper, lower = s.options.lower;
    // The drawing callback captures copies of the chart, its size and the limits, so it does not
    // depend on `input` or on locals when the layout calls it.
    layout.drawing(chartHeight, [=](QPainter &p, const QRectF &r) {
        // Laid out at the screen's 96 dots per inch: the chart's fonts keep their point sizes.
        ReportChart::paint(chart, p, r, QSizeF(chartWidth, chartHeight) * (96.0 / 72.0), upper, lower);
    });
    layout.heading(QStringLiteral("Statistics"));
    std::vector<std::vector<Cell>> rows;
    for (const UnitStatistics &u : s.units) {
        // `n` is the meter's resolution: minimum and maximum print with `n` decimals and computed
        // values with one more, e.g. with 2 decimals 12.34 and a mean of 12.345.
        const int n = u.decimals;
        rows.push_back({left(unitName(u.unit)), right(QString::number(u.samples)),
                        right(StatsFormat::number(u.minimum, n)), right(StatsFormat::number(u.maximum, n)),
                        right(StatsFormat::number(u.mean, n + 1)),
                        right(StatsFormat::number(u.standardDeviation, n + 1)),
                        right(StatsFormat::number(u.median, n + 1)), right(StatsFormat::number(u.p5, n + 1)),
                        right(StatsFormat::number(u.p95, n + 1))});
    }
    // The nine widths add up to 1, one for each header cell; the widths of every table in this
    // report add up to 1 as well.
    layout.table({0.12, 0.10, 0.11, 0.11, 0.11, 0.11, 0.12, 0.11, 0.11},
                 {left(QStringLiteral("Unit")), right(QStringLiteral("Samples")),
                  right(QStringLiteral("Minimum")), right(QStringLiteral("Maximum")),
                  right(QStringLiteral("Mean")), right(QStringLiteral("Std dev")),
                  right(QStringLiteral("Median")), right(QStringLiteral("5th pct")),
                  right(QStringLiteral("95th pct"))},
                 rows);
    layout.space(6);
    rows.clear();
    for (const UnitStatistics &u : s.units)
        rows.push_back({left(unitName(u.unit)), left(StatsFormat::time(u.minimumAt, date)),
                        left(StatsFormat::time(u.maximumAt, date))});
    layout.table({0.2, 0.4, 0.4},
                 {left(QStringLiteral("Unit")), left(QStringLiteral("Minimum first at")),
                  left(QStringLiteral("Maximum first at"))},
                 rows);

    // The limits and the design value are in one unit; a value in another is another quantity.
    const UnitStatistics *judged = s.limitedUnit();
    const QString judgedName = judged ? unitName(judged->unit) : QString();
    // These are the same conditions designCheck tests, plus a judged unit, so `check` holds a
    // value whenever the design section below runs.
    const bool design = d.design && d.tolerance && *d.design != 0 && judged;
    QStringList others;
    // The units that are not limited are the ones the limits and the design value are not held
    // against.
    for (const UnitStatistics &u : s.units)
        if (!u.limited)
            others << unitName(u.unit);
    // The note appears only when something is judged and at least one unit stays out of it.
    if ((upper || lower || design) && !others.isEmpty()) {
        layout.space(4);
        const bool limits = upper || lower;
        // With limits only it reads "limits are ... not held against them"; with a design value
        // only it reads "design value is ... against it".
        const QString judgedText = limits ? (design ? QStringLiteral("limits and the design value are")
                                                    : QStringLiteral("limits are"))
                                          : QStringLiteral("design value is");
        layout.paragraph(QStringLiteral("The unit changed during the recording. The %1 in %2, the unit "
                                        "the chart shows; the rows in %3 are not held against %4.")
                             .arg(judgedText, judgedName, others.join(QStringLiteral(", ")),
                                  limits ? QStringLiteral("them") : QStringLiteral("it")),
                         8.5, false, QColor(90, 90, 90));
    }
    if (upper || lower) {
        layout.space(6);
        rows.clear();
        const QString none = QStringLiteral("-");
        for (const UnitStatistics &u : s.units) {
            // Counts and times go only to the limited unit's row; every other row gets "-".
            const bool held = u.limited;
            std::vector<Cell> row{left(unitName(u.unit))};
            row.push_back(right(upper && held ? QString::number(u.aboveSamples) : none));
            row.push_back(right(upper && held ? StatsFormat::duration(u.aboveSeconds) : none));
            row.push_back(right(lower && held ? QString::number(u.belowSamples) : none));
            row.push_back(right(lower && held ? StatsFormat::duration(u.belowSeconds) : none));
            rows.push_back(row);
        }
        // The judged unit follows the limit in the headings, e.g. an upper limit in V gives "Above
        // <limit> V: samples".
        const QString in = judged ? u' ' + judged->unit : QString();
        const QString above =
            upper ? QStringLiteral("Above %1%2").arg(generalNumber(*upper), in) : QStringLiteral("Above");
        const QString below =
            lower ? QStringLiteral("Below %1%2").arg(generalNumber(*lower), in) : QStringLiteral("Below");
        layout.table({0.2, 0.2, 0.2, 0.2, 0.2},
                     {left(QStringLiteral("Unit")), right(above + QStringLiteral(": samples")),
                      right(above + QStringLiteral(": time")), right(below + QStringLiteral(": samples")),
                      right(below + QStringLiteral(": time"))},
                     rows);
    }

    if (design) {
        layout.heading(QStringLiteral("Design check (%1)").arg(judgedName));
        rows.clear();
        const std::optional<DesignCheck> check = designCheck(*judged, d);
        rows.push_back({left(judgedName), right(generalNumber(*d.design)),
                        right(QStringLiteral("± %1 %").arg(generalNumber(*d.tolerance))),
                        right(StatsFormat::number(check->mean, judged->decimals + 1)),
                        right((check->difference > 0 ? QStringLiteral("+") : QString()) +
                              StatsFormat::number(check->difference, 1) + QStringLiteral(" %")),
                        right(check->pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))});
        layout.table({0.16, 0.16, 0.16, 0.18, 0.18, 0.16},
                     {left(QStringLiteral("Unit")), right(QStringLiteral("Design")),
                      right(QStringLiteral("Tolerance")), right(QStringLiteral("Measured mean")),
                      right(QStringLiteral("Difference")), right(QStringLiteral("Result"))},
                     rows);
        // Units other than the judged one get no verdict, and this line says so under the table.
        if (!others.isEmpty())
            layout.paragraph(QStringLiteral("No verdict for %1: the design value is in %2.")
                                 .arg(others.join(QStringLiteral(", ")), judgedName),
                             8.5, false, QColor(90, 90, 90));
        layout.space(4);
        layout.paragraph(QStringLiteral("Result: ") +
                             (check->pass ? QStringLiteral("PASS") : QStringLiteral("FAIL")),
                         13, true, check->pass ? QColor(20, 120, 50) : QColor(190, 30, 30));
    }

    const SkippedSamples &k = s.skipped;
    // One heading covers both the left-out samples and the gaps.
    if (k.total() > 0 || s.gapCount > 0)
        layout.heading(QStringLiteral("Left out and gaps"));
    if (k.total() > 0) {
        QStringList parts;
        // The reasons print in this fixed order and a zero count is dropped, e.g. 3 overloads and
        // 1 empty field give "Samples left out: 3 overload (OL, -OL), 1 empty field."
        const std::pair<qint64, const char *> reasons[] = {
            {k.overload, "overload (OL, -OL)"},
            {k.noCom, "meter silent (NO COM)"},
            {k.hold, "held (HOLD)"},
            {k.empty, "empty field"},
            {k.notNumber, "not a number"},
            {k.notRecording, "not a recording line"},
        };
        for (const auto &[count, what] : reasons)
            if (count > 0)
                parts << QStringLiteral("%1 %2").arg(count).arg(QLatin1StringView(what));
        QString text = QStringLiteral("Samples left out: ") + parts.join(QStringLiteral(", ")) + u'.';
        // The listed line numbers can be fewer than the not-recording count; "and more" marks that
        // case.
        if (!k.notRecordingLines.isEmpty()) {
            QStringList numbers;
            for (qint64 n : k.notRecordingLines)
                numbers << QString::number(n);
            text += QStringLiteral(" Lines without the recording layout: ") +
                    numbers.join(QStringLiteral(", ")) +
                    (k.notRecording > k.notRecordingLines.size() ? QStringLiteral(" and more") : QString()) +
                    u'.';
        }
        layout.paragraph(text);
    }
    if (!s.gaps.isEmpty()) {
        layout.space(4);
        rows.clear();
        for (const Gap &gap : s.gaps)
            rows.push_back({left(StatsFormat::time(gap.start, date)),
                            right(StatsFormat::duration(double(gap.length) / 10.0))});
        layout.table({0.5, 0.5},
                     {left(QStringLiteral("Gap after the sample at")), right(QStringLiteral("Length"))},
                     rows);
        // `gaps` can hold fewer entries than `gapCount`, e.g. 10 listed of 25, and the note says
        // how many are shown.
        if (s.gapCount > s.gaps.size())
            layout.paragraph(
                QStringLiteral("The %1 longest of %2 gaps are listed.").arg(s.gaps.size()).arg(s.gapCount));
    }
    layout.space(8);
    // The clause about the date is added only when the file recorded none.
    layout.paragraph(
        QStringLiteral("Numbers use a decimal point. Minimum and maximum in the meter's resolution, "
                       "computed values with one decimal more. Standard deviation of the sample "
                       "(n - 1); percentiles by linear interpolation between the nearest ranks. A "
                       "sample stands for the time to the next time stamp, before a gap and at the "
                       "end for the median interval. Times are times of day from the file%1.")
            .arg(date ? QString() : QStringLiteral(", the date not recorded")),
        8, false, QColor(90, 90, 90));

    // The interval table starts on its own page and appears only when the statistics hold
    // intervals.
    if (!s.intervals.isEmpty()) {
        layout.pageBreak();
        layout.heading(QStringLiteral("Interval table (%1)").arg(StatsFormat::step(s.intervalSeconds)));
        rows.clear();
        for (const IntervalRow &row : s.intervals)
            rows.push_back({left(StatsFormat::time(row.start, date)), left(unitName(row.unit)),
                            right(QString::number(row.samples)),
                            right(StatsFormat::number(row.minimum, row.decimals)),
                            right(StatsFormat::number(row.mean, row.decimals + 1)),
                            right(StatsFormat::number(row.maximum, row.decimals))});
        layout.table({0.32, 0.12, 0.14, 0.14, 0.14, 0.14},
                     {left(QStringLiteral("Start")), left(QStringLiteral("Unit")),
                      right(QStringLiteral("Samples")), right(QStringLiteral("Minimum")),
                      right(QStringLiteral("Mean")), right(QStringLiteral("Maximum"))},
                     rows);
    }
}

bool RecordingReport::write(const RecordingReportInput &input, const QString &path, QString *problem)
{
    // The footer takes `madeAt` from the input, so the time printed is the one set when the input
    // was made, not when the file is written.
    ReportLayout layout(input.details.paper, reportFooter(input.madeAt));
    lay(input, layout);
    // The same title as the header is passed to the writer for the PDF document itself.
    const QString title = reportTitle(input.details, QStringLiteral("Measurement report"));
    return layout.write(path, title, problem);
}

} // namespace quorvane
