/*
 * Builds the PDF report of a duct traverse by adding blocks to a ReportLayout in reading order:
 * the shared report header, the set-up fields, the cross-section drawing, the point table, the
 * result and a closing note on method. The result is computed once in lay() and handed to both the
 * point table and the result section, so the outliers starred in the table are the ones listed
 * under the result. write() makes the layout with the paper and a footer stamped with the input's
 * time, lays the report into it and lets the layout write the file. isTraverseFile() looks only at
 * the first field of a file's first line.
 */
#include "report/TraverseReport.h"

#include "report/ReportHeader.h"
#include "report/ReportLayout.h"
#include "traverse/TraverseFile.h"
#include "traverse/TraverseResult.h"
#include "traverse/ui/DuctPainter.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace quorvane {

namespace {

using Cell = ReportLayout::Cell;

// Pointers to the Cell factories, so a row reads as left(text) or right(text) and picks its
// alignment by which one is called.
const auto left = &Cell::left;
const auto right = &Cell::right;

// Up to ten significant digits with trailing zeros dropped, so 2.50 prints as "2.5" and 1500 as
// "1500".
QString general(double value)
{
    return QString::number(value, 'g', 10);
}

QString velocity(double value, const QString &unit)
{
    return velocityText(value, unit) + u' ' + unit;
}

// Only "C" and "F" get a degree sign ("°C"); any other unit, such as "K", is printed as it is.
QString temperatureUnit(const QString &unit)
{
    return unit == u"C" || unit == u"F" ? QStringLiteral("°") + unit : unit;
}

// The point's line label followed by its number, so point 3 on line "A" is "A3".
QString pointName(const Traverse &traverse, int index)
{
    const TraversePoint &point = traverse.point(index);
    return point.line + QString::number(point.number);
}

// Round ducts are counted in diameters and other shapes in lines, singular only when there is
// exactly one: 2 round lines of 5 points give "2 diameters of 5 points".
QString linesText(const TraversePlan &plan)
{
    const bool round = plan.duct.shape == DuctShape::Round;
    const QString lines = round ? (plan.lines == 1 ? QStringLiteral("diameter") : QStringLiteral("diameters"))
                                : (plan.lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
    return QStringLiteral("%1 %2 of %3 points").arg(plan.lines).arg(lines).arg(plan.pointsPerLine);
}

// The drawing's height: a flat duct needs less than a round one.
double drawingHeight(const Duct &duct, double width)
{
    // Width over height for a non-round duct; a round duct or one with a non-positive side falls
    // back to 1. With a content width of 480, a 1000 x 250 duct (aspect 4) gets 480 * 0.8 / 4 + 80
    // = 176, a square one 464 clamped to 240, and aspect 10 gives 118.4 clamped to 150.
    const double aspect = duct.shape == DuctShape::Round || duct.height <= 0 || duct.width <= 0
                              ? 1.0
                              : duct.width / duct.height;
    return std::clamp(width * 0.8 / aspect + 80.0, 150.0, 240.0);
}

// Adds one row for each point of the plan, with six cells to match the six header columns.
void layPointTable(const TraverseReportInput &input, const TraverseResult &result, ReportLayout &layout)
{
    const Traverse &t = input.traverse;
    const QString unit = unitName(t.plan().duct.unit);
    std::vector<std::vector<Cell>> rows;
    for (int i = 0; i < t.pointCount(); ++i) {
        const TraversePoint &point = t.point(i);
        const PointRecord &record = t.record(i);
        std::vector<Cell> row{left(point.line), right(QString::number(point.number)),
                              right(lengthText(point.depth, t.plan().duct.unit))};
        // Taken and manual points both show a velocity; only a taken point has a spread and a
        // sample count, and a manual one says "typed" instead.
        switch (record.state) {
        case PointRecord::State::Taken:
        case PointRecord::State::Manual: {
            // A starred velocity is explained by the footnote added after the table.
            const bool outlier = result.outliers.contains(i);
            row.push_back(
                right(velocity(record.velocity, record.unit) + (outlier ? QStringLiteral(" *") : QString())));
            const bool taken = record.state == PointRecord::State::Taken;
            row.push_back(right(taken ? velocity(record.spread(), record.unit) : QStringLiteral("-")));
            row.push_back(right(taken ? QString::number(record.samples) : QStringLiteral("typed")));
            break;
        }
        // Skipped and pending points still fill three cells, so every row has as many cells as the
        // header.
        case PointRecord::State::Skipped:
            row.insert(row.end(), {right(QStringLiteral("skipped")), right(QStringLiteral("-")),
                                   right(QStringLiteral("-"))});
            break;
        case PointRecord::State::Pending:
            row.insert(row.end(), {right(QStringLiteral("not taken")), right(QStringLiteral("-")),
                                   right(QStringLiteral("-"))});
            break;
        }
        rows.push_back(std::move(row));
    }
    // The column fractions add up to 1.0, the whole content width.
    layout.table({0.12, 0.10, 0.18, 0.24, 0.20, 0.16},
                 {left(QStringLiteral("Line")), right(QStringLiteral("Point")),
                  right(QStringLiteral("Depth (%1)").arg(unit)), right(QStringLiteral("Mean velocity")),
                  right(QStringLiteral("Spread")), right(QStringLiteral("Samples"))},
                 rows);
    // The footnote appears only when at least one point was starred.
    if (!result.outliers.isEmpty())
        layout.paragraph(QStringLiteral("* more than %1 % from the mean velocity")
                             .arg(general(TraverseResult::OutlierPercent)),
                         8, false, QColor(90, 90, 90));
}

// Lays out the result section: counts first, then either a no-value notice or the velocity, flow,
// spread and design figures, with the verdict line last in both cases.
void layResult(const TraverseReportInput &input, const TraverseResult &result, ReportLayout &layout)
{
    const Traverse &t = input.traverse;
    layout.heading(QStringLiteral("Result"));
    // Said beside the result, not only with the set-up: a reader may turn to this page alone.
    if (!result.complete())
        layout.paragraph(QStringLiteral("Incomplete traverse: %1 of %2 points not taken. The figures below "
                                        "are those of the points taken; there is no verdict until every "
                                        "point is taken or skipped.")
                             .arg(result.pending)
                             .arg(t.pointCount()),
                         9.5, true, QColor(190, 30, 30));
    // Counts that make sense even with no value at all, shared by both paths below.
    std::vector<std::pair<QString, QString>> fields;
    fields.emplace_back(QStringLiteral("Points"),
                        QStringLiteral("%1 of %2 with a value").arg(result.points).arg(t.pointCount()));
    fields.emplace_back(QStringLiteral("Area"),
                        QStringLiteral("%1 %2").arg(QString::number(result.area, 'f', 4), result.areaUnit()));
    fields.emplace_back(QStringLiteral("Skipped"), QString::number(result.skipped));
    fields.emplace_back(QStringLiteral("Not taken"), QString::number(result.pending));
    // Draws nothing when there is no verdict; otherwise green for a pass, red for a fail and amber
    // for any other verdict.
    const auto verdict = [&] {
        if (result.verdict == TraverseResult::Verdict::None)
            return;
        layout.space(4);
        const QColor colour = result.verdict == TraverseResult::Verdict::Pass   ? QColor(20, 120, 50)
                              : result.verdict == TraverseResult::Verdict::Fail ? QColor(190, 30, 30)
                                                                                : QColor(150, 90, 0);
        layout.paragraph(QStringLiteral("Result: ") + verdictText(result.verdict), 13, true, colour);
    };
    // With no valid result the figures below are not drawn, since they need a mean and a lowest
    // and highest point.
    if (!result.valid()) {
        layout.fields(fields);
        layout.space(4);
        layout.paragraph(QStringLiteral("No point has a value yet: no mean velocity, no flow."), 11, true);
        verdict();
        return;
    }
    // The result's unit, which may differ from the unit some points were read in; see the note
    // near the end.
    const QString &unit = result.unit;
    fields.emplace_back(QStringLiteral("Mean velocity"), velocity(result.meanVelocity, unit));
    // Imperial results give whole CFM; metric ones give m3/h to one decimal and m3/s to four.
    if (result.imperial)
        fields.emplace_back(QStringLiteral("Air flow"),
                            QStringLiteral("%1 CFM").arg(QString::number(result.flowCfm, 'f', 0)));
    else
        fields.emplace_back(QStringLiteral("Air flow"),
                            QStringLiteral("%1 m3/h = %2 m3/s")
                                .arg(QString::number(result.flowCubicMetresPerHour, 'f', 1),
                                     QString::number(result.flowCubicMetresPerSecond, 'f', 4)));
    fields.emplace_back(
        QStringLiteral("Lowest point"),
        QStringLiteral("%1 at %2").arg(velocity(result.lowest, unit), pointName(t, result.lowestIndex)));
    fields.emplace_back(
        QStringLiteral("Highest point"),
        QStringLiteral("%1 at %2").arg(velocity(result.highest, unit), pointName(t, result.highestIndex)));
    // One decimal for ft/min and three for any other unit.
    fields.emplace_back(QStringLiteral("Standard deviation"),
                        QStringLiteral("%1 %2").arg(
                            QString::number(result.standardDeviation, 'f', unit == u"ft/min" ? 1 : 3), unit));
    fields.emplace_back(QStringLiteral("Coefficient of variation"),
                        QStringLiteral("%1 %").arg(QString::number(result.variationPercent, 'f', 1)));
    // Lists the outlying points by name, joined with commas, or "none".
    QStringList outliers;
    for (int index : result.outliers)
        outliers << pointName(t, index);
    fields.emplace_back(
        QStringLiteral("More than %1 % from the mean").arg(general(TraverseResult::OutlierPercent)),
        outliers.isEmpty() ? QStringLiteral("none") : outliers.join(QStringLiteral(", ")));
    if (result.temperature)
        fields.emplace_back(QStringLiteral("Mean temperature"),
                            QStringLiteral("%1 %2").arg(QString::number(*result.temperature, 'f', 1),
                                                        temperatureUnit(result.temperatureUnit)));
    // The design rows appear only when a design flow is set. The plus sign is added by hand
    // because QString::number prints only a minus: 4.0 gives "+4.0 %", -2.5 gives "-2.5 %".
    if (result.designFlow) {
        fields.emplace_back(
            QStringLiteral("Design flow"),
            QStringLiteral("%1 %2 ± %3 %")
                .arg(general(*result.designFlow), result.flowUnit(), general(result.tolerancePercent)));
        fields.emplace_back(
            QStringLiteral("Difference"),
            QStringLiteral("%1%2 %").arg(result.differencePercent >= 0 ? QStringLiteral("+") : QString(),
                                         QString::number(result.differencePercent, 'f', 1)));
    }
    layout.fields(fields);

    // True when any record with a value was read in a unit other than the result's.
    bool converted = false;
    for (const PointRecord &record : t.records())
        converted = converted || (record.hasValue() && record.unit != unit);
    if (converted)
        layout.paragraph(
            QStringLiteral("Points read in another unit are converted to %1 for the result.").arg(unit), 8.5,
            false, QColor(90, 90, 90));
    // The verdict follows the conversion note, so it closes the section.
    verdict();
}

} // namespace

// Compares the first comma-separated field of the trimmed first line with the traverse file's
// magic text.
bool TraverseReport::isTraverseFile(const QString &path)
{
    // A device or a pipe would block or be consumed by a look at its first line.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The read is capped at 4096 bytes, so a file with no line break is not read in full.
    const QString first = QString::fromUtf8(file.readLine(4096)).trimmed();
    return TraverseFile::splitCsv(first).value(0) == QString::fromUtf16(TraverseFile::Magic);
}

// The order of the calls below is the order of the blocks on the pages.
void TraverseReport::lay(const TraverseReportInput &input, ReportLayout &layout)
{
    const Traverse &t = input.traverse;
    const TraverseSetup &setup = t.setup();
    const TraversePlan &plan = t.plan();
    // Computed once and shared by the table and the result section, so both agree on pending
    // counts and outliers.
    const TraverseResult result = computeResult(t);
    const QString fileName = QFileInfo(input.file).fileName();

    layReportHeader(layout, input.details, reportTitle(input.details, defaultTitle()),
                    QStringLiteral("%1, duct traverse, %2").arg(fileName, ductText(plan.duct)));

    layout.heading(QStringLiteral("Traverse"));
    std::vector<std::pair<QString, QString>> fields;
    // The name row is left out when the name is blank or only spaces.
    if (!setup.name.trimmed().isEmpty())
        fields.emplace_back(QStringLiteral("Name"), setup.name.trimmed());
    fields.emplace_back(QStringLiteral("File"), fileName);
    fields.emplace_back(QStringLiteral("Duct"), ductText(plan.duct));
    fields.emplace_back(QStringLiteral("Method"), methodTitle(plan.method));
    fields.emplace_back(QStringLiteral("Points"), linesText(plan));
    if (!plan.ports.isEmpty())
        fields.emplace_back(QStringLiteral("Ports"),
                            QStringLiteral("on the %1 %2 side, from its left edge: %3 %2")
                                .arg(general(plan.duct.width), unitName(plan.duct.unit),
                                     portTexts(plan).join(QStringLiteral(", "))));
    fields.emplace_back(
        QStringLiteral("Depth offset"),
        QStringLiteral("%1 %2").arg(lengthText(plan.offset, plan.duct.unit), unitName(plan.duct.unit)));
    fields.emplace_back(QStringLiteral("Dwell per point"),
                        QStringLiteral("%1 s").arg(general(setup.dwellSeconds)));
    if (setup.created.isValid())
        fields.emplace_back(QStringLiteral("Started"),
                            setup.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The latest time among points that are no longer pending and carry a valid time; pending
    // points are left out.
    QDateTime last;
    for (const PointRecord &record : t.records())
        if (record.state != PointRecord::State::Pending && record.time.isValid() &&
            (!last.isValid() || record.time > last))
            last = record.time;
    if (last.isValid())
        fields.emplace_back(QStringLiteral("Last point"),
                            last.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    layout.fields(fields);
    // Warned of here and again beside the result, so each section stands on its own.
    if (result.pending > 0)
        layout.paragraph(QStringLiteral("The traverse is not complete: %1 of %2 points not taken. The result "
                                        "is that of the points taken.")
                             .arg(result.pending)
                             .arg(t.pointCount()),
                         9.5, true, QColor(190, 30, 30));
    if (input.badRows > 0)
        layout.paragraph(
            QStringLiteral("%1 row(s) of the file were not points of the plan and were left out.")
                .arg(input.badRows),
            9.5, true, QColor(190, 30, 30));

    layout.heading(QStringLiteral("Cross-section"));
    const double width = layout.contentWidth();
    // The layout keeps the paint function and runs it only when the PDF is written, so the lambda
    // holds its own copy of the traverse instead of referring to the input.
    const Traverse drawn = t;
    layout.drawing(drawingHeight(plan.duct, width), [drawn](QPainter &p, const QRectF &r) {
        p.setFont(ReportLayout::font(9));
        paintDuct(p, r, drawn, DuctDrawingOptions{-1, true});
    });
    layout.paragraph(QStringLiteral("Seen along the air flow; each line starts at its port (point 1). Points "
                                    "with a value are coloured from blue (the lowest velocity) to red (the "
                                    "highest); grey with a cross: skipped; white: not taken."),
                     8, false, QColor(90, 90, 90));

    layout.heading(QStringLiteral("Points"));
    layPointTable(input, result, layout);

    // Laid after the point table, so the result follows the points it was computed from.
    layResult(input, result, layout);

    layout.space(8);
    layout.paragraph(
        QStringLiteral("Numbers use a decimal point. Depths are insertion depths from the port's "
                       "wall, the offset included. The mean velocity is the arithmetic mean of the "
                       "points with a value; the air flow is the mean velocity times the duct's "
                       "inner cross-section. Spread: the highest minus the lowest reading of a "
                       "point's take. Standard deviation of the points (n - 1)."),
        8, false, QColor(90, 90, 90));
}

// Returns false with the reason in problem when the layout cannot write the file.
bool TraverseReport::write(const TraverseReportInput &input, const QString &path, QString *problem)
{
    ReportLayout layout(input.details.paper, reportFooter(input.madeAt));
    lay(input, layout);
    return layout.write(path, reportTitle(input.details, defaultTitle()), problem);
}

} // namespace quorvane
