/*
 * Shows a traverse by storing a pointer to it and the ringed point's index; paintEvent hands both
 * to paintDuct over the whole widget.
 */
#include "traverse/ui/DuctView.h"

#include "traverse/ui/DuctPainter.h"

#include <QPainter>

namespace quorvane {

DuctView::DuctView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(260, 260);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void DuctView::show(const Traverse *traverse, int currentIndex)
{
    m_traverse = traverse;
    m_current = currentIndex;
    update();
}

void DuctView::paintEvent(QPaintEvent *)
{
    // With no traverse, only the white background filled from the palette shows.
    if (!m_traverse)
        return;
    QPainter painter(this);
    DuctDrawingOptions options;
    options.currentIndex = m_current;
    paintDuct(painter, QRectF(rect()), *m_traverse, options);
}

} // namespace quorvane
