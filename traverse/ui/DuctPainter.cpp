/*
 * Draws a traverse's duct. ductRect() fits the round or rectangular cross-section into the area,
 * leaving room above it for port positions and below it for a legend. paintDuct() then draws the
 * wall, each line's path and name, the ports, and a dot for each point, coloured by heatColour()
 * between the lowest and highest velocity from computeResult(). A point's x and y are shares of
 * the box's width and height, so the points follow the box as the area resizes. Each change to the
 * painter is wrapped in save() and restore().
 */
#include "traverse/ui/DuctPainter.h"

#include "traverse/TraverseResult.h"
#include "traverse/VelocityUnits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvane {

QColor heatColour(double share)
{
    // Shares outside 0..1 clamp to the ends. A share of 0.25 gives hue 0.75 × 240 = 180°, which is
    // cyan.
    const double t = std::clamp(share, 0.0, 1.0);
    // Blue through cyan, green and yellow to red.
    return QColor::fromHsvF(float((1.0 - t) * 240.0 / 360.0), 0.85f, 0.95f);
}

namespace {

// The text size of the ports' positions, from the whole area: the room they take
// is known before the duct's own size is.
double portTextPixels(const QRectF &area)
{
    // 4 % of the area's smaller side, kept between 8 and 13 pixels: a 400 × 300 area gives 12.
    return std::clamp(std::min(area.width(), area.height()) * 0.04, 8.0, 13.0);
}

// Rows above the duct for the ports' positions: a caption and up to two rows of numbers.
constexpr double PortRows = 3.2;

// Above a rectangular duct, over each line's name: where its port is drilled along
// the width, from the left edge, as the plan gives it. Numbers too close for one
// row alternate between two.
void paintPorts(QPainter &painter, const QRectF &area, const QRectF &box, const TraversePlan &plan,
                double nameTop)
{
    // A plan without port positions draws nothing here.
    if (plan.ports.isEmpty())
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(int(portTextPixels(area)));
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    const QFontMetricsF metrics(font);
    const double row = metrics.height();
    QStringList texts;
    QList<double> centres;
    for (int line = 0; line < plan.ports.size(); ++line) {
        texts << lengthText(plan.ports[line], plan.duct.unit);
        // A port's distance over the duct's width is its share of the box: a port at 300 in a
        // 1200-wide duct sits a quarter of the way across.
        centres << box.left() + plan.ports[line] / plan.duct.width * box.width();
    }
    bool crowded = false;
    // One pair of neighbours closer than the mean of their text widths plus 4 pixels puts every
    // odd-indexed number on the second row.
    for (int i = 1; i < texts.size(); ++i) {
        const double room = centres[i] - centres[i - 1];
        crowded =
            crowded ||
            room < (metrics.horizontalAdvance(texts[i]) + metrics.horizontalAdvance(texts[i - 1])) / 2 + 4;
    }
    // The first row of numbers sits just above the highest line name; the second row and the
    // caption stack above it.
    const double firstRow = nameTop - row;
    for (int i = 0; i < texts.size(); ++i) {
        const double top = firstRow - (crowded && i % 2 == 1 ? row : 0.0);
        const double width = metrics.horizontalAdvance(texts[i]) + 2;
        painter.drawText(QRectF(centres[i] - width / 2, top, width, row), Qt::AlignCenter, texts[i]);
    }
    const double captionTop = firstRow - (crowded ? 2 : 1) * row;
    painter.drawText(QRectF(box.left(), captionTop, std::max(box.width(), 10.0), row),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Ports from the left edge (%1):").arg(unitName(plan.duct.unit)));
    painter.restore();
}

} // namespace

QRectF ductRect(const QRectF &area, const Duct &duct, bool legend)
{
    // 8 % of the smaller side, at least 14: a 500 × 400 area gets a margin of 32.
    const double margin = std::max(14.0, std::min(area.width(), area.height()) * 0.08);
    QRectF room = area.adjusted(margin, margin, -margin, -margin);
    if (duct.shape == DuctShape::Rectangular)
        room.setTop(room.top() + PortRows * portTextPixels(area) * 1.25);
    if (legend)
        room.setBottom(room.bottom() - std::max(22.0, area.height() * 0.1));
    // An area too small for the margins gives an empty rectangle, and paintDuct() then draws
    // nothing.
    if (room.width() <= 0 || room.height() <= 0)
        return {};
    // Round ducts, and rectangles without a height, draw with an aspect of 1.
    const double aspect = duct.shape == DuctShape::Round || duct.height <= 0 ? 1.0 : duct.width / duct.height;
    double width = room.width();
    double height = width / aspect;
    // Fit by width first, then by height if the result is too tall: a round duct in a 400 × 200
    // room is first 400 tall, so it becomes 200 × 200.
    if (height > room.height()) {
        height = room.height();
        width = height * aspect;
    }
    return {room.center().x() - width / 2, room.top() + (room.height() - height) / 2, width, height};
}

void paintDuct(QPainter &painter, const QRectF &area, const Traverse &traverse,
               const DuctDrawingOptions &options)
{
    const Duct &duct = traverse.plan().duct;
    const QRectF box = ductRect(area, duct, options.legend);
    if (box.isEmpty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = std::min(box.width(), box.height());
    QFont font = painter.font();
    font.setPixelSize(int(std::clamp(scale * 0.05, 8.0, 14.0)));
    painter.setFont(font);

    painter.setPen(QPen(Qt::black, std::max(1.5, scale * 0.008)));
    painter.setBrush(QColor(245, 245, 245));
    if (duct.shape == DuctShape::Round)
        painter.drawEllipse(box);
    else
        painter.drawRect(box);

    const TraverseResult result = computeResult(traverse);
    const auto at = [&](const TraversePoint &point) {
        return QPointF(box.left() + point.x * box.width(), box.top() + point.y * box.height());
    };

    // Each line from its port across the duct, and its name beside the port.
    painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    double nameTop = box.top();
    for (int i = 0; i < traverse.pointCount(); ++i) {
        const TraversePoint &point = traverse.point(i);
        // A line is found by its first point. Its points are taken as consecutive, so its last
        // point is pointsPerLine − 1 further on.
        if (point.number != 1)
            continue;
        const int last = i + traverse.plan().pointsPerLine - 1;
        if (last >= traverse.pointCount())
            continue;
        const QPointF first = at(point);
        const QPointF end = at(traverse.point(last));
        // The unit direction from the first point to the last; the 1e-9 floor keeps a zero-length
        // line from dividing by zero.
        const QPointF direction = (end - first) / std::max(1e-9, QLineF(first, end).length());
        const double reach = scale * 0.04;
        painter.drawLine(first - direction * reach, end + direction * reach);
        // The name stands outside the wall the line enters by, clear of the wall line.
        const double toWall = duct.shape == DuctShape::Round
                                  ? box.width() / 2 - QLineF(box.center(), first).length()
                                  : QPointF::dotProduct(direction, first - box.topLeft());
        // The name sits beyond the wall by at least the line's overhang, plus 0.8 of the text
        // size.
        const QPointF label = first - direction * (std::max(reach, toWall) + 0.8 * font.pixelSize());
        painter.save();
        painter.setPen(Qt::black);
        const QRectF name(label.x() - 20, label.y() - 10, 40, 20);
        painter.drawText(name, Qt::AlignCenter, point.line);
        painter.restore();
        // Tracks the top of the highest name, so paintPorts() draws its numbers above every name.
        nameTop = std::min(nameTop, label.y() - 0.6 * font.pixelSize());
    }
    if (duct.shape == DuctShape::Rectangular)
        paintPorts(painter, area, box, traverse.plan(), nameTop);

    const double radius = std::clamp(scale * 0.03, 3.0, 12.0);
    const double span = result.valid() ? result.highest - result.lowest : 0.0;
    for (int i = 0; i < traverse.pointCount(); ++i) {
        const PointRecord &record = traverse.record(i);
        const QPointF centre = at(traverse.point(i));
        // Colour is used only when the result has a value; otherwise points draw as skipped or
        // pending.
        if (record.hasValue() && result.valid()) {
            // Each velocity is converted to the result's unit before its share of the span is
            // taken. With a lowest of 2 and a highest of 6, a value of 5 gives 0.75. Equal
            // velocities (span 0) draw as mid-scale green.
            const double value = convertVelocity(record.velocity, record.unit, result.unit);
            painter.setBrush(heatColour(span > 0 ? (value - result.lowest) / span : 0.5));
            painter.setPen(QPen(Qt::black, 1));
        } else if (record.state == PointRecord::State::Skipped) {
            painter.setBrush(QColor(190, 190, 190));
            painter.setPen(QPen(QColor(120, 120, 120), 1));
        } else {
            painter.setBrush(Qt::white);
            painter.setPen(QPen(Qt::black, 1));
        }
        painter.drawEllipse(centre, radius, radius);
        // A skipped point gets a cross over its grey dot.
        if (record.state == PointRecord::State::Skipped) {
            const double d = radius * 0.6;
            painter.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
            painter.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
        }
        // A blue ring marks the current point, drawn over whatever state it has.
        if (i == options.currentIndex) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0, 90, 220), std::max(2.0, radius * 0.35)));
            painter.drawEllipse(centre, radius * 1.8, radius * 1.8);
        }
    }

    if (options.legend && result.valid()) {
        const double barHeight = std::max(8.0, area.height() * 0.03);
        // Under the duct, where ductRect left room for it.
        const double top = std::min(box.bottom() + std::max(10.0, font.pixelSize() * 1.2),
                                    area.bottom() - barHeight - font.pixelSize() * 1.6);
        const QRectF bar(box.left(), top, std::max(60.0, box.width()), barHeight);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        // Eleven stops from heatColour() follow its hue sweep along the bar, with the lowest
        // velocity at the left.
        for (int step = 0; step <= 10; ++step)
            gradient.setColorAt(step / 10.0, heatColour(step / 10.0));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(gradient);
        painter.drawRect(bar);
        painter.setPen(Qt::black);
        const QRectF labels(bar.left(), bar.bottom() + 2, bar.width(), font.pixelSize() * 1.4);
        // The lowest and highest velocities label the bar's two ends.
        painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop,
                         velocityText(result.lowest, result.unit) + u' ' + result.unit);
        painter.drawText(labels, Qt::AlignRight | Qt::AlignTop,
                         velocityText(result.highest, result.unit) + u' ' + result.unit);
    }
    painter.restore();
}

} // namespace quorvane
