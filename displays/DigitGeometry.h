#pragma once
// What the digital display draws for the reading it is fed: the text chosen for
// the four seven-segment cells, the strokes each character lights, the decimal
// point, the minus bar, and the window's layout. Strokes are in the digit area's
// own coordinates, x 30 to 500 left to right and y 0 to 100 top to bottom.

#include "displays/UserScale.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace quorvane {

namespace digit {
constexpr double ScaleLeft = 30;
constexpr double ScaleRight = 500;
constexpr double ScaleTop = 0;
constexpr double ScaleBottom = 100;
constexpr double CellX[4] = {100, 200, 300, 400};
} // namespace digit

// The digit area's coordinates over an area of the given size in pixels.
UserScale digitScale(const QSizeF &pixels);

// What the display reads from the reading and its own value input.
struct DigitInputs {
    int FlowMode = 0; // 16 flow, 0 velocity
    int RangeCode = 0;
    float DisplayValue = 0;
    QString ValueText;
    QString Text1; // the value text the main window feeds in
};

// The multiplier tag next to the digits.
enum class FlowTag { Keep, Hide, X100, X10 };

struct DigitSource {
    QString text;
    FlowTag tag = FlowTag::Keep;
};

// The text to show: the value text in velocity mode, the displayed number in
// flow mode (a range code the meter does not use keeps `previous`), and the
// overload marker whenever the reading is overloaded.
DigitSource chooseDigitText(const DigitInputs &inputs, const QString &previous);

// The text brought into cell form: decimal comma read as a point, short texts
// lengthened, the point taken out and remembered by the cell it follows.
struct PreparedDigits {
    QString cells;          // characters for cells 1-4; any beyond the fourth are not shown
    int pointAfterCell = 0; // 1-3, or 0 for no point
    bool minusBar = false;
    bool overload = false; // "OL" or "-OL": a zero and an L in the middle cells
};
PreparedDigits prepareDigits(const QString &digitText);

// The strokes of one character in the cell that starts at x0; characters without
// a glyph ("-", blanks, letters other than L) give none.
QList<QLineF> glyphStrokes(QChar character, double x0);

struct DigitDrawing {
    QList<QLineF> strokes;        // straight lines in the fore colour
    std::optional<QPointF> point; // a dot of the line width
};
DigitDrawing digitDrawing(const PreparedDigits &digits);

QLineF minusBarLine();
QPointF decimalPoint(int afterCell);

// The window's layout for an inner size, all in pixels. The digit area keeps its
// place at the margin and grows with the window; the unit and range boxes stay
// at the bottom corners under it.
struct DigitLayout {
    QRect pic;
    QPoint func;
    QPoint range;
    int lineWidth = 1; // in pixels
};
DigitLayout digitLayout(const QSize &inner, int margin, int picTop, int funcLeft, const QSize &funcSize,
                        const QSize &rangeSize);

} // namespace quorvane
