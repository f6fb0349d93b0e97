#pragma once
// Draws a duct's cross-section with its traverse points on any paint device
// (the window, a PDF page, an image): the points that have a value are filled
// with a colour from blue (the lowest) to red (the highest), with a scale below.

#include "traverse/Traverse.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace quorvane {

struct DuctDrawingOptions {
    int currentIndex = -1; // ringed: the point the probe is at
    bool legend = true;    // the colour scale with the lowest and highest values
};

// Paints inside `area` (in the painter's coordinates); keeps the duct's proportions.
void paintDuct(QPainter &painter, const QRectF &area, const Traverse &traverse,
               const DuctDrawingOptions &options = {});

// The heat map's colour for a share 0 (lowest) to 1 (highest).
QColor heatColour(double share);

// Where the duct itself lands inside `area` (the rest holds the labels and the scale).
QRectF ductRect(const QRectF &area, const Duct &duct, bool legend);

} // namespace quorvane
