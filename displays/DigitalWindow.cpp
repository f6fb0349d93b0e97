/*
 * Builds the digital display from fixed twip positions and keeps it in step with the reading and
 * the main window's boxes. relayout copies the unit, range and value captions from the boxes, fits
 * the widgets to the current size and redraws. drawDigits picks the text and stores it in the
 * caller's string so it outlives the window. It then sets the multiplier tag and hands the
 * finished drawing to the digit panel. A change of Text1, a resize while visible and each showing
 * all lead to a redraw.
 */
#include "displays/DigitalWindow.h"

#include "common/Twips.h"
#include "displays/DigitGeometry.h"
#include "displays/DigitPanel.h"
#include "displays/DisplayLook.h"
#include "meter/ReadingText.h"
#include "platform/WindowStart.h"

#include <QLabel>

namespace quorvane {

namespace {

// Alarm tags share one look: red ground, white text, centred, sized to their caption, on one row
// 180 twips from the top, and hidden until asked for.
QLabel *tagLabel(const char *name, const QString &caption, int left, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(windowFont());
    colorWidget(label, look::AlarmRed, Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    label->move(twips(left), twips(180));
    label->hide();
    return label;
}

} // namespace

QSize DigitalWindow::designSize()
{
    // The design's client area: every control inside it, with the layout's own
    // margin below the unit and range boxes.
    return {twips(3495), twips(2085)};
}

QSize DigitalWindow::smallestSize()
{
    // Wide enough that the unit and range boxes stay side by side, high enough for
    // a digit area under the tags.
    return {twips(2550), twips(1350)};
}

DigitalWindow::DigitalWindow(const MeterReading &reading, const ReadoutBoxes &boxes, QWidget *mainWindow,
                             QString &digitText)
    : DisplayWindow(mainWindow), m_reading(reading), m_boxes(boxes), m_digitText(digitText)
{
    setWindowTitle(QStringLiteral("Anemometer  --  Digital Display"));
    setFont(windowFont());
    colorWidget(this, look::LightGreen, systemWindowTextColor());

    Pic = new DigitPanel(look::LightGreen, systemWindowTextColor(), this);
    Pic->setObjectName(QStringLiteral("Pic"));
    Pic->setGeometry(twipsRect(240, 390, 3135, 1245));

    // One font for both boxes, shrunk until a line fits their 210-twip height.
    const QFont box = fittedFont(boxFont(), twips(210));
    Func = new QLabel(this);
    Func->setObjectName(QStringLiteral("Func"));
    Func->setGeometry(twipsRect(195, 1635, 1050, 210));
    Range = new QLabel(this);
    Range->setObjectName(QStringLiteral("Range"));
    Range->setGeometry(twipsRect(2235, 1635, 1050, 210));
    for (QLabel *label : {Func, Range}) {
        label->setFont(box);
        label->setAlignment(Qt::AlignCenter);
        colorWidget(label, systemWindowColor(), systemWindowTextColor());
    }

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(2640, 60, 735, 285));
    Label2->setAlignment(Qt::AlignCenter);
    colorWidget(Label2, look::LightYellow, systemWindowTextColor());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(2100, 135, 495, 285));
    Label1->setAlignment(Qt::AlignCenter);
    colorWidget(Label1, look::LightGreen, systemWindowTextColor());
    Label1->hide();

    Over = tagLabel("Over", QStringLiteral(" OVER "), 240, this);
    Under = tagLabel("Under", QStringLiteral("UNDER"), 960, this);
    Hold = tagLabel("Hold", QStringLiteral("H"), 1920, this);

    // The design size comes first and the minimum after it; placeAndReset then reads the digit
    // area's margin from its design position.
    resize(designSize());
    setMinimumSize(smallestSize());
    connect(&Text1, &LiveText::changed, this, &DigitalWindow::drawDigits);
    placeAndReset();
}

void DigitalWindow::placeAndReset()
{
    if (const QRect main = mainWindowFrame(); !main.isNull()) {
        // Opens 1200 twips right of the main window's right edge, level with its bottom edge, as
        // passed to WindowStart::framePosition with this window's size.
        move(WindowStart::framePosition(
            QPoint(main.left() + main.width() + twips(1200), main.top() + main.height()), size()));
    }
    // relayout keeps the digit area at this x, so reading it again later gives the same value.
    m_picMargin = Pic->x();
}

const DigitDrawing &DigitalWindow::digits() const
{
    return Pic->drawing();
}

int DigitalWindow::digitLineWidth() const
{
    return Pic->lineWidth();
}

QString DigitalWindow::funcText() const
{
    return Func->text();
}

QString DigitalWindow::rangeText() const
{
    return Range->text();
}

QString DigitalWindow::label1Text() const
{
    return Label1->text();
}

QString DigitalWindow::label2Text() const
{
    return Label2->text();
}

void DigitalWindow::setFuncCaption(const QString &unit)
{
    Func->setText(unit);
    // Taken from every unit caption set, so hideTags can bring the hold tag back afterwards.
    m_held = ReadingText::showsHold(unit);
    showHoldWhileHeld();
}

void DigitalWindow::setRangeCaption(const QString &range)
{
    Range->setText(range);
}

void DigitalWindow::setLabel2Caption(const QString &text)
{
    Label2->setText(text);
}

void DigitalWindow::hideTags()
{
    Over->hide();
    Under->hide();
    Hold->hide();
    showHoldWhileHeld();
}

void DigitalWindow::showOver()
{
    Over->show();
}

void DigitalWindow::showUnder()
{
    Under->show();
}

void DigitalWindow::showHoldWhileHeld()
{
    // The meter reports a held display only through its unit text.
    Hold->setVisible(m_held);
}

void DigitalWindow::relayout()
{
    // Captions come from the boxes first. Setting Text1 may already redraw through its changed
    // signal, and the drawDigits call at the end covers an unchanged value.
    setFuncCaption(m_boxes.text(ReadoutBoxes::Unit));
    setRangeCaption(m_boxes.text(ReadoutBoxes::Range));
    Text1.setText(m_boxes.text(ReadoutBoxes::Value));

    const DigitLayout layout =
        digitLayout(size(), m_picMargin, Pic->y(), Func->x(), Func->size(), Range->size());
    Pic->setGeometry(layout.pic);
    Func->move(layout.func);
    Range->move(layout.range);
    Pic->clear();
    Pic->setLineWidth(layout.lineWidth);

    giveFocusToMainWindow();
    drawDigits();
}

void DigitalWindow::drawDigits()
{
    // Velocity or flow is decided from the reading itself; Text1 supplies only the text used in
    // velocity mode.
    const DigitInputs inputs{m_reading.FlowMode, m_reading.RangeCode, m_reading.DisplayValue,
                             m_reading.ValueText, Text1.text()};
    const DigitSource source = chooseDigitText(inputs, m_digitText);
    // Written back at once, so a later Keep and a later window both start from this value.
    m_digitText = source.text;
    switch (source.tag) {
    case FlowTag::X100:
        Label1->setText(QStringLiteral("x100"));
        Label1->show();
        break;
    case FlowTag::X10:
        Label1->setText(QStringLiteral("x10"));
        Label1->show();
        break;
    case FlowTag::Hide:
        Label1->hide();
        break;
    // Keep leaves the multiplier tag showing or hidden as it was.
    case FlowTag::Keep:
        break;
    }
    Pic->setDrawing(digitDrawing(prepareDigits(m_digitText)));
}

void DigitalWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden window is not laid out on resize; showEvent lays it out when it appears.
    if (isVisible())
        relayout();
}

void DigitalWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after being hidden, the window catches up with the boxes.
    relayout();
}

} // namespace quorvane
