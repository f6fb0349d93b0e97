/*
 * Turns a reading into the digital display's picture in three steps. chooseDigitText picks the
 * text and multiplier tag, prepareDigits turns it into four cell characters with a remembered
 * point and minus flag, and digitDrawing turns those into lines and a dot. Each cell is a slanted
 * seven-segment figure built from six vertices offset by the cell's x. digitLayout works apart
 * from these and places the window's widgets in pixels.
 */
#include "displays/DigitGeometry.h"

#include "common/NumberText.h"
#include "common/PatternFormat.h"
#include "meter/ReadingText.h"

#include <QtMath>

#include <algorithm>

namespace quorvane {

namespace {

bool isOverload(const QString &text)
{
    const ReadingState state = ReadingText::shownValue(text).state;
    return state == ReadingState::OverloadHigh || state == ReadingState::OverloadLow;
}

// Vertices of a cell; the right edge B-C-D and the left edge E-F-A are single
// slanted lines, which gives the digits their lean.
struct Cell {
    double x0;
    QPointF A() const { return {x0 + 25, 20}; }
    QPointF B() const { return {x0 + 85, 20}; }
    QPointF C() const { return {x0 + 80, 50}; }
    QPointF D() const { return {x0 + 75, 80}; }
    QPointF E() const { return {x0 + 15, 80}; }
    QPointF F() const { return {x0 + 20, 50}; }
};

} // namespace

UserScale digitScale(const QSizeF &pixels)
{
    return {digit::ScaleLeft, digit::ScaleTop, digit::ScaleRight, digit::ScaleBottom, pixels};
}

DigitSource chooseDigitText(const DigitInputs &in, const QString &previous)
{
    // Starts from the previous text with the tag kept, so a flow-mode range code not listed below
    // changes nothing.
    DigitSource source{previous, FlowTag::Keep};
    if (in.FlowMode == 16) {
        switch (in.RangeCode) {
        case 1:
            // Codes 1 and 2 show the number in general form and raise the x100 or x10 tag; codes 8
            // to 32 fix the digits before and after the point through a pattern.
            source = {generalNumber(in.DisplayValue), FlowTag::X100};
            break;
        case 2:
            source = {generalNumber(in.DisplayValue), FlowTag::X10};
            break;
        case 4:
            source = {generalNumber(in.DisplayValue), FlowTag::Hide};
            break;
        case 8:
            source = {formatPattern(in.DisplayValue, QStringLiteral("000.0")), FlowTag::Hide};
            break;
        case 16:
            source = {formatPattern(in.DisplayValue, QStringLiteral("00.00")), FlowTag::Hide};
            break;
        case 32:
            source = {formatPattern(in.DisplayValue, QStringLiteral("0.000")), FlowTag::Hide};
            break;
        default:
            break;
        }
    } else {
        source = {in.Text1, FlowTag::Hide};
    }
    // Checked after both branches and without touching the tag, so an overload marker replaces the
    // text in either mode.
    if (isOverload(in.ValueText))
        source.text = in.ValueText;
    return source;
}

PreparedDigits prepareDigits(const QString &digitText)
{
    PreparedDigits out;
    if (isOverload(digitText)) {
        out.overload = true;
        // Blank, zero, L, blank: the marker fills the two middle cells and no point is set.
        out.cells = QStringLiteral(" 0L ");
        // The meter shows a negative overload with its minus sign, so the bar stays.
        out.minusBar = ReadingText::shownValue(digitText).state == ReadingState::OverloadLow;
        return out;
    }

    QString text = digitText;
    // A comma counts only when the text has no point of its own: "1,5" becomes "1.5".
    if (!text.contains(u'.') && text.contains(u','))
        text[text.indexOf(u',')] = u'.';
    // Short texts gain a trailing zero: "5" becomes "5.0" and "12.5" becomes "12.50".
    if (text.size() < 6)
        text += text.contains(u'.') ? QStringLiteral("0") : QStringLiteral(".0");

    const qsizetype p = text.indexOf(u'.') + 1; // position from 1, 0 for none
    // For "12.50" p is 3, so the point follows cell 2; a point first in the text or after the
    // fourth character sets no cell.
    if (p >= 2 && p <= 4)
        out.pointAfterCell = int(p - 1);
    // A long text without a point (never sent by the main window) is shown as it
    // stands: its first four characters.
    if (ReadingText::shownValue(text).state != ReadingState::NoSignal && p > 0)
        text = text.left(p - 1) + text.right(text.size() - p);

    // Tested on the text without its point: "-1.50" gives cells "-150". The minus cell draws
    // nothing and the bar shows left of the first cell.
    out.minusBar = numericValue(text) < 0;
    out.cells = text;
    return out;
}

QList<QLineF> glyphStrokes(QChar character, double x0)
{
    const Cell c{x0};
    switch (character.unicode()) {
    case u'0':
        // Segments run A-B top, B-C and C-D right, D-E bottom, E-F and F-A left, C-F middle; the
        // straight edges let B-D or E-A light a whole side in one line.
        return {{c.A(), c.B()}, {c.B(), c.D()}, {c.D(), c.E()}, {c.E(), c.A()}};
    case u'1':
        return {{c.B(), c.D()}};
    case u'2':
        return {{c.A(), c.B()}, {c.B(), c.C()}, {c.C(), c.F()}, {c.F(), c.E()}, {c.D(), c.E()}};
    case u'3':
        return {{c.B(), c.D()}, {c.A(), c.B()}, {c.C(), c.F()}, {c.D(), c.E()}};
    case u'4':
        return {{c.A(), c.F()}, {c.B(), c.D()}, {c.C(), c.F()}};
    case u'5':
        return {{c.A(), c.F()}, {c.A(), c.B()}, {c.C(), c.F()}, {c.C(), c.D()}, {c.D(), c.E()}};
    case u'6':
        return {{c.A(), c.B()}, {c.C(), c.D()}, {c.D(), c.E()}, {c.E(), c.A()}, {c.C(), c.F()}};
    case u'7':
        return {{c.A(), c.B()}, {c.B(), c.D()}};
    case u'8':
        return {{c.A(), c.B()}, {c.B(), c.D()}, {c.D(), c.E()}, {c.E(), c.A()}, {c.C(), c.F()}};
    case u'9':
        return {{c.A(), c.B()}, {c.B(), c.D()}, {c.D(), c.E()}, {c.A(), c.F()}, {c.C(), c.F()}};
    case u'L':
        return {{c.D(), c.E()}, {c.E(), c.A()}};
    default:
        return {};
    }
}

QLineF minusBarLine()
{
    return {QPointF(50, 50), QPointF(80, 50)};
}

QPointF decimalPoint(int afterCell)
{
    // After cell 1 this gives x 199, past that cell's lower right corner at 175 and before the
    // next cell's lower left corner at 215.
    return {99 + 100.0 * afterCell, 90};
}

DigitDrawing digitDrawing(const PreparedDigits &digits)
{
    DigitDrawing drawing;
    if (digits.pointAfterCell >= 1 && digits.pointAfterCell <= 3)
        drawing.point = decimalPoint(digits.pointAfterCell);
    if (digits.minusBar)
        drawing.strokes << minusBarLine();
    for (int i = 0; i < 4 && i < digits.cells.size(); ++i)
        drawing.strokes << glyphStrokes(digits.cells[i], digit::CellX[i]);
    return drawing;
}

DigitLayout digitLayout(const QSize &inner, int margin, int picTop, int funcLeft, const QSize &funcSize,
                        const QSize &rangeSize)
{
    DigitLayout layout;
    const int picHeight = std::max(inner.height() - 4 * margin, 1);
    const int picWidth = std::max(inner.width() - 2 * margin, 1);
    layout.pic = QRect(margin, picTop, picWidth, picHeight);
    layout.func = QPoint(funcLeft, inner.height() - margin - funcSize.height());
    // The range box's right edge lines up with the digit area's right edge, on the unit box's row,
    // one margin above the bottom.
    layout.range = QPoint(margin + picWidth - rangeSize.width(), layout.func.y());
    // One pixel of line for every 500 twips of window width.
    layout.lineWidth = std::max(qRound(inner.width() * 15 / 500.0), 1);
    return layout;
}

} // namespace quorvane
