/*
 * Turns a traverse's point records into the figures of its result and the text lines that report
 * them. computeResult uses only points that have a value in a velocity unit and converts them to
 * the first such point's unit. From these it derives the mean, the extremes, the sample deviation,
 * the outliers, the mean temperature and the flow in both unit systems from the duct area. When a
 * design flow above zero is set, the verdict is Incomplete until complete() holds, then Pass or
 * Fail by the tolerance. resultLines formats a computed result and names points as line plus
 * number.
 */
#include "traverse/TraverseResult.h"

#include "traverse/VelocityUnits.h"

#include <QtMath>

#include <cmath>

namespace quorvane {

double ductArea(const Duct &duct)
{
    // A round duct uses only the diameter. The area is in ft² for inch ducts (144 in² each) and in
    // m² for millimetre ducts (1e6 mm² each): a 300 mm round duct has about 0.0707 m².
    const double square =
        duct.shape == DuctShape::Round ? M_PI * duct.width * duct.width / 4.0 : duct.width * duct.height;
    return duct.unit == LengthUnit::Inch ? square / 144.0 : square / 1.0e6;
}

namespace {

double toCelsius(double value, const QString &unit)
{
    // Only "F" is converted; any other unit string passes through as Celsius, and 68 F gives 20.
    return unit == u"F" ? (value - 32.0) * 5.0 / 9.0 : value;
}

double fromCelsius(double value, const QString &unit)
{
    return unit == u"F" ? value * 9.0 / 5.0 + 32.0 : value;
}

} // namespace

TraverseResult computeResult(const Traverse &traverse)
{
    TraverseResult result;
    const TraverseSetup &setup = traverse.setup();
    result.imperial = setup.plan.duct.unit == LengthUnit::Inch;
    result.area = ductArea(setup.plan.duct);
    result.skipped = traverse.countIn(PointRecord::State::Skipped);
    result.pending = traverse.countIn(PointRecord::State::Pending);
    // A design flow of 0 (a file edited by hand) is no design to compare with.
    if (setup.designFlow && *setup.designFlow > 0)
        result.designFlow = setup.designFlow;
    result.tolerancePercent = setup.tolerancePercent;

    // Set before any value is read, so an early return still carries Incomplete; it is replaced by
    // Pass or Fail further down, and only when complete() holds.
    if (result.designFlow)
        result.verdict =
            result.complete() ? TraverseResult::Verdict::None : TraverseResult::Verdict::Incomplete;

    QList<int> valued;
    for (int i = 0; i < traverse.pointCount(); ++i) {
        // Points with no value, or whose unit isVelocityUnit rejects, count in none of the figures
        // below.
        if (traverse.record(i).hasValue() && isVelocityUnit(traverse.record(i).unit))
            valued << i;
    }
    result.points = int(valued.size());
    if (valued.isEmpty())
        return result;

    // The first valued point fixes the unit and the rest are converted to it, so readings in mixed
    // units are averaged in one.
    result.unit = traverse.record(valued.first()).unit;
    QList<double> values;
    double temperatureSum = 0;
    int temperatures = 0;
    for (int index : valued) {
        const PointRecord &record = traverse.record(index);
        values << convertVelocity(record.velocity, record.unit, result.unit);
        if (record.temperature) {
            // Temperatures are averaged in Celsius and reported in the first temperature's unit:
            // 68 F and 20 C average to 20 C and show as 68 F.
            if (result.temperatureUnit.isEmpty())
                result.temperatureUnit = record.temperatureUnit;
            temperatureSum += toCelsius(*record.temperature, record.temperatureUnit);
            ++temperatures;
        }
    }

    double sum = 0;
    for (double value : values)
        sum += value;
    const double mean = sum / double(values.size());
    result.meanVelocity = mean;
    // When metresPerSecondIn gives no factor, the mean is used as if it were already m/s.
    result.meanMetresPerSecond = mean * metresPerSecondIn(result.unit).value_or(1.0);

    result.lowest = result.highest = values.first();
    result.lowestIndex = result.highestIndex = valued.first();
    double squares = 0;
    for (int i = 0; i < values.size(); ++i) {
        // Strict comparisons keep the earliest point when two points tie for lowest or highest.
        if (values[i] < result.lowest) {
            result.lowest = values[i];
            result.lowestIndex = valued[i];
        }
        if (values[i] > result.highest) {
            result.highest = values[i];
            result.highestIndex = valued[i];
        }
        squares += (values[i] - mean) * (values[i] - mean);
        // A point is an outlier when it strays from the mean by more than OutlierPercent of the
        // mean's size; with a mean of 0 any nonzero value qualifies.
        if (std::abs(values[i] - mean) > std::abs(mean) * TraverseResult::OutlierPercent / 100.0)
            result.outliers << valued[i];
    }
    // Uses the sample deviation with n-1. A single point gives 0 instead of a division by zero,
    // and a zero mean gives 0 % variation.
    result.standardDeviation = values.size() > 1 ? std::sqrt(squares / double(values.size() - 1)) : 0.0;
    result.variationPercent = mean != 0 ? 100.0 * result.standardDeviation / std::abs(mean) : 0.0;

    if (temperatures > 0)
        result.temperature = fromCelsius(temperatureSum / temperatures, result.temperatureUnit);

    // The duct's unit decides the flow's: m2 with m/s, ft2 with ft/min.
    if (result.imperial) {
        // m/s divided by 0.00508 is ft/min, and that times the ft² area is CFM; the area times
        // 0.09290304 gives m² for the metric flow.
        result.flowCfm = result.meanMetresPerSecond / 0.00508 * result.area;
        const double squareMetres = result.area * 0.09290304;
        result.flowCubicMetresPerSecond = result.meanMetresPerSecond * squareMetres;
    } else {
        // m/s times m² is m³/s. Divided by 0.028316846592 (m³ per ft³) it becomes ft³/s, and times
        // 60 it is CFM. 5 m/s through 0.0707 m² is 0.353 m³/s, about 1272 m³/h.
        result.flowCubicMetresPerSecond = result.meanMetresPerSecond * result.area;
        result.flowCfm = result.flowCubicMetresPerSecond / 0.028316846592 * 60.0;
    }
    result.flowCubicMetresPerHour = result.flowCubicMetresPerSecond * 3600.0;

    if (result.designFlow) {
        // Signed against the design: 1100 measured for 1000 designed is +10 %.
        result.differencePercent = 100.0 * (result.flow() - *result.designFlow) / *result.designFlow;
        // A difference exactly at the tolerance passes, whatever the last bit of the division says.
        const bool within = std::abs(result.differencePercent) <= result.tolerancePercent + 1e-9;
        // Without complete() the verdict stays Incomplete even when the difference is within
        // tolerance, and pass keeps its default.
        if (result.complete()) {
            result.pass = within;
            result.verdict = within ? TraverseResult::Verdict::Pass : TraverseResult::Verdict::Fail;
        }
    }
    return result;
}

QString verdictText(TraverseResult::Verdict verdict)
{
    switch (verdict) {
    case TraverseResult::Verdict::Pass:
        return QStringLiteral("PASS");
    case TraverseResult::Verdict::Fail:
        return QStringLiteral("FAIL");
    case TraverseResult::Verdict::Incomplete:
        return QStringLiteral("incomplete: no result");
    case TraverseResult::Verdict::None:
        break;
    }
    // None gives an empty string, as does any value outside the listed cases.
    return QString();
}

QString velocityText(double value, const QString &unit)
{
    // Decimals depend on the unit: ft/min shows whole numbers, km/hr and MPH show one, and any
    // other unit shows two.
    int decimals = 2;
    if (unit == u"ft/min")
        decimals = 0;
    else if (unit == u"km/hr" || unit == u"MPH")
        decimals = 1;
    return QString::number(value, 'f', decimals);
}

QStringList resultLines(const TraverseResult &result, const Traverse &traverse)
{
    QStringList lines;
    const auto pointName = [&](int index) {
        const TraversePoint &point = traverse.point(index);
        return point.line + QString::number(point.number);
    };
    lines << QStringLiteral("Points: %1 of %2 (%3 skipped, %4 not taken)")
                 .arg(result.points)
                 .arg(traverse.pointCount())
                 .arg(result.skipped)
                 .arg(result.pending);
    lines << QStringLiteral("Area: %1 %2").arg(QString::number(result.area, 'f', 4), result.areaUnit());
    const auto designLine = [&] {
        return QStringLiteral("Design flow: %1 %2, tolerance %3 %")
            .arg(QString::number(*result.designFlow, 'g', 10), result.flowUnit(),
                 QString::number(result.tolerancePercent, 'g', 10));
    };
    // An invalid result shows only counts and area, plus the design line when the verdict is
    // Incomplete. The lines below read lowestIndex and highestIndex, which are set only once a
    // value has been found.
    if (!result.valid()) {
        lines << QStringLiteral("No point has a value yet: no mean velocity, no flow.");
        if (result.verdict == TraverseResult::Verdict::Incomplete)
            lines << designLine() << QStringLiteral("Result: %1").arg(verdictText(result.verdict));
        return lines;
    }
    const QString unit = result.unit;
    lines << QStringLiteral("Mean velocity: %1 %2").arg(velocityText(result.meanVelocity, unit), unit);
    if (result.imperial) {
        lines << QStringLiteral("Air flow: %1 CFM").arg(QString::number(result.flowCfm, 'f', 0));
    } else {
        lines << QStringLiteral("Air flow: %1 m3/h")
                     .arg(QString::number(result.flowCubicMetresPerHour, 'f', 1));
        lines << QStringLiteral("Air flow: %1 m3/s")
                     .arg(QString::number(result.flowCubicMetresPerSecond, 'f', 4));
    }
    lines << QStringLiteral("Lowest point: %1 %2 at %3")
                 .arg(velocityText(result.lowest, unit), unit, pointName(result.lowestIndex));
    lines << QStringLiteral("Highest point: %1 %2 at %3")
                 .arg(velocityText(result.highest, unit), unit, pointName(result.highestIndex));
    lines << QStringLiteral("Standard deviation: %1 %2")
                 .arg(QString::number(result.standardDeviation, 'f', unit == u"ft/min" ? 1 : 3), unit);
    lines << QStringLiteral("Coefficient of variation: %1 %")
                 .arg(QString::number(result.variationPercent, 'f', 1));
    QStringList outliers;
    for (int index : result.outliers)
        outliers << pointName(index);
    lines << QStringLiteral("Points more than 20 % from the mean: %1")
                 .arg(outliers.isEmpty() ? QStringLiteral("none") : outliers.join(QStringLiteral(", ")));
    if (result.temperature)
        lines << QStringLiteral("Mean temperature: %1 %2")
                     .arg(QString::number(*result.temperature, 'f', 1), result.temperatureUnit);
    if (result.designFlow) {
        lines << designLine();
        // A "+" is added for zero or more; a negative difference already carries its minus sign
        // from QString::number.
        lines << QStringLiteral("Difference: %1%2 %: %3")
                     .arg(result.differencePercent >= 0 ? QStringLiteral("+") : QString(),
                          QString::number(result.differencePercent, 'f', 1), verdictText(result.verdict));
    }
    return lines;
}

} // namespace quorvane
