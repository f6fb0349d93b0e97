#include "app/BoxLabel.h"

namespace quorvane {

namespace {
constexpr double SmallestPointSize = 6.0;
}

BoxLabel::BoxLabel(int index, const QFont &designFont, QWidget *parent)
    : QLabel(parent), m_index(index), m_designFont(designFont)
{
    setFont(designFont);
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

void BoxLabel::fitFont()
{
    QFont font = m_designFont;
    const int room = contentsRect().width() - 2;
    while (font.pointSizeF() > SmallestPointSize && QFontMetrics(font).horizontalAdvance(text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    setFont(font);
}

} // namespace quorvane
