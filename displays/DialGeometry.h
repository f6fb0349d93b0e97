#pragma once
// The analog dial's geometry: arc, ticks, scale labels and needle. Coordinates
// are twips with x to the right from the dial's centre and y upwards; the centre
// lies below the window, so only the top of the dial shows. Angles are degrees
// counter-clockwise from the positive x axis.

#include "displays/UserScale.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvane {

namespace dial {
constexpr double ArcStart = 34.2; // 0.19 of a half turn
constexpr double ArcEnd = 145.8;  // 0.81 of a half turn
constexpr int TickCount = 41;
constexpr double FaceRadius = 0.98;   // of the dial radius: the face erased under the needle
constexpr double NeedleLength = 0.96; // of the dial radius
constexpr double LabelRadius = 1.16;  // of the dial radius
constexpr double LabelGap = 0.01;     // of the dial radius: kept between a label and the marks
constexpr double NeedleMin = 35;      // full scale and above
constexpr double NeedleMax = 145;     // zero and below
} // namespace dial

// The dial's coordinates over an inner area of the given size in pixels:
// x from -W/2 to W/2, y from 1.2 H at the top to 0.2 H at the bottom (W and H in twips).
UserScale dialScale(const QSizeF &pixels);
// Half the inner width.
double dialRadius(const QSizeF &pixels);

// 36 to 144 degrees in 2.7 degree steps; every fifth is longer, every tenth longer still.
QList<QLineF> dialTicks(double radius);

struct ScaleLabel {
    QString text;
    QPointF topLeft;
};

// The five scale labels for the range caption, in printing order: half scale,
// three quarters, one quarter, full scale, zero. `textWidth` and `lineHeight`
// are in dial units (twips) of the font they will be printed in. A label that
// would run past the window's side (at plus or minus the radius) is moved inside;
// one that would touch the arc or a tick moves outwards until it does not.
QList<ScaleLabel> scaleLabels(const QString &rangeCaption, double radius,
                              const std::function<double(const QString &)> &textWidth, double lineHeight);
// Whether any two labels' boxes overlap (`textWidth` and `lineHeight` as for scaleLabels).
bool labelsOverlap(const QList<ScaleLabel> &labels, const std::function<double(const QString &)> &textWidth,
                   double lineHeight);
// Points along the arc and the ticks, close enough that no text passes between them.
QList<QPointF> dialMarkPoints(double radius);
// Whether a label of `width` and `lineHeight` keeps `gap` clear of every mark.
bool labelClear(const ScaleLabel &label, double width, double lineHeight, double gap,
                const QList<QPointF> &marks);

// Needle angle for a value text against the range box: "OL" stops at 35 and
// "-OL" at 145 degrees whatever the range; any other text reads as its number
// (0 when it is none). Nothing for a range of 0.
std::optional<double> needleAngle(const QString &value, const QString &rangeBox);

// From the needle's tip to the dial's centre.
QLineF needleLine(double radius, double angle);

// What a value update does to the face.
struct NeedleUpdate {
    enum class Kind {
        Unchanged, // a caption or the value is empty: the face is left as it is
        FaceOnly,  // the face is erased and no needle drawn (range 0)
        Needle,    // the face is erased and the needle drawn at `angle`
    };
    Kind kind = Kind::Unchanged;
    double angle = 0;
};
NeedleUpdate needleUpdate(const QString &unitCaption, const QString &rangeCaption, const QString &value,
                          const QString &rangeBox);

} // namespace quorvane
