#include "traverse/ui/DuctPainter.h"

#include "traverse/TraverseResult.h"
#include "traverse/VelocityUnits.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvane {

QColor heatColour(double share)
{
    const double t = std::clamp(share, 0.0, 1.0);
    // Blue through cyan, green and yellow to red.
    return QColor::fromHsvF(float((1.0 - t) * 240.0 / 360.0), 0.85f, 0.95f);
}

QRectF ductRect(const QRectF &area, const Duct &duct, bool legend)
{
    const double margin = std::max(14.0, std::min(area.width(), area.height()) * 0.08);
    QRectF room = area.adjusted(margin, margin, -margin, -margin);
    if (legend)
        room.setBottom(room.bottom() - std::max(22.0, area.height() * 0.1));
    if (room.width() <= 0 || room.height() <= 0)
        return {};
    const double aspect = duct.shape == DuctShape::Round || duct.height <= 0 ? 1.0 : duct.width / duct.height;
    double width = room.width();
    double height = width / aspect;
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
    for (int i = 0; i < traverse.pointCount(); ++i) {
        const TraversePoint &point = traverse.point(i);
        if (point.number != 1)
            continue;
        const int last = i + traverse.plan().pointsPerLine - 1;
        if (last >= traverse.pointCount())
            continue;
        const QPointF first = at(point);
        const QPointF end = at(traverse.point(last));
        const QPointF direction = (end - first) / std::max(1e-9, QLineF(first, end).length());
        const double reach = scale * 0.04;
        painter.drawLine(first - direction * reach, end + direction * reach);
        // The name stands outside the wall the line enters by, clear of the wall line.
        const double toWall = duct.shape == DuctShape::Round
                                  ? box.width() / 2 - QLineF(box.center(), first).length()
                                  : QPointF::dotProduct(direction, first - box.topLeft());
        const QPointF label = first - direction * (std::max(reach, toWall) + 0.8 * font.pixelSize());
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(label.x() - 20, label.y() - 10, 40, 20), Qt::AlignCenter, point.line);
        painter.restore();
    }

    const double radius = std::clamp(scale * 0.03, 3.0, 12.0);
    const double span = result.valid() ? result.highest - result.lowest : 0.0;
    for (int i = 0; i < traverse.pointCount(); ++i) {
        const PointRecord &record = traverse.record(i);
        const QPointF centre = at(traverse.point(i));
        if (record.hasValue() && result.valid()) {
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
        if (record.state == PointRecord::State::Skipped) {
            const double d = radius * 0.6;
            painter.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
            painter.drawLine(centre + QPointF(-d, d), centre + QPointF(d, -d));
        }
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
        for (int step = 0; step <= 10; ++step)
            gradient.setColorAt(step / 10.0, heatColour(step / 10.0));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(gradient);
        painter.drawRect(bar);
        painter.setPen(Qt::black);
        const QRectF labels(bar.left(), bar.bottom() + 2, bar.width(), font.pixelSize() * 1.4);
        painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop,
                         velocityText(result.lowest, result.unit) + u' ' + result.unit);
        painter.drawText(labels, Qt::AlignRight | Qt::AlignTop,
                         velocityText(result.highest, result.unit) + u' ' + result.unit);
    }
    painter.restore();
}

} // namespace quorvane
