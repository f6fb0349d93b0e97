#include "displays/DialGeometry.h"

#include "common/NumberText.h"
#include "meter/ReadingText.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// In single precision, so the needle angles match the dial's scale exactly.
const float Pi = 4.0f * std::atan(1.0f);

double radians(double degrees)
{
    return degrees * double(Pi) / 180.0;
}

QPointF onCircle(double radius, double degrees)
{
    return {radius * std::cos(radians(degrees)), radius * std::sin(radians(degrees))};
}

// A scale value as a short text: computed values such as three quarters of
// 9.999 are kept to fifteen significant digits, so they do not show the binary
// rounding in their last places.
QString scaleText(double value)
{
    return numberText(QString::number(value, 'g', 15).toDouble());
}

} // namespace

UserScale dialScale(const QSizeF &pixels)
{
    const double w = pixels.width() * 15;
    const double h = pixels.height() * 15;
    return {-w / 2, 1.2 * h, w / 2, 0.2 * h, pixels};
}

double dialRadius(const QSizeF &pixels)
{
    return pixels.width() * 15 / 2;
}

QList<QLineF> dialTicks(double radius)
{
    QList<QLineF> ticks;
    for (int i = 0; i < dial::TickCount; ++i) {
        const double angle = 36 + 2.7 * i;
        const double k = i % 10 == 0 ? 1.08 : i % 5 == 0 ? 1.06 : 1.03;
        ticks << QLineF(onCircle(radius, angle), onCircle(k * radius, angle));
    }
    return ticks;
}

QList<ScaleLabel> scaleLabels(const QString &rangeCaption, double radius,
                              const std::function<double(const QString &)> &textWidth, double lineHeight)
{
    const double range = numericValue(rangeCaption);
    const double at = dial::LabelRadius * radius;
    // The angles of the scale are fractions of a half turn.
    // A label is centred on its angle, but never runs past the window's sides
    // (at plus and minus the radius): long full-scale numbers stay readable.
    const auto inside = [&](double x, double width) {
        return std::max(std::min(x, radius - width), -radius);
    };
    const auto place = [&](const QString &text, double turn, double y) {
        const double width = textWidth(text);
        return ScaleLabel{text, {inside(std::cos(turn * Pi) * at - width / 2, width), y}};
    };

    // A label whose text reaches the arc or a tick moves outwards along its
    // angle, its side still inside the window, until it is clear of them.
    const QList<QPointF> marks = dialMarkPoints(radius);
    const double gap = dial::LabelGap * radius;
    const auto clear = [&](ScaleLabel label, double turn) {
        const double width = textWidth(label.text);
        const QPointF step = onCircle(0.01 * radius, turn * 180);
        for (int i = 0; i < 300 && !labelClear(label, width, lineHeight, gap, marks); ++i)
            label.topLeft = {inside(label.topLeft.x() + step.x(), width), label.topLeft.y() + step.y()};
        return label;
    };

    QList<ScaleLabel> labels;
    const QString half = scaleText(range / 2);
    labels << ScaleLabel{half, {-textWidth(half) / 2 + 1, at}};
    labels << place(scaleText(range / 4 * 3), 0.35, std::sin(0.35 * Pi) * at);
    // The quarter and zero labels sit one line lower than their partners on the right.
    labels << place(scaleText(range / 4), 0.65, labels[1].topLeft.y() - lineHeight);
    labels << place(scaleText(range), 0.22, std::sin(0.22 * Pi) * at);
    labels << place(QStringLiteral("0"), 0.78, labels[3].topLeft.y() - lineHeight);
    const double turns[] = {0.5, 0.35, 0.65, 0.22, 0.78};
    for (int i = 0; i < labels.size(); ++i)
        labels[i] = clear(labels[i], turns[i]);
    return labels;
}

bool labelsOverlap(const QList<ScaleLabel> &labels, const std::function<double(const QString &)> &textWidth,
                   double lineHeight)
{
    const auto box = [&](const ScaleLabel &label) {
        return QRectF(label.topLeft.x(), label.topLeft.y() - lineHeight, textWidth(label.text), lineHeight);
    };
    for (int i = 0; i < labels.size(); ++i) {
        for (int j = i + 1; j < labels.size(); ++j) {
            if (box(labels[i]).intersects(box(labels[j])))
                return true;
        }
    }
    return false;
}

QList<QPointF> dialMarkPoints(double radius)
{
    QList<QPointF> points;
    for (double angle = dial::ArcStart; angle <= dial::ArcEnd; angle += 0.5)
        points << onCircle(radius, angle);
    for (const QLineF &tick : dialTicks(radius)) {
        for (int i = 0; i <= 4; ++i)
            points << tick.pointAt(i / 4.0);
    }
    return points;
}

bool labelClear(const ScaleLabel &label, double width, double lineHeight, double gap,
                const QList<QPointF> &marks)
{
    // y grows upwards: the label hangs below its top-left corner.
    const QRectF box(label.topLeft.x() - gap, label.topLeft.y() - lineHeight - gap, width + 2 * gap,
                     lineHeight + 2 * gap);
    return std::none_of(marks.begin(), marks.end(), [&](const QPointF &mark) { return box.contains(mark); });
}

std::optional<double> needleAngle(const QString &value, const QString &rangeBox)
{
    double angle = 0;
    const ReadingState state = ReadingText::shownValue(value).state;
    if (state == ReadingState::OverloadHigh) {
        angle = dial::NeedleMin;
    } else if (state == ReadingState::OverloadLow) {
        angle = dial::NeedleMax;
    } else {
        const double range = numericValue(rangeBox);
        if (range == 0)
            return std::nullopt;
        angle = 145 - 108 * numericValue(value) / range;
    }
    return std::clamp(angle, dial::NeedleMin, dial::NeedleMax);
}

QLineF needleLine(double radius, double angle)
{
    return {onCircle(dial::NeedleLength * radius, angle), QPointF(0, 0)};
}

NeedleUpdate needleUpdate(const QString &unitCaption, const QString &rangeCaption, const QString &value,
                          const QString &rangeBox)
{
    if (rangeCaption.isEmpty() || value.isEmpty() || unitCaption.isEmpty())
        return {};
    const std::optional<double> angle = needleAngle(value, rangeBox);
    if (!angle)
        return {NeedleUpdate::Kind::FaceOnly, 0};
    return {NeedleUpdate::Kind::Needle, *angle};
}

} // namespace quorvane
