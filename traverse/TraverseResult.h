#pragma once
// The result of a traverse: the arithmetic mean of the points' velocities (the
// rule of both methods), the duct's area and the air flow, with the spread of
// the points and the check against a design flow. Metric ducts (mm) give m2,
// m3/h and m3/s; imperial ducts (in) give ft2 and CFM.

#include "traverse/Traverse.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

struct TraverseResult {
    static constexpr double OutlierPercent = 20;

    // The design check. No verdict before every point is taken, typed or skipped:
    // the flow of a part of the points says nothing of the duct.
    enum class Verdict { None, Incomplete, Pass, Fail };

    int points = 0; // with a value (taken or typed)
    int skipped = 0;
    int pending = 0;
    QString unit; // the velocities' unit: the first valued point's

    double meanVelocity = 0; // in `unit`
    double meanMetresPerSecond = 0;
    double lowest = 0;
    int lowestIndex = -1;
    double highest = 0;
    int highestIndex = -1;
    double standardDeviation = 0; // of the points, n - 1 in the divisor
    double variationPercent = 0;  // standard deviation / mean
    QList<int> outliers;          // points more than 20 % from the mean

    bool imperial = false;
    double area = 0; // m2 or ft2
    double flowCubicMetresPerHour = 0;
    double flowCubicMetresPerSecond = 0;
    double flowCfm = 0;

    std::optional<double> temperature;
    QString temperatureUnit;

    std::optional<double> designFlow; // in flowUnit()
    double tolerancePercent = 0;
    double differencePercent = 0;
    bool pass = false;               // a complete traverse within the tolerance
    Verdict verdict = Verdict::None; // None: no design flow, or no point with a value

    bool valid() const { return points > 0; }
    bool complete() const { return pending == 0; }
    QString areaUnit() const { return imperial ? QStringLiteral("ft2") : QStringLiteral("m2"); }
    // The flow the design is compared with: m3/h or CFM.
    double flow() const { return imperial ? flowCfm : flowCubicMetresPerHour; }
    QString flowUnit() const { return imperial ? QStringLiteral("CFM") : QStringLiteral("m3/h"); }
};

// The cross-section in m2 (duct in mm) or ft2 (duct in inches).
double ductArea(const Duct &duct);

TraverseResult computeResult(const Traverse &traverse);

// "PASS", "FAIL", "incomplete: no result"; empty for no verdict.
QString verdictText(TraverseResult::Verdict verdict);

// "label: value unit" lines, for the command line and the window.
QStringList resultLines(const TraverseResult &result, const Traverse &traverse);

// A velocity as shown beside the meter's own: digits after the point by unit.
QString velocityText(double value, const QString &unit);

} // namespace quorvane
