/*
 * Turns the traverse-plan command line into a duct traverse plan and writes it to standard output
 * as aligned text, CSV or JSON. traversePlanFrom checks the unit first, because the size limits
 * depend on it, then the duct, method, counts and offset. It fills a PlanRequest, which
 * makeTraversePlan turns into a plan or an error, and it stops at the first bad value with a
 * message in `problem`. runPlan calls it, picks the formatter from --format and writes the result
 * as UTF-8. traversePlanCommand joins runPlan, the options and the help text into a CliCommand.
 */
#include "cli/TraversePlanCommand.h"

#include "cli/OptionValues.h"
#include "traverse/TraverseResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace quorvane {

namespace {

// The command's name, used in its CliCommand and as the name passed to badArguments.
const QString Name = QStringLiteral("traverse-plan");

// A duct's size within the sizes a plan takes; none for anything else.
std::optional<double> ductLength(const QString &text, LengthUnit unit)
{
    if (!isRealNumber(text))
        return std::nullopt;
    const double value = text.trimmed().toDouble();
    const SizeRange range = ductSizeRange(unit);
    // isfinite is checked as well as the bounds because a NaN fails neither comparison and would
    // otherwise be accepted.
    if (!std::isfinite(value) || value < range.smallest || value > range.largest)
        return std::nullopt;
    return value;
}

// Describes the accepted range for error messages, as "from A to B mm"; 'g' with 10 digits drops
// trailing zeros.
QString sizeRangeText(LengthUnit unit)
{
    const SizeRange range = ductSizeRange(unit);
    return QStringLiteral("from %1 to %2 %3")
        .arg(QString::number(range.smallest, 'g', 10), QString::number(range.largest, 'g', 10),
             unitName(unit));
}

// Fractions for machines: to a millionth, without binary noise (depths are the plan's own).
double rounded(double value)
{
    // Rounds to the nearest thousandth. planCsv and planJson pass the fraction times 1000 and
    // divide by 1000 again, which ends at a millionth: 0.0323856 becomes 32.3856, then 32.386,
    // then 0.032386.
    return std::round(value * 1000.0) / 1000.0;
}

// A heading block (duct, method, offset, area and, for a rectangular duct, the port positions), a
// blank line, then one fixed-width row per point in plan order.
QString planText(const TraversePlan &plan)
{
    const QString unit = unitName(plan.duct.unit);
    QString text;
    const bool round = plan.duct.shape == DuctShape::Round;
    text += QStringLiteral("Duct: %1\n").arg(ductText(plan.duct));
    // For a round duct the lines are diameters: a count of 3 is labelled 60 degrees apart and any
    // other count 90 degrees; a rectangular duct's are plain lines.
    text += QStringLiteral("Method: %1, %2 %3 x %4 points\n")
                .arg(methodTitle(plan.method))
                .arg(plan.lines)
                .arg(round ? (plan.lines == 3 ? QStringLiteral("diameters at 60 degrees")
                                              : QStringLiteral("diameters at 90 degrees"))
                           : QStringLiteral("lines"))
                .arg(plan.pointsPerLine);
    text += QStringLiteral("Offset: %1 %2 (added to every depth)\n")
                .arg(lengthText(plan.offset, plan.duct.unit), unit);
    // The area is printed to 4 decimals, labelled ft2 for an inch duct and m2 for any other unit.
    text += QStringLiteral("Area: %1 %2\n")
                .arg(QString::number(ductArea(plan.duct), 'f', 4),
                     plan.duct.unit == LengthUnit::Inch ? QStringLiteral("ft2") : QStringLiteral("m2"));
    // Only a rectangular duct lists its port positions, measured along the width side from its
    // edge.
    if (!round) {
        text += QStringLiteral("Lines on the %1 %2 side, at (from its edge):")
                    .arg(QString::number(plan.duct.width, 'g', 10), unit);
        for (const QString &port : portTexts(plan))
            text += u' ' + port;
        text += u'\n';
    }
    text += u'\n';
    // In QString::arg a negative field width left-aligns in that many characters and a positive
    // one right-aligns, so header and rows share columns; the depth column is right-aligned in 10.
    text += QStringLiteral("%1 %2 %3 %4\n")
                .arg(QStringLiteral("Line"), -5)
                .arg(QStringLiteral("Point"), -6)
                .arg(QStringLiteral("Fraction"), -9)
                .arg(QStringLiteral("Depth (%1)").arg(unit));
    for (const TraversePoint &point : plan.points) {
        text += QStringLiteral("%1 %2 %3 %4\n")
                    .arg(point.line, -5)
                    .arg(point.number, -6)
                    .arg(QString::number(point.fraction, 'f', 4), -9)
                    .arg(lengthText(point.depth, plan.duct.unit), 10);
    }
    return text;
}

// A header row, then one row per point; the depth keeps up to 12 significant digits and every row
// repeats the unit name.
QString planCsv(const TraversePlan &plan)
{
    QString text = QStringLiteral("line,point,fraction,depth,unit\n");
    for (const TraversePoint &point : plan.points) {
        text += QStringLiteral("%1,%2,%3,%4,%5\n")
                    .arg(point.line)
                    .arg(point.number)
                    .arg(QString::number(rounded(point.fraction * 1000) / 1000, 'g', 10))
                    .arg(QString::number(point.depth, 'g', 12), unitName(plan.duct.unit));
    }
    return text;
}

// Indented JSON: a duct object with its area and area unit, the method, counts and offset, and a
// points array whose fractions are rounded to a millionth and whose depths are not rounded.
QString planJson(const TraversePlan &plan)
{
    QJsonObject duct{{QStringLiteral("shape"), shapeName(plan.duct.shape)},
                     {QStringLiteral("unit"), unitName(plan.duct.unit)}};
    if (plan.duct.shape == DuctShape::Round) {
        // A round duct holds its diameter in width (traversePlanFrom sets both sides to it), so
        // width is written as the diameter.
        duct.insert(QStringLiteral("diameter"), plan.duct.width);
    } else {
        duct.insert(QStringLiteral("width"), plan.duct.width);
        duct.insert(QStringLiteral("height"), plan.duct.height);
    }
    duct.insert(QStringLiteral("area"), ductArea(plan.duct));
    duct.insert(QStringLiteral("areaUnit"),
                plan.duct.unit == LengthUnit::Inch ? QStringLiteral("ft2") : QStringLiteral("m2"));
    QJsonArray points;
    for (const TraversePoint &point : plan.points) {
        points.append(QJsonObject{{QStringLiteral("line"), point.line},
                                  {QStringLiteral("point"), point.number},
                                  {QStringLiteral("fraction"), rounded(point.fraction * 1000) / 1000},
                                  {QStringLiteral("depth"), point.depth}});
    }
    const QJsonObject root{
        {QStringLiteral("duct"), duct},          {QStringLiteral("method"), methodName(plan.method)},
        {QStringLiteral("lines"), plan.lines},   {QStringLiteral("pointsPerLine"), plan.pointsPerLine},
        {QStringLiteral("offset"), plan.offset}, {QStringLiteral("points"), points}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// Returns Done after writing, or badArguments' status when no plan could be made or the format is
// unknown; nothing is written on either failure.
int runPlan(const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    const std::optional<TraversePlan> plan = traversePlanFrom(parser, problem);
    if (!plan)
        return badArguments(streams, Name, problem);
    // The format is trimmed but compared case-sensitively, so "CSV" is refused; without --format
    // the text table is written.
    const QString format = parser.isSet(QStringLiteral("format"))
                               ? parser.value(QStringLiteral("format")).trimmed()
                               : QStringLiteral("text");
    QString text;
    if (format == u"text")
        text = planText(*plan);
    else if (format == u"csv")
        text = planCsv(*plan);
    else if (format == u"json")
        text = planJson(*plan);
    else
        return badArguments(
            streams, Name,
            QStringLiteral("--format: '%1' is not a format; use text, csv or json").arg(format));
    streams.output.write(text.toUtf8());
    return Done;
}

} // namespace

// The duct and plan options only; --format is appended by traversePlanCommand for this command
// alone.
QList<QCommandLineOption> traversePlanOptions()
{
    return {
        QCommandLineOption(QStringLiteral("round"), QStringLiteral("a round duct of inner diameter D"),
                           QStringLiteral("D")),
        QCommandLineOption(QStringLiteral("rect"),
                           QStringLiteral("a rectangular duct, inner width x height (such as 600x400); the "
                                          "ports are on the width, the probe crosses the height"),
                           QStringLiteral("WxH")),
        QCommandLineOption(QStringLiteral("unit"),
                           QStringLiteral("the unit of the sizes and depths: mm or in "
                                          "(default mm)"),
                           QStringLiteral("UNIT")),
        QCommandLineOption(QStringLiteral("method"),
                           QStringLiteral("log-tchebycheff or equal-area (default log-tchebycheff)"),
                           QStringLiteral("METHOD")),
        QCommandLineOption(QStringLiteral("points"),
                           QStringLiteral("points per line or diameter (default by the duct's size)"),
                           QStringLiteral("N")),
        QCommandLineOption(
            QStringLiteral("lines"),
            QStringLiteral("lines (rectangular) or diameters (round: 2 at 90 degrees, 3 at 60; "
                           "default by the duct's size, 2 diameters)"),
            QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("offset"),
                           QStringLiteral("added to every depth: the port's wall and insulation (default 0)"),
                           QStringLiteral("X")),
    };
}

// Checks in a fixed order and returns at the first bad value, so `problem` names one option only.
std::optional<TraversePlan> traversePlanFrom(const QCommandLineParser &parser, QString &problem)
{
    PlanRequest request;
    // Read first because every duct size is range-checked in it; the default is mm, and
    // lengthUnitNamed decides which names are accepted.
    const QString unitText =
        parser.isSet(QStringLiteral("unit")) ? parser.value(QStringLiteral("unit")) : QStringLiteral("mm");
    const std::optional<LengthUnit> unit = lengthUnitNamed(unitText);
    if (!unit) {
        problem = QStringLiteral("--unit: '%1' is not a unit; use mm or in").arg(unitText);
        return std::nullopt;
    }
    const QString unitWord = unitName(*unit);
    const bool round = parser.isSet(QStringLiteral("round"));
    const bool rect = parser.isSet(QStringLiteral("rect"));
    // Exactly one duct must be given: round == rect is true both when both options are set and
    // when neither is.
    if (round == rect) {
        problem = round
                      ? QStringLiteral("give one duct: --round D or --rect WxH, not both")
                      : QStringLiteral("the duct is missing: --round D (inner diameter) or --rect WxH (inner "
                                       "width x height)");
        return std::nullopt;
    }
    if (round) {
        const QString text = parser.value(QStringLiteral("round"));
        const std::optional<double> diameter = ductLength(text, *unit);
        if (!diameter) {
            problem = QStringLiteral("--round: '%1' is not a diameter %2 (such as 300)")
                          .arg(text, sizeRangeText(*unit));
            return std::nullopt;
        }
        // A round duct gets its diameter as both width and height.
        request.duct = {DuctShape::Round, *diameter, *diameter, *unit};
    } else {
        const QString text = parser.value(QStringLiteral("rect"));
        // Split on x or X into exactly two parts: "600x400" passes, while "600x400x2" or "600"
        // fails; each side is then range-checked like a diameter.
        const QStringList sides = text.split(QRegularExpression(QStringLiteral("[xX]")));
        const std::optional<double> width = sides.size() == 2 ? ductLength(sides[0], *unit) : std::nullopt;
        const std::optional<double> height = sides.size() == 2 ? ductLength(sides[1], *unit) : std::nullopt;
        if (!width || !height) {
            problem = QStringLiteral("--rect: '%1' is not a width x height of numbers %2 each (such as "
                                     "600x400)")
                          .arg(text, sizeRangeText(*unit));
            return std::nullopt;
        }
        request.duct = {DuctShape::Rectangular, *width, *height, *unit};
    }
    // Without --method the PlanRequest keeps its own default method.
    if (parser.isSet(QStringLiteral("method"))) {
        const QString text = parser.value(QStringLiteral("method"));
        const std::optional<TraverseMethod> method = methodNamed(text);
        if (!method) {
            problem =
                QStringLiteral("--method: '%1' is not a method; use log-tchebycheff or equal-area").arg(text);
            return std::nullopt;
        }
        request.method = *method;
    }
    // Reads an optional count into `into`, leaving the request's default when the option is
    // absent; the value must be from 1 to 1000 inclusive before the cast to int, otherwise
    // `problem` is set and false returned.
    const auto count = [&](const char *name, int &into) {
        const QString option = QString::fromLatin1(name);
        if (!parser.isSet(option))
            return true;
        const QString text = parser.value(option);
        const std::optional<qint64> value = wholeNumber(text);
        if (!value || *value < 1 || *value > 1000) {
            problem = QStringLiteral("--%1: '%2' is not a whole number of at least 1").arg(option, text);
            return false;
        }
        into = int(*value);
        return true;
    };
    // The || short-circuits, so a bad --points is reported and --lines is not read.
    if (!count("points", request.pointsPerLine) || !count("lines", request.lines))
        return std::nullopt;
    if (parser.isSet(QStringLiteral("offset"))) {
        const QString text = parser.value(QStringLiteral("offset"));
        // A negative offset is refused; 0 and positive values are taken as lengths in the chosen
        // unit.
        if (!isRealNumber(text) || text.trimmed().toDouble() < 0) {
            problem =
                QStringLiteral("--offset: '%1' is not 0 or a positive number of %2").arg(text, unitWord);
            return std::nullopt;
        }
        request.offset = text.trimmed().toDouble();
    }
    // Whether the shape, method and counts fit together is judged by makeTraversePlan, whose error
    // text is passed on unchanged.
    const PlanOutcome outcome = makeTraversePlan(request);
    if (!outcome.plan) {
        problem = outcome.error;
        return std::nullopt;
    }
    return outcome.plan;
}

// Builds the command from its name, summary, the plan options plus --format, a help text with the
// default counts, runPlan and its two exit statuses.
CliCommand traversePlanCommand()
{
    CliCommand c;
    c.name = Name;
    c.summary = QStringLiteral("the points of a duct traverse and their insertion depths");
    c.options = traversePlanOptions();
    c.options << QCommandLineOption(QStringLiteral("format"),
                                    QStringLiteral("text, csv or json (default text)"),
                                    QStringLiteral("FORMAT"));
    c.description = QStringLiteral(
        "Plans a traverse of a duct's cross-section: the lines (A, B, C ...: the ports of a\n"
        "rectangular duct, the diameters of a round one), the points on each, numbered from\n"
        "the port wall, and each point's insertion depth from the inner wall plus the offset.\n"
        "\n"
        "log-tchebycheff: rectangular 5, 6 or 7 points per side (5 below 30 in / 762 mm,\n"
        "6 from 30 to 36 in, 7 above 36 in / 914.4 mm); round 6, 8 or 10 per diameter\n"
        "(6 up to 10 in / 254 mm, 8 above). equal-area: the centres of an equal grid\n"
        "(2 to 20 per side), or of equal-area rings of a round duct (an even count, 2 to\n"
        "20 per diameter); the same default counts.\n"
        "\n"
        "Examples:\n"
        "  quorvane-cli traverse-plan --round 300\n"
        "  quorvane-cli traverse-plan --rect 24x12 --unit in --offset 1.5\n"
        "  quorvane-cli traverse-plan --round 500 --method equal-area --points 10 --lines 3 --format csv\n");
    c.run = runPlan;
    c.exitStatuses = {
        {Done, QStringLiteral("the plan was written")},
        {BadArguments,
         QStringLiteral("a size, method, count or format that does not exist; nothing written")},
    };
    return c;
}

} // namespace quorvane
