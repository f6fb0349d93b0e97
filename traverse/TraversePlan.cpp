/*
 * Turns a duct, a method and optional counts into a list of traverse points. makeTraversePlan
 * checks the sizes, then the offset, then the counts, and returns an error text at the first wrong
 * one; otherwise it fills a TraversePlan. The fractions along each line come from a fixed table
 * for log-Tchebycheff or from equalAreaFractions. The same rule also places a rectangular duct's
 * ports across its width. acceptedPointCounts keeps the counts each method allows and acceptedText
 * words them, so a count the tables lack is stopped before any fraction is looked up.
 */
#include "traverse/TraversePlan.h"

#include <QtMath>

#include <cmath>

namespace quorvane {

namespace {

// Upper bound of the equal-area counts, both for points per line and, on a rectangular duct, for
// lines; it is also quoted in the error text.
constexpr int MaxEqualAreaCount = 20;

// Joins counts as a reader would say them: {5, 6, 7} gives "5, 6 or 7", a single count gives just
// that number, and none gives an empty string.
QString countList(const QList<int> &counts)
{
    QStringList texts;
    for (int count : counts)
        texts << QString::number(count);
    if (texts.size() < 2)
        return texts.join(QString());
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Log-Tchebycheff takes only the counts its fraction tables hold. Equal area on a round duct needs
// an even count, giving 2, 4 ... 20, because each ring is crossed on both sides of the centre. A
// rectangular duct takes every count from 2 to 20.
QList<int> acceptedPointCounts(TraverseMethod method, DuctShape shape)
{
    if (method == TraverseMethod::LogTchebycheff)
        return shape == DuctShape::Rectangular ? QList<int>{5, 6, 7} : QList<int>{6, 8, 10};
    QList<int> counts;
    for (int n = 2; n <= MaxEqualAreaCount; n += shape == DuctShape::Round ? 2 : 1)
        counts << n;
    return counts;
}

// The equal-area lists are worded as a range rather than listing up to 19 numbers in an error
// message.
QString acceptedText(TraverseMethod method, DuctShape shape)
{
    if (method == TraverseMethod::LogTchebycheff)
        return countList(acceptedPointCounts(method, shape));
    return shape == DuctShape::Round ? QStringLiteral("an even number from 2 to %1").arg(MaxEqualAreaCount)
                                     : QStringLiteral("2 to %1").arg(MaxEqualAreaCount);
}

// Rejects NaN and infinities as well as zero and negatives, so the range checks after it only see
// real sizes.
bool positiveNumber(double value)
{
    return std::isfinite(value) && value > 0;
}

bool inRange(double value, const SizeRange &range)
{
    return value >= range.smallest && value <= range.largest;
}

QString sizeNumber(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

QList<double> logTchebycheffFractions(DuctShape shape, int count)
{
    // Fractions of the crossed dimension, measured from the port wall. Each list rises and pairs
    // about 0.5 (0.074 with 0.926), and a count outside the table gives an empty list.
    if (shape == DuctShape::Rectangular) {
        switch (count) {
        case 5:
            return {0.074, 0.288, 0.500, 0.712, 0.926};
        case 6:
            return {0.061, 0.235, 0.437, 0.563, 0.765, 0.939};
        case 7:
            return {0.053, 0.203, 0.366, 0.500, 0.634, 0.797, 0.947};
        default:
            return {};
        }
    }
    switch (count) {
    case 6:
        return {0.032, 0.135, 0.321, 0.679, 0.865, 0.968};
    case 8:
        return {0.021, 0.117, 0.184, 0.345, 0.655, 0.816, 0.883, 0.979};
    case 10:
        return {0.019, 0.077, 0.153, 0.217, 0.361, 0.639, 0.783, 0.847, 0.923, 0.981};
    default:
        return {};
    }
}

QList<double> equalAreaFractions(DuctShape shape, int count)
{
    QList<double> fractions;
    // A count outside the accepted list gives an empty list, as logTchebycheffFractions does, so
    // callers treat both methods alike.
    if (!acceptedPointCounts(TraverseMethod::EqualArea, shape).contains(count))
        return fractions;
    if (shape == DuctShape::Rectangular) {
        // Centres of count equal strips: for 4, (2i-1)/8 gives 0.125, 0.375, 0.625 and 0.875.
        for (int i = 1; i <= count; ++i)
            fractions << (2.0 * i - 1) / (2.0 * count);
        return fractions;
    }
    // Ring i of n = count/2 has its centroid at R*sqrt((2i-1)/(2n)) from the centre;
    // from the port wall the outermost ring comes first.
    const int rings = count / 2;
    // Worked for count 4 (2 rings): this loop gives about 0.067 and then 0.25, and the next loop
    // mirrors them as 0.75 and 0.933, so the list rises across the whole diameter.
    for (int i = rings; i >= 1; --i)
        fractions << 0.5 - 0.5 * std::sqrt((2.0 * i - 1) / (2.0 * rings));
    for (int i = 1; i <= rings; ++i)
        fractions << 0.5 + 0.5 * std::sqrt((2.0 * i - 1) / (2.0 * rings));
    return fractions;
}

int defaultPointCount(TraverseMethod method, DuctShape shape, double length, LengthUnit unit)
{
    Q_UNUSED(method) // both methods use the same counts by default
    const bool inches = unit == LengthUnit::Inch;
    // Each threshold is given in both units, 254 mm being 10 in: a 300 mm round duct gets 8 points
    // and a 250 mm one gets 6.
    if (shape == DuctShape::Round)
        return length <= (inches ? 10.0 : 254.0) ? 6 : 8;
    // Rectangular: a side under 30 in (762 mm) gives 5, one from 30 to 36 in inclusive (914.4 mm)
    // gives 6, and anything larger gives 7, so an 800 mm side gives 6.
    if (length < (inches ? 30.0 : 762.0))
        return 5;
    if (length <= (inches ? 36.0 : 914.4))
        return 6;
    return 7;
}

PlanOutcome makeTraversePlan(const PlanRequest &request)
{
    PlanOutcome outcome;
    const Duct &duct = request.duct;
    const bool round = duct.shape == DuctShape::Round;
    const QString unit = unitName(duct.unit);
    if (round && !positiveNumber(duct.width)) {
        outcome.error = QStringLiteral("the diameter must be a positive number of %1, not %2")
                            .arg(unit, QString::number(duct.width));
        return outcome;
    }
    if (!round && (!positiveNumber(duct.width) || !positiveNumber(duct.height))) {
        outcome.error = QStringLiteral("the width and height must be positive numbers of %1, not %2 x %3")
                            .arg(unit, QString::number(duct.width), QString::number(duct.height));
        return outcome;
    }
    // Range checks come after the positivity ones, so a NaN size gets the positive-number message
    // and never a range one.
    const SizeRange range = ductSizeRange(duct.unit);
    if (round && !inRange(duct.width, range)) {
        outcome.error =
            QStringLiteral("the diameter must be from %1 to %2 %3, not %4")
                .arg(sizeNumber(range.smallest), sizeNumber(range.largest), unit, sizeNumber(duct.width));
        return outcome;
    }
    if (!round && (!inRange(duct.width, range) || !inRange(duct.height, range))) {
        outcome.error = QStringLiteral("the width and height must be from %1 to %2 %3 each, not %4 x %5")
                            .arg(sizeNumber(range.smallest), sizeNumber(range.largest), unit,
                                 sizeNumber(duct.width), sizeNumber(duct.height));
        return outcome;
    }
    // An offset of 0 is allowed; a negative, NaN or infinite offset is refused before the upper
    // bound is compared.
    if (!std::isfinite(request.offset) || request.offset < 0) {
        outcome.error = QStringLiteral("the offset must be 0 or a positive number of %1, not %2")
                            .arg(unit, QString::number(request.offset));
        return outcome;
    }
    if (request.offset > largestOffset(duct.unit)) {
        outcome.error = QStringLiteral("the offset must be at most %1 %2, not %3")
                            .arg(sizeNumber(largestOffset(duct.unit)), unit, sizeNumber(request.offset));
        return outcome;
    }

    TraversePlan plan;
    plan.duct = duct;
    // With height set to the diameter, crossed below is the dimension the probe crosses for either
    // shape.
    if (round)
        plan.duct.height = duct.width;
    plan.method = request.method;
    plan.offset = request.offset;
    const double crossed = plan.duct.height;
    // A count of 0 or less asks for the default, which is taken from the crossed side (height),
    // not from the width the ports are on.
    plan.pointsPerLine = request.pointsPerLine > 0
                             ? request.pointsPerLine
                             : defaultPointCount(request.method, duct.shape, crossed, duct.unit);
    const QString shape = round ? QStringLiteral("round") : QStringLiteral("rectangular");
    const QString method = methodTitle(request.method);
    const QList<int> accepted = acceptedPointCounts(request.method, duct.shape);
    // The check comes after the default is chosen, so a default count must also be in the list. A
    // wrong count gives text such as "log-Tchebycheff on a round duct has no 7 points per
    // diameter: it takes 6, 8 or 10".
    if (!accepted.contains(plan.pointsPerLine)) {
        outcome.error = QStringLiteral("%1 on a %2 duct has no %3 points per %4: it takes %5")
                            .arg(method, shape)
                            .arg(plan.pointsPerLine)
                            .arg(round ? QStringLiteral("diameter") : QStringLiteral("line"),
                                 acceptedText(request.method, duct.shape));
        return outcome;
    }
    if (round) {
        // Diameters have no table: 0 asks for 2, and only 2 or 3 pass.
        plan.lines = request.lines > 0 ? request.lines : 2;
        if (plan.lines != 2 && plan.lines != 3) {
            outcome.error =
                QStringLiteral("a round duct is crossed on 2 diameters (at 90 degrees) or 3 (at 60 "
                               "degrees), not %1")
                    .arg(plan.lines);
            return outcome;
        }
    } else {
        // Rectangular lines default from the width, the side the ports are drilled in, and must be
        // a count the method accepts for that shape.
        plan.lines = request.lines > 0 ? request.lines
                                       : defaultPointCount(request.method, duct.shape, duct.width, duct.unit);
        if (!accepted.contains(plan.lines)) {
            outcome.error = QStringLiteral("%1 on a rectangular duct has no %2 lines: it takes %3")
                                .arg(method)
                                .arg(plan.lines)
                                .arg(acceptedText(request.method, duct.shape));
            return outcome;
        }
    }

    const auto fractionsFor = [&](int count) {
        return request.method == TraverseMethod::LogTchebycheff ? logTchebycheffFractions(duct.shape, count)
                                                                : equalAreaFractions(duct.shape, count);
    };
    const QList<double> along = fractionsFor(plan.pointsPerLine);
    const QList<double> across = round ? QList<double>() : fractionsFor(plan.lines);
    for (double fraction : across)
        plan.ports << planLength(fraction * duct.width);
    for (int line = 0; line < plan.lines; ++line) {
        // Round: line A enters at the top, the others follow around the duct at
        // 180/lines degrees; each crosses the centre to the opposite wall.
        const double angle = qDegreesToRadians(90.0 + line * 180.0 / plan.lines);
        const double portX = 0.5 + 0.5 * std::cos(angle);
        const double portY = 0.5 - 0.5 * std::sin(angle);
        for (int i = 0; i < along.size(); ++i) {
            TraversePoint point;
            point.line = lineName(line);
            point.number = i + 1;
            point.fraction = along[i];
            // Depth is the fraction of the crossed dimension plus the offset, rounded to a
            // thousandth: 0.074 of 400 mm with a 25 mm offset is 54.6.
            point.depth = planLength(along[i] * crossed + request.offset);
            if (round) {
                point.x = portX - along[i] * std::cos(angle);
                point.y = portY + along[i] * std::sin(angle);
            } else {
                point.x = across[line];
                point.y = along[i];
            }
            plan.points << point;
        }
    }
    outcome.plan = plan;
    return outcome;
}

SizeRange ductSizeRange(LengthUnit unit)
{
    // 10 mm to 10 m; in inches about the same.
    return unit == LengthUnit::Inch ? SizeRange{0.4, 400} : SizeRange{10, 10000};
}

double largestOffset(LengthUnit unit)
{
    return unit == LengthUnit::Inch ? 40 : 1000;
}

double planLength(double value)
{
    // Rounds at the third decimal, so a sum such as 54.6000001 is stored as 54.6.
    return std::round(value * 1000.0) / 1000.0;
}

QStringList portTexts(const TraversePlan &plan)
{
    QStringList texts;
    // Gives one text per port, so a round plan, which has no ports, gives an empty list.
    for (int line = 0; line < plan.ports.size(); ++line)
        texts << lineName(line) + u' ' + lengthText(plan.ports[line], plan.duct.unit);
    return texts;
}

QString methodName(TraverseMethod method)
{
    return method == TraverseMethod::LogTchebycheff ? QStringLiteral("log-tchebycheff")
                                                    : QStringLiteral("equal-area");
}

QString methodTitle(TraverseMethod method)
{
    return method == TraverseMethod::LogTchebycheff ? QStringLiteral("log-Tchebycheff")
                                                    : QStringLiteral("equal area");
}

std::optional<TraverseMethod> methodNamed(const QString &name)
{
    // Names are matched after trimming and lowering, so " Equal-Area " is accepted. The titles
    // from methodTitle are not, since "equal area" has a space.
    const QString key = name.trimmed().toLower();
    if (key == u"log-tchebycheff")
        return TraverseMethod::LogTchebycheff;
    if (key == u"equal-area")
        return TraverseMethod::EqualArea;
    return std::nullopt;
}

QString unitName(LengthUnit unit)
{
    return unit == LengthUnit::Inch ? QStringLiteral("in") : QStringLiteral("mm");
}

std::optional<LengthUnit> lengthUnitNamed(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (key == u"mm")
        return LengthUnit::Millimetre;
    if (key == u"in")
        return LengthUnit::Inch;
    return std::nullopt;
}

QString shapeName(DuctShape shape)
{
    return shape == DuctShape::Round ? QStringLiteral("round") : QStringLiteral("rectangular");
}

std::optional<DuctShape> shapeNamed(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (key == u"round")
        return DuctShape::Round;
    if (key == u"rectangular")
        return DuctShape::Rectangular;
    return std::nullopt;
}

QString lineName(int index)
{
    // Counts in base 26 with no zero letter, because n-1 is taken before each digit: index 0 gives
    // "A", 25 gives "Z" and 26 gives "AA".
    QString name;
    // A, B, ... Z, AA, AB, ...: far more lines than any method takes.
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString lengthText(double value, LengthUnit unit)
{
    return QString::number(value, 'f', unit == LengthUnit::Inch ? 2 : 1);
}

QString ductText(const Duct &duct)
{
    // Ten significant digits in 'g' format drop trailing zeros, so 300 shows as "300" and 12.5 as
    // "12.5".
    const auto number = [](double value) { return QString::number(value, 'g', 10); };
    if (duct.shape == DuctShape::Round)
        return QStringLiteral("round %1 %2").arg(number(duct.width), unitName(duct.unit));
    return QStringLiteral("rectangular %1 x %2 %3")
        .arg(number(duct.width), number(duct.height), unitName(duct.unit));
}

} // namespace quorvane
