#pragma once
// The digital display's digit area: paints the strokes it was last given, at
// the current line width, in its own coordinates scaled to its size. Painting
// from this state keeps the digits across repaints, covering and resizing.

#include "displays/DigitGeometry.h"

#include <QColor>
#include <QWidget>

namespace quorvane {

class DigitPanel : public QWidget {
    Q_OBJECT
public:
    DigitPanel(const QColor &background, const QColor &foreground, QWidget *parent);

    void clear();
    void setDrawing(const DigitDrawing &drawing);
    void setLineWidth(int pixels);

    const DigitDrawing &drawing() const { return m_drawing; }
    int lineWidth() const { return m_lineWidth; }
    QColor foreground() const { return m_foreground; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_foreground;
    DigitDrawing m_drawing;
    int m_lineWidth = 1;
};

} // namespace quorvane
