/*
 * Builds the analog dial window from three caption boxes placed in twips and a dial painted by
 * hand. The unit and range captions and the value text are LiveText objects whose changed signals
 * drive relayout or drawNeedle. relayout recomputes the dial's scale, radius, ticks, labels and
 * label font from the window size, then calls drawNeedle, which turns the captions and value into
 * the face state. paintEvent only draws from m_dial and m_face, so both must be set before a
 * repaint; resize and show events rerun relayout.
 */
#include "displays/AnalogWindow.h"

#include "common/Twips.h"
#include "displays/DisplayLook.h"
#include "platform/Palette.h"
#include "platform/WindowStart.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

QSize AnalogWindow::designSize()
{
    // The design's client area: every control inside it, with the top labels'
    // margin also under the temperature box.
    return {twips(3945), twips(2190)};
}

QSize AnalogWindow::smallestSize()
{
    // Wide enough that the unit and range boxes do not overlap.
    return {twips(2250), twips(1500)};
}

AnalogWindow::AnalogWindow(const ReadoutBoxes &boxes, QWidget *mainWindow)
    : DisplayWindow(mainWindow), m_boxes(boxes), m_foreground(systemWindowTextColor())
{
    setWindowTitle(QStringLiteral("Anemometer  --  Analog Display"));
    setFont(windowFont());
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The one font serves all three boxes; the box height passed is twips(210), that is (210 + 7)
    // / 15 = 14 pixels.
    const QFont box = fittedFont(boxFont(), twips(210));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(90, 90, 930, 210));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(3000, 90, 930, 210));
    for (QLabel *label : {Label1, Label2}) {
        label->setFont(box);
        label->setAlignment(Qt::AlignCenter);
        colorWidget(label, systemWindowColor(), systemWindowTextColor());
    }
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(3060, 1830, 930, 270));
    Label3->setFont(box);
    Label3->setAlignment(Qt::AlignCenter);
    colorWidget(Label3, look::LightGreen, systemWindowTextColor());

    // relayout sets these captions again; as the header says, only a real change signals, which
    // keeps the two from calling each other without end.
    connect(&Label1Caption, &LiveText::changed, this, [this](const QString &text) {
        Label1->setText(text);
        relayout();
    });
    connect(&Label2Caption, &LiveText::changed, this, [this](const QString &text) {
        Label2->setText(text);
        relayout();
    });
    // A new value text only changes the face and needle, so the dial geometry is not recomputed.
    connect(&Text1, &LiveText::changed, this, &AnalogWindow::drawNeedle);

    // The size is set before placeAndReset, which places the window by its current size.
    resize(designSize());
    setMinimumSize(smallestSize());
    placeAndReset();
}

void AnalogWindow::placeAndReset()
{
    // The window is placed at the bottom-left corner of the main window's frame, so it sits just
    // under it.
    if (const QRect main = mainWindowFrame(); !main.isNull()) {
        move(WindowStart::framePosition(QPoint(main.left(), main.top() + main.height()), size()));
    }
    m_fill = paletteColor(14);
    Label1Caption.setText(m_boxes.text(ReadoutBoxes::Unit));
    Label2Caption.setText(m_boxes.text(ReadoutBoxes::Range));
}

void AnalogWindow::setLabel3Caption(const QString &text)
{
    Label3->setText(text);
}

QString AnalogWindow::label1Text() const
{
    return Label1->text();
}

QString AnalogWindow::label2Text() const
{
    return Label2->text();
}

QString AnalogWindow::label3Text() const
{
    return Label3->text();
}

void AnalogWindow::relayout()
{
    // Nothing is laid out while minimized; the showEvent on restoring reruns relayout.
    if (isMinimized())
        return;
    // An empty box leaves the caption as it was.
    if (const QString &unit = m_boxes.text(ReadoutBoxes::Unit); !unit.isEmpty())
        Label1Caption.setText(unit);
    if (const QString &range = m_boxes.text(ReadoutBoxes::Range); !range.isEmpty())
        Label2Caption.setText(range);

    // The range box mirrors the unit box across the window.
    Label2->move(width() - Label1->x() - Label2->width(), Label2->y());

    m_dial.scale = dialScale(size());
    m_dial.radius = dialRadius(size());
    m_dial.ticks = dialTicks(m_dial.radius);
    // The window's font, or a smaller one where a small dial's labels would overlap.
    const double twipsPerPixel = 1 / m_dial.scale.xFactor();
    // From the window's font, the point size falls by 0.25 until no two scale labels overlap or it
    // reaches 6 points; text widths and line height are turned into twips to match the dial.
    for (m_labelFont = font();; m_labelFont.setPointSizeF(m_labelFont.pointSizeF() - 0.25)) {
        const auto width = [&](const QString &text) { return textWidth(m_labelFont, text) * twipsPerPixel; };
        const double line = QFontMetricsF(m_labelFont).height() * twipsPerPixel;
        m_dial.labels = scaleLabels(Label2Caption.text(), m_dial.radius, width, line);
        if (m_labelFont.pointSizeF() <= 6 || !labelsOverlap(m_dial.labels, width, line))
            break;
    }
    // The face is cleared so that, if drawNeedle finds nothing to change, the new dial paints
    // without fill or needle.
    m_face = {};
    update();

    drawNeedle();
    giveFocusToMainWindow();
}

void AnalogWindow::drawNeedle()
{
    if (isMinimized())
        return;
    const NeedleUpdate next = needleUpdate(Label1Caption.text(), Label2Caption.text(), Text1.text(),
                                           m_boxes.text(ReadoutBoxes::Range));
    // FaceOnly comes when needleAngle gives no angle, as with a range of zero: the face is filled
    // and the needle dropped.
    switch (next.kind) {
    case NeedleUpdate::Kind::Unchanged:
        return;
    case NeedleUpdate::Kind::FaceOnly:
        m_face = {true, std::nullopt};
        break;
    case NeedleUpdate::Kind::Needle:
        m_face = {true, next.angle};
        break;
    }
    update();
}

void AnalogWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), look::LightYellow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const UserScale &scale = m_dial.scale;
    // The dial's centre is the origin of the twip scale.
    const QPointF centre = scale.map(QPointF(0, 0));
    const double pixelsPerTwip = scale.xFactor();
    const auto circleBox = [&](double radius) {
        const double r = radius * pixelsPerTwip;
        return QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    };
    const double span = dial::ArcEnd - dial::ArcStart;

    // The face goes under the dial's own marks, so erasing it never touches them.
    if (m_face.erased) {
        QPainterPath pie(centre);
        pie.arcTo(circleBox(dial::FaceRadius * m_dial.radius), dial::ArcStart, span);
        pie.closeSubpath();
        painter.setPen(QPen(m_fill, 1));
        painter.setBrush(m_fill);
        painter.drawPath(pie);
        // The brush is cleared so the arc path drawn next is only stroked, not filled.
        painter.setBrush(Qt::NoBrush);
    }

    QPainterPath arc;
    // arcMoveTo starts the path on the circle, so no line runs from the centre to the start of the
    // arc.
    arc.arcMoveTo(circleBox(m_dial.radius), dial::ArcStart);
    arc.arcTo(circleBox(m_dial.radius), dial::ArcStart, span);
    painter.setPen(QPen(m_foreground, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(arc);
    painter.setPen(QPen(m_foreground, 1, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF &tick : m_dial.ticks)
        painter.drawLine(scale.map(tick));

    painter.setFont(m_labelFont);
    const QFontMetricsF metrics(m_labelFont);
    for (const ScaleLabel &label : m_dial.labels) {
        const QPointF topLeft = scale.map(label.topLeft);
        // drawText takes the baseline, so the ascent is added to the mapped top-left corner.
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), label.text);
    }

    if (m_face.needle)
        painter.drawLine(scale.map(needleLine(m_dial.radius, *m_face.needle)));
}

void AnalogWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The dial's scale and radius follow the window size, so both resizing and showing redo the
    // layout.
    relayout();
}

void AnalogWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
}

} // namespace quorvane
