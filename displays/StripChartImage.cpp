/*
 * Paints the strip chart into a QImage owned by StripChartImage. layout makes the image at the
 * device pixel ratio, then paints the ground, axes, ticks and labels and fills the plot white.
 * drawSample paints over that image without clearing it, using the box and look that layout
 * stored. drawSample does nothing until layout has made an image.
 */
#include "displays/StripChartImage.h"

#include "platform/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace quorvane {

namespace {

const QColor PlotWhite = paletteColor(15);

// Straight lines as whole pixels, so that they stay sharp at any pixel ratio:
// `width` pixels wide, the extra pixel to the left of (or above) the line.
void solidLine(QPainter &painter, const QLine &line, const QColor &colour, int width = 1)
{
    const int left = std::min(line.x1(), line.x2());
    const int top = std::min(line.y1(), line.y2());
    // With width 2 the offset is 1, so a vertical line at x 38 fills x 37 and 38.
    const int offset = width / 2;
    if (line.x1() == line.x2()) {
        // The +1 counts both end points: a line from y 13 to y 113 fills 101 rows.
        painter.fillRect(QRect(left - offset, top, width, std::abs(line.dy()) + 1), colour);
    } else if (line.y1() == line.y2()) {
        painter.fillRect(QRect(left, top - offset, std::abs(line.dx()) + 1, width), colour);
    } else {
        // Only slanted lines, such as DOT samples, are drawn with the pen.
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(line);
    }
}

// Every other pixel of a horizontal or vertical line, starting with its first.
void dottedLine(QPainter &painter, const QLine &line, const QColor &colour)
{
    const int steps = std::max(std::abs(line.dx()), std::abs(line.dy()));
    const int sx = line.dx() > 0 ? 1 : line.dx() < 0 ? -1 : 0;
    const int sy = line.dy() > 0 ? 1 : line.dy() < 0 ? -1 : 0;
    // A line with dx 10 fills pixels 0, 2, 4, 6, 8 and 10, six in all.
    for (int i = 0; i <= steps; i += 2)
        painter.fillRect(QRect(line.x1() + i * sx, line.y1() + i * sy, 1, 1), colour);
}

// Texts are measured on an image, where they are printed, not on the screen.
const QPaintDevice &imageDevice()
{
    static const QImage device(1, 1, QImage::Format_RGB32);
    return device;
}

void printText(QPainter &painter, const QPointF &topLeft, const QString &text)
{
    // drawText places text by its baseline, so the ascent moves the top-left point down to that
    // baseline.
    painter.drawText(
        QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(painter.font(), &imageDevice()).ascent()), text);
}

} // namespace

QSizeF StripChartImage::textSize(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font, &imageDevice());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void StripChartImage::layout(const QSize &area, qreal pixelRatio, const PlotBox &box,
                             const QList<AxisLabel> &labels, const Look &look)
{
    m_box = box;
    m_look = look;
    m_image = QImage((QSizeF(area) * pixelRatio).toSize(), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(pixelRatio);
    m_image.fill(look.background);

    QPainter painter(&m_image);
    solidLine(painter, yAxis(box), look.foreground, 2);
    solidLine(painter, xAxis(box), look.foreground, 2);
    for (const QLine &tick : axisTicks(box))
        solidLine(painter, tick, look.foreground);

    painter.setFont(look.font);
    painter.setPen(look.foreground);
    for (const AxisLabel &label : labels)
        printText(painter, label.topLeft, label.text);

    // The plot area is filled after the axes and labels, so it is white over whatever they covered
    // inside it.
    painter.fillRect(plotArea(box), PlotWhite);
}

void StripChartImage::drawSample(const SampleDrawing &sample, const QColor &gridColor,
                                 const QString &timeLabel)
{
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    // The order matters: clearing the columns ahead comes first, then the grid is redrawn through
    // them, and the sample and the mark are drawn over the grid.
    painter.fillRect(sample.erase, PlotWhite);
    for (const QLine &line : sample.grid)
        dottedLine(painter, line, gridColor);
    if (sample.sample)
        solidLine(painter, *sample.sample, m_look.foreground);

    switch (sample.mark.kind) {
    case TimeMark::Kind::None:
        break;
    case TimeMark::Kind::Short:
        solidLine(painter, sample.mark.line, gridColor);
        break;
    case TimeMark::Kind::Long: {
        dottedLine(painter, sample.mark.line, gridColor);
        painter.setFont(m_look.font);
        // Half the label's measured width centres its box on the mark's x.
        const int halfWidth = int(textSize(m_look.font, timeLabel).width() / 2);
        const QRect place = timeLabelBox(m_box, sample.x, halfWidth);
        painter.fillRect(place, PlotWhite);
        painter.setPen(m_look.foreground);
        printText(painter, place.topLeft(), timeLabel);
        break;
    }
    }
}

} // namespace quorvane
