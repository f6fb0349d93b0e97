#pragma once
// The points of a duct traverse as a pure function of the duct and the method:
// each point's line, number and insertion depth from the port wall. A request
// that names no such duct, method or count gives an error text instead of a plan.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

enum class DuctShape { Round, Rectangular };
enum class LengthUnit { Millimetre, Inch };
enum class TraverseMethod { LogTchebycheff, EqualArea };

struct Duct {
    DuctShape shape = DuctShape::Round;
    double width = 0;  // a round duct's inner diameter; a rectangular duct's side with the ports
    double height = 0; // a rectangular duct's side the probe crosses; a round duct: the diameter again
    LengthUnit unit = LengthUnit::Millimetre;

    bool operator==(const Duct &) const = default;
};

struct PlanRequest {
    Duct duct;
    TraverseMethod method = TraverseMethod::LogTchebycheff;
    int pointsPerLine = 0; // 0: the method's default for the duct
    int lines = 0;         // 0: the method's default for the duct
    double offset = 0;     // added to every depth: the port's wall and insulation
};

struct TraversePoint {
    QString line;        // "A", "B", ... (rectangular: a port on the wide side; round: a diameter)
    int number = 0;      // 1 at the port wall
    double fraction = 0; // of the crossed dimension, from the port wall
    double depth = 0;    // insertion depth in the duct's unit, offset included, to a thousandth
    // Where the point lies in the cross-section, as fractions of its bounding box
    // (x to the right, y down): for drawings.
    double x = 0;
    double y = 0;
};

struct TraversePlan {
    Duct duct;
    TraverseMethod method = TraverseMethod::LogTchebycheff;
    int pointsPerLine = 0;
    int lines = 0;
    double offset = 0;
    QList<TraversePoint> points; // line by line, each from the port wall
    // Rectangular: where each line's port is drilled, from the edge of the width,
    // in the duct's unit to a thousandth; empty for a round duct.
    QList<double> ports;

    // The request that makes this plan again.
    PlanRequest request() const { return {duct, method, pointsPerLine, lines, offset}; }
};

struct PlanOutcome {
    std::optional<TraversePlan> plan;
    QString error; // names the wrong value and what is accepted
};

PlanOutcome makeTraversePlan(const PlanRequest &request);

// The sizes a plan takes, in the unit's own terms: a duct a probe crosses by hand.
// Anything outside is a typing slip (a missing decimal point, an exponent).
struct SizeRange {
    double smallest = 0;
    double largest = 0;
};
SizeRange ductSizeRange(LengthUnit unit);
double largestOffset(LengthUnit unit);

// A length of the plan to a thousandth of its unit: the digits the plan keeps.
double planLength(double value);

// Each line's port as "A 60.0": the line and where to drill it along the width.
QStringList portTexts(const TraversePlan &plan);

// The log-Tchebycheff fractions for a count, empty when the method has none.
QList<double> logTchebycheffFractions(DuctShape shape, int count);
// Equal area: the centres of n equal strips, or for a round duct (an even count,
// n/2 rings) the ring centroids R*sqrt((2i-1)/n) on both sides of the centre.
QList<double> equalAreaFractions(DuctShape shape, int count);
// The method's count for a side or diameter of the given length.
int defaultPointCount(TraverseMethod method, DuctShape shape, double length, LengthUnit unit);

// Names as the command line and the file write them.
QString methodName(TraverseMethod method);  // "log-tchebycheff", "equal-area"
QString methodTitle(TraverseMethod method); // "log-Tchebycheff", "equal area"
std::optional<TraverseMethod> methodNamed(const QString &name);
QString unitName(LengthUnit unit); // "mm", "in"
std::optional<LengthUnit> lengthUnitNamed(const QString &name);
QString shapeName(DuctShape shape); // "round", "rectangular"
std::optional<DuctShape> shapeNamed(const QString &name);
QString lineName(int index); // 0 -> "A"

// A duct's description: "round 300 mm", "rectangular 600 x 400 mm".
QString ductText(const Duct &duct);
// A length as the plan shows it: 1 decimal in mm, 2 in inches.
QString lengthText(double value, LengthUnit unit);

} // namespace quorvane
