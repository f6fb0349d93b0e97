#include "displays/DigitPanel.h"

#include <QPainter>

namespace quorvane {

DigitPanel::DigitPanel(const QColor &background, const QColor &foreground, QWidget *parent)
    : QWidget(parent), m_background(background), m_foreground(foreground)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DigitPanel::clear()
{
    setDrawing({});
}

void DigitPanel::setDrawing(const DigitDrawing &drawing)
{
    m_drawing = drawing;
    update();
}

void DigitPanel::setLineWidth(int pixels)
{
    m_lineWidth = std::max(pixels, 1);
    update();
}

void DigitPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    // Round ends and joins: the lit segments meet cleanly at the corners of a
    // glyph, and the zero-length decimal point becomes a round dot.
    painter.setPen(QPen(m_foreground, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const UserScale scale = digitScale(size());
    for (const QLineF &stroke : m_drawing.strokes)
        painter.drawLine(scale.map(stroke));
    if (m_drawing.point)
        painter.drawPoint(scale.map(*m_drawing.point));
}

} // namespace quorvane
