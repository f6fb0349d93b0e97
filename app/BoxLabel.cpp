#include "app/BoxLabel.h"

#include <QPainter>

namespace quorvane {

namespace {
constexpr double SmallestPointSize = 6.0;
}

BoxLabel::BoxLabel(int index, const QFont &designFont, QWidget *parent)
    : QLabel(parent), m_index(index), m_designFont(designFont)
{
    setFont(designFont);
    setContentsMargins(1, 1, 1, 1); // room for the border
}

void BoxLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // Black whatever the text colour, which a frame would take.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void BoxLabel::showText(const QString &text)
{
    setText(text);
    fitFont();
}

void BoxLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitFont();
}

void BoxLabel::showEvent(QShowEvent *event)
{
    fitFont();
    QLabel::showEvent(event);
}

void BoxLabel::fitFont()
{
    // A hidden box is fitted when it shows: measuring may cost a font's set-up.
    if (isHidden())
        return;
    const int room = contentsRect().width() - 2;
    if (room == m_fittedRoom && text() == m_fittedText)
        return;
    m_fittedRoom = room;
    m_fittedText = text();
    QFont font = m_designFont;
    while (font.pointSizeF() > SmallestPointSize && QFontMetrics(font).horizontalAdvance(m_fittedText) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    setFont(font);
}

} // namespace quorvane
