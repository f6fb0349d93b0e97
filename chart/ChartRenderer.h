#pragma once
// Draws a ChartModel with Qt Charts, the same way on the screen, on paper and in
// image files: antialiased lines in the palette's light blue (a folded plot as
// one band with a legend naming its edges), readable axis numbers, a light grid. Vector output (printer, PDF,
// SVG) is drawn, not a scaled screen grab; images are drawn at the size asked for.

#include "plot/ChartModel.h"

#include <QImage>
#include <QSize>
#include <QString>

class QChart;
class QPainter;

namespace quorvane {

class ChartRenderer {
public:
    // Replaces the chart's series, axes and titles with what the model holds.
    static void apply(const ChartModel &model, QChart &chart);

    // The chart laid out at `size` (pixels at 96 dpi) and drawn into `target` of the painter.
    static void paint(const ChartModel &model, QPainter &painter, const QRectF &target, QSizeF size);

    // The chart laid out at `size` and drawn `scale` times larger; the image's
    // resolution says 96 × scale dots per inch, so it prints at the size it has on the screen.
    static QImage image(const ChartModel &model, QSize size, double scale = 1);

    // The image formats save() writes, by file suffix.
    static bool knownFormat(const QString &path);
    // Writes a PNG, SVG or PDF by the file's suffix; the file is replaced only
    // when the whole image has been written. False with the reason in `problem`.
    static bool save(const ChartModel &model, const QString &path, QSize size, QString *problem);
    // The bytes save() writes, for a caller that writes them itself; empty with
    // the reason in `problem` when the image cannot be made.
    static QByteArray encoded(const ChartModel &model, const QString &path, QSize size, QString *problem);
};

} // namespace quorvane
