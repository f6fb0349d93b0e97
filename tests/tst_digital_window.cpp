// The digital display: the text chosen for the cells, the glyph strokes, the
// point, the minus bar, the overload and flow tag, the layout, and the drawing
// of the window itself checked at chosen pixels.

#include "displays/DigitGeometry.h"
#include "displays/DigitPanel.h"
#include "displays/DigitalWindow.h"
#include "displays/DisplayLook.h"
#include "tests/support/NamedChild.h"

#include <QLabel>
#include <QtTest>

using namespace quorvane;

namespace {

// The glyph vertices of a cell starting at x0, written out again from the
// drawing's design so that a slip in either shows.
QPointF vertex(char name, double x0)
{
    // The six glyph vertices sit on three rows: A and B at y 20, F and C at y 50, E and D at y 80.
    // Each lower row starts 5 further left (top 25 to 85, middle 20 to 80, bottom 15 to 75), which
    // slants the digit. For the cell at x0 100, B is (185, 20).
    switch (name) {
    case 'A':
        return {x0 + 25, 20};
    case 'B':
        return {x0 + 85, 20};
    case 'C':
        return {x0 + 80, 50};
    case 'D':
        return {x0 + 75, 80};
    case 'E':
        return {x0 + 15, 80};
    case 'F':
        return {x0 + 20, 50};
    }
    // Any name outside A to F gives a default point, (0, 0).
    return {};
}

// "AB BD" -> the lines A-B and B-D of the cell at x0.
QList<QLineF> strokes(const QString &pairs, double x0)
{
    // Splitting skips empty parts, so an empty string gives no lines. The order of the pairs is
    // kept, so a comparison with glyphStrokes also checks stroke order. For example, "AB BD" at x0
    // 100 gives (125,20)-(185,20) and then (185,20)-(175,80).
    QList<QLineF> lines;
    for (const QString &pair : pairs.split(u' ', Qt::SkipEmptyParts))
        lines << QLineF(vertex(char(pair[0].unicode()), x0), vertex(char(pair[1].unicode()), x0));
    return lines;
}

// Velocity input: no flow mode, with the same text in Text1 and ValueText, so ValueText is never
// an overload marker unless the text itself is one.
DigitInputs velocity(const QString &text1)
{
    DigitInputs in;
    in.Text1 = text1;
    in.ValueText = text1;
    return in;
}

// FlowMode 16 is the flow setting these tests use. The text defaults to "1" so that ValueText is
// not an overload marker; in flow mode the digits come from RangeCode and DisplayValue.
DigitInputs flow(int rangeCode, float displayValue, const QString &valueText = QStringLiteral("1"))
{
    DigitInputs in;
    in.FlowMode = 16;
    in.RangeCode = rangeCode;
    in.DisplayValue = displayValue;
    in.ValueText = valueText;
    in.Text1 = valueText;
    return in;
}

// Compares only red, green and blue, so the alpha of a grabbed pixel plays no part.
bool sameColour(QRgb a, const QColor &b)
{
    return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

// A window of its own with the boxes it reads, as the main window would hand them over.
struct Window {
    // reading, boxes and digitText are declared before meter, so they are constructed before meter
    // is built from them. digitText is where the window keeps the last text it drew.
    MeterReading reading;
    ReadoutBoxes boxes;
    QString digitText;
    DigitalWindow meter{reading, boxes, nullptr, digitText};

    // The boxes and the reading are filled before show, so the first drawing already uses them.
    void show(const QString &unit, const QString &range, const QString &value)
    {
        boxes.setUnitBox(unit);
        boxes.setRangeBox(range);
        boxes.setValueBox(value);
        reading.ValueText = value;
        meter.show();
    }

    // The digit area is found by its object name, "Pic".
    DigitPanel *pic() const { return namedChild<DigitPanel>(meter, QStringLiteral("Pic")); }
    QLabel *label(const char *name) const { return namedChild<QLabel>(meter, QLatin1String(name)); }

    // Colour of the digit area's pixel under a point in its own coordinates.
    QRgb pixelAt(const QPointF &point) const
    {
        // Points are given in design coordinates (cells 100 wide at x 100 to 400). digitScale maps
        // them onto the panel's current size, and the result is truncated to a whole pixel.
        const QImage image = pic()->grab().toImage();
        const QPointF at = digitScale(pic()->size()).map(point);
        return image.pixel(int(at.x()), int(at.y()));
    }
    // lit and dark are not opposites: a pixel in any other colour fails both, which catches a
    // stroke drawn in the wrong colour.
    bool lit(const QPointF &point) const { return sameColour(pixelAt(point), pic()->foreground()); }
    bool dark(const QPointF &point) const { return sameColour(pixelAt(point), look::LightGreen); }
};

// The centre of a segment is used as the probe point, so it lands on the stroke at any line width.
QPointF middle(const QLineF &line)
{
    return line.center();
}

} // namespace

class TestDigMeter : public QObject {
    Q_OBJECT

private slots:
    // Strokes are listed in the order glyphStrokes is expected to give them. Blank, minus, N and
    // lower-case l draw nothing: the minus is drawn as a separate bar, and only upper-case L has a
    // glyph.
    void glyphTable_data()
    {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<QString>("pairs");
        QTest::newRow("0") << QChar(u'0') << "AB BD DE EA";
        QTest::newRow("1") << QChar(u'1') << "BD";
        QTest::newRow("2") << QChar(u'2') << "AB BC CF FE DE";
        QTest::newRow("3") << QChar(u'3') << "BD AB CF DE";
        QTest::newRow("4") << QChar(u'4') << "AF BD CF";
        QTest::newRow("5") << QChar(u'5') << "AF AB CF CD DE";
        QTest::newRow("6") << QChar(u'6') << "AB CD DE EA CF";
        QTest::newRow("7") << QChar(u'7') << "AB BD";
        QTest::newRow("8") << QChar(u'8') << "AB BD DE EA CF";
        QTest::newRow("9") << QChar(u'9') << "AB BD DE AF CF";
        QTest::newRow("L") << QChar(u'L') << "DE EA";
        QTest::newRow("blank") << QChar(u' ') << "";
        QTest::newRow("minus") << QChar(u'-') << "";
        QTest::newRow("other letter") << QChar(u'N') << "";
        QTest::newRow("lower-case l") << QChar(u'l') << "";
    }

    void glyphTable()
    {
        QFETCH(QChar, character);
        QFETCH(QString, pairs);
        // Two origins show that x0 only shifts the strokes and changes no shape.
        for (double x0 : {100.0, 400.0})
            QCOMPARE(glyphStrokes(character, x0), strokes(pairs, x0));
    }

    // Velocity texts through the whole preparation: comma, lengthening, point.
    void prepare_data()
    {
        // The rows expect this: a comma becomes a point only when there is no point, and only the
        // first comma changes. Text shorter than six characters gets a "0" appended. The point is
        // then removed, and its index is stored as pointAfter. For example, "12.34" becomes
        // "12.340", then "12340" with the point after 2.
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("pointAfter");
        QTest::addColumn<bool>("minus");
        QTest::newRow("12.34") << "12.34"
                               << "12340" << 2 << false;
        QTest::newRow("123.4") << "123.4"
                               << "12340" << 3 << false;
        QTest::newRow("1.234") << "1.234"
                               << "12340" << 1 << false;
        QTest::newRow("1234") << "1234"
                              << "12340" << 0 << false;
        QTest::newRow("NO COM") << "NO COM"
                                << "NO COM" << 0 << false;
        // Empty text becomes "0", which is lengthened and drawn as a single 0 with no point.
        QTest::newRow("empty") << ""
                               << "0" << 0 << false;
        QTest::newRow("decimal comma") << "12,34"
                                       << "12340" << 2 << false;
        // "1,2,3" becomes "1.2,3", then "1.2,30", then cells "12,30" with the point after 1.
        QTest::newRow("only the first comma") << "1,2,3"
                                              << "12,30" << 1 << false;
        QTest::newRow("point wins over comma") << "1,2.3"
                                               << "1,230" << 3 << false;
        QTest::newRow("six characters not lengthened") << "01.234"
                                                       << "01234" << 2 << false;
        // ".5" becomes ".50" with the point at index 0. That is the same as "no point", so no
        // point is drawn.
        QTest::newRow("leading point") << ".5"
                                       << "50" << 0 << false;
        QTest::newRow("negative") << "-1.23"
                                  << "-1230" << 2 << true;
        // A minus sign in front of zeros raises no bar, but its cell is kept.
        QTest::newRow("negative zero has no bar") << "-0.00"
                                                  << "-0000" << 2 << false;
        QTest::newRow("more than four digits") << "12345"
                                               << "123450" << 0 << false;
        QTest::newRow("long with point") << "123.456"
                                         << "123456" << 3 << false;
        QTest::newRow("long without point") << "123456"
                                            << "123456" << 0 << false;
    }

    void prepare()
    {
        QFETCH(QString, text1);
        // A velocity text passes through unchanged with the tag hidden. The empty second argument
        // is the previously shown text, which only flow mode falls back to.
        const DigitSource source = chooseDigitText(velocity(text1), QString());
        QCOMPARE(source.text, text1);
        QCOMPARE(source.tag, FlowTag::Hide);
        const PreparedDigits digits = prepareDigits(source.text);
        QTEST(digits.cells, "cells");
        QTEST(digits.pointAfterCell, "pointAfter");
        QTEST(digits.minusBar, "minus");
        QVERIFY(!digits.overload);
    }

    void drawingOfPreparedText()
    {
        // Only the first four cells are drawn, at x0 100, 200, 300 and 400. The point sits at y
        // 90, one pixel left of the next cell's start. A point after cell 2 gives x 299, and after
        // cell 1 gives x 199.
        const DigitDrawing drawing = digitDrawing(prepareDigits(QStringLiteral("12.34")));
        QList<QLineF> expected = strokes("BD", 100) + strokes("AB BC CF FE DE", 200) +
                                 strokes("BD AB CF DE", 300) + strokes("AF BD CF", 400);
        QCOMPARE(drawing.strokes, expected); // the fifth character "0" is not drawn
        QCOMPARE(drawing.point, std::optional<QPointF>(QPointF(299, 90)));

        // "-1.23" becomes cells "-1230". The bar (50,50)-(80,50) lies left of the first cell and
        // comes first, the "-" cell itself draws nothing, and the point after 2 is again at 299.
        const DigitDrawing negative = digitDrawing(prepareDigits(QStringLiteral("-1.23")));
        QCOMPARE(negative.strokes.first(), QLineF(50, 50, 80, 50));
        QCOMPARE(negative.point, std::optional<QPointF>(QPointF(299, 90)));

        QVERIFY(digitDrawing(prepareDigits(QStringLiteral("NO COM"))).strokes.isEmpty());
        const DigitDrawing empty = digitDrawing(prepareDigits(QString()));
        // The empty text draws a lone 0 in the first cell.
        QCOMPARE(empty.strokes, strokes("AB BD DE EA", 100));
        QVERIFY(!empty.point);
    }

    void overload_data()
    {
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<bool>("minus");
        QTest::newRow("OL") << "OL" << false;
        QTest::newRow("-OL") << "-OL" << true; // shown with the meter's minus sign
    }

    void overload()
    {
        // The window's previous text "9999" is passed so that the test shows the marker is
        // preferred even over a fallback.
        QFETCH(QString, valueText);
        // The overload marker wins over the text fed in and over flow mode.
        for (DigitInputs in : {velocity(QStringLiteral("12.34")), flow(16, 12.34f)}) {
            in.ValueText = valueText;
            const DigitSource source = chooseDigitText(in, QStringLiteral("9999"));
            QCOMPARE(source.text, valueText);
            const PreparedDigits digits = prepareDigits(source.text);
            QVERIFY(digits.overload);
            QCOMPARE(digits.pointAfterCell, 0);
            QTEST(digits.minusBar, "minus");
            QFETCH(bool, minus);
            const DigitDrawing drawing = digitDrawing(digits);
            // "O" is drawn as the 0 glyph in cell 2 and "L" in cell 3; with the minus, the bar
            // comes first. The point position is forced to 0, so no point is drawn.
            const QList<QLineF> glyphs = strokes("AB BD DE EA", 200) + strokes("DE EA", 300);
            QCOMPARE(drawing.strokes, minus ? QList<QLineF>{minusBarLine()} + glyphs : glyphs);
            QVERIFY(!drawing.point);
        }
    }

    void flowText_data()
    {
        // The range code picks the format: 1 and 2 give whole numbers tagged x100 and x10, 4 gives
        // a plain whole number, and 8, 16 and 32 give one, two or three decimals, zero-padded as
        // "056.7" and "01.50". The short whole numbers 7 and 567 are expected to place the point
        // after their last digit.
        QTest::addColumn<int>("rangeCode");
        QTest::addColumn<float>("displayValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<int>("pointAfter");
        QTest::newRow("x100") << 1 << 1234.0f << "1234" << int(FlowTag::X100) << "12340" << 0;
        QTest::newRow("x100 small") << 1 << 7.0f << "7" << int(FlowTag::X100) << "70" << 1;
        QTest::newRow("x10") << 2 << 567.0f << "567" << int(FlowTag::X10) << "5670" << 3;
        QTest::newRow("units") << 4 << 1234.0f << "1234" << int(FlowTag::Hide) << "12340" << 0;
        QTest::newRow("tenths") << 8 << 56.7f << "056.7" << int(FlowTag::Hide) << "05670" << 3;
        QTest::newRow("hundredths") << 16 << 1.5f << "01.50" << int(FlowTag::Hide) << "01500" << 2;
        QTest::newRow("thousandths") << 32 << 1.234f << "1.234" << int(FlowTag::Hide) << "12340" << 1;
        // Codes outside the table, here 0 and 64, keep the previous text "45.6" and leave the tag
        // as it was.
        QTest::newRow("code outside: previous text")
            << 0 << 88.0f << "45.6" << int(FlowTag::Keep) << "4560" << 2;
        QTest::newRow("code 64 outside too") << 64 << 88.0f << "45.6" << int(FlowTag::Keep) << "4560" << 2;
    }

    void flowText()
    {
        QFETCH(int, rangeCode);
        QFETCH(float, displayValue);
        // The fed text does not matter in flow mode; the displayed number does.
        const DigitSource source =
            chooseDigitText(flow(rangeCode, displayValue, QStringLiteral("99.99")), QStringLiteral("45.6"));
        QTEST(source.text, "text");
        QTEST(int(source.tag), "tag");
        const PreparedDigits digits = prepareDigits(source.text);
        QTEST(digits.cells, "cells");
        QTEST(digits.pointAfterCell, "pointAfter");
    }

    void layoutFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QRect>("pic");
        QTest::addColumn<QPoint>("func");
        QTest::addColumn<QPoint>("range");
        QTest::addColumn<int>("lineWidth");
        // Margin 16, digit area at top 26, unit box at left 13, boxes 70 x 14.
        QTest::newRow("design") << QSize(233, 139) << QRect(16, 26, 201, 75) << QPoint(13, 109)
                                << QPoint(147, 109) << 7;
        QTest::newRow("wider and taller")
            << QSize(500, 300) << QRect(16, 26, 468, 236) << QPoint(13, 270) << QPoint(414, 270) << 15;
        QTest::newRow("digit area kept one pixel high")
            << QSize(233, 40) << QRect(16, 26, 201, 1) << QPoint(13, 10) << QPoint(147, 10) << 7;
        // The area is clamped to 1 by 1, and the range box is placed from the clamped width (16 +
        // 1 - 70 = -53), while the box row still follows the window height (10 - 30 = -20).
        QTest::newRow("width and line never zero")
            << QSize(10, 10) << QRect(16, 26, 1, 1) << QPoint(13, -20) << QPoint(-53, -20) << 1;
    }

    void layoutFollowsTheWindow()
    {
        QFETCH(QSize, inner);
        // Arguments, as the row comment gives them: margin 16, digit-area top 26, unit-box left
        // 13, then the two 70 by 14 box sizes.
        const DigitLayout layout = digitLayout(inner, 16, 26, 13, QSize(70, 14), QSize(70, 14));
        QTEST(layout.pic, "pic");
        QTEST(layout.func, "func");
        QTEST(layout.range, "range");
        QTEST(layout.lineWidth, "lineWidth");
    }

    void windowIsBuiltAsDesigned()
    {
        Window w;
        QCOMPARE(w.meter.windowTitle(), QStringLiteral("Anemometer  --  Digital Display"));
        QVERIFY(!(w.meter.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w.meter.picMargin(), 16);
        QCOMPARE(w.label("Over")->text(), QStringLiteral(" OVER "));
        QCOMPARE(w.label("Under")->text(), QStringLiteral("UNDER"));
        QCOMPARE(w.label("Hold")->text(), QStringLiteral("H"));
        for (const char *tag : {"Over", "Under", "Hold", "Label1"})
            QVERIFY2(w.label(tag)->isHidden(), tag);
        // All four tags start hidden, and so does the window itself until it is shown.
        QVERIFY(!w.meter.isVisible()); // created hidden

        // Never small enough for the digit area or its lines to vanish.
        w.meter.show();
        // Asking for 20 by 20 must be refused by the window's minimum size, so the area and the
        // line width stay positive.
        w.meter.resize(20, 20);
        QVERIFY(w.meter.width() >= DigitalWindow::smallestSize().width());
        QVERIFY(w.pic()->width() > 0 && w.pic()->height() > 0);
        QVERIFY(w.meter.digitLineWidth() >= 1);
    }

    // The drawing at the design size: lit segments in the fore colour, unlit ones
    // in the background, the point and the bar where they belong.
    void drawnDigits()
    {
        Window w;
        w.show(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("12.34"));
        QCOMPARE(w.meter.size(), DigitalWindow::designSize());
        QCOMPARE(w.meter.funcText(), QStringLiteral("m/s"));
        QCOMPARE(w.meter.rangeText(), QStringLiteral("45.00"));
        QCOMPARE(w.meter.digitLineWidth(), 7);
        // The range box is flush with the digit area's right edge.
        QCOMPARE(w.label("Range")->geometry().right(), w.pic()->geometry().right());

        // Each probe pairs a segment the digit has with one it lacks, so a glyph drawn in the
        // wrong cell or shape fails.
        QVERIFY(w.lit(middle(QLineF(vertex('B', 100), vertex('D', 100)))));  // "1"
        QVERIFY(w.dark(middle(QLineF(vertex('A', 100), vertex('B', 100))))); // no top bar on "1"
        QVERIFY(w.lit(middle(QLineF(vertex('C', 200), vertex('F', 200)))));  // middle bar of "2"
        QVERIFY(w.dark(middle(QLineF(vertex('C', 200), vertex('D', 200))))); // "2" has no lower right
        QVERIFY(w.lit(middle(QLineF(vertex('A', 400), vertex('F', 400)))));  // upper left of "4"
        QVERIFY(w.dark(middle(QLineF(vertex('A', 400), vertex('B', 400))))); // no top bar on "4"
        QVERIFY(w.lit(QPointF(299, 90))); // the point after the second cell
        QVERIFY(w.dark(QPointF(199, 90)));
        QVERIFY(w.dark(QPointF(399, 90)));
        QVERIFY(w.dark(middle(minusBarLine())));

        // The box and the reading are updated before Text1, because changing Text1 is what
        // triggers the redraw these checks rely on.
        w.boxes.setValueBox(QStringLiteral("-12.3"));
        w.reading.ValueText = QStringLiteral("-12.3");
        w.meter.Text1.setText(QStringLiteral("-12.3"));
        // "-12.3" becomes cells "-1230" with the point after 3, so the bar lights, the point moves
        // to 399, and 1 shifts to cell 2.
        QVERIFY(w.lit(middle(minusBarLine())));
        QVERIFY(w.lit(QPointF(399, 90)));
        QVERIFY(w.dark(QPointF(299, 90)));
        QVERIFY(w.dark(middle(QLineF(vertex('B', 100), vertex('D', 100))))); // the "-" has no glyph
        QVERIFY(w.lit(middle(QLineF(vertex('B', 200), vertex('D', 200)))));  // "1" moved to cell 2
    }

    void drawnOverload()
    {
        Window w;
        w.show(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("OL"));
        // The overload shows 0 and L in cells 2 and 3; cells 1 and 4 and the bar stay dark.
        QVERIFY(w.lit(middle(QLineF(vertex('A', 200), vertex('B', 200)))));  // "0" in cell 2
        QVERIFY(w.lit(middle(QLineF(vertex('D', 300), vertex('E', 300)))));  // "L" in cell 3
        QVERIFY(w.dark(middle(QLineF(vertex('A', 300), vertex('B', 300))))); // the L has no top
        QVERIFY(w.dark(middle(QLineF(vertex('B', 100), vertex('D', 100)))));
        QVERIFY(w.dark(middle(QLineF(vertex('B', 400), vertex('D', 400)))));
        QVERIFY(w.dark(middle(minusBarLine())));
    }

    void resizeRedrawsAtTheNewSize()
    {
        Window w;
        w.show(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("12.34"));
        // Strokes are kept in design coordinates, so a resize changes only the scale and the line
        // width, not the stroke list.
        const DigitDrawing before = w.meter.digits();
        w.meter.resize(500, 300);
        QCOMPARE(w.pic()->geometry(), QRect(16, 26, 468, 236));
        QCOMPARE(w.meter.digitLineWidth(), 15);
        QCOMPARE(w.meter.digits().strokes, before.strokes);
        QCOMPARE(w.label("Func")->y(), 270);
        QVERIFY(w.lit(middle(QLineF(vertex('C', 200), vertex('F', 200)))));
        QVERIFY(w.dark(middle(QLineF(vertex('C', 200), vertex('D', 200)))));
    }

    void flowTagFollowsTheRangeCode()
    {
        Window w;
        // RangeCode 1 with DisplayValue 1234 gives "1234" tagged x100. The unit, range and value
        // boxes hold flow-style texts that the digits do not use.
        w.reading.FlowMode = 16;
        w.reading.RangeCode = 1;
        w.reading.DisplayValue = 1234;
        w.show(QStringLiteral("CMM"), QStringLiteral("999900"), QStringLiteral("123400"));
        QVERIFY(w.label("Label1")->isVisible());
        QCOMPARE(w.meter.label1Text(), QStringLiteral("x100"));
        // Stroke counts come from the glyph table: 1 has one stroke, 2 has five, 3 has four and 4
        // has three.
        QCOMPARE(w.meter.digits().strokes.size(), 1 + 5 + 4 + 3); // 1 2 3 4
        QVERIFY(!w.meter.digits().point);

        w.reading.RangeCode = 2;
        // Code 2 changes only the tag; the digits still come from DisplayValue, not from the text
        // set here.
        w.meter.Text1.setText(QStringLiteral("12340"));
        QCOMPARE(w.meter.label1Text(), QStringLiteral("x10"));
        QVERIFY(w.label("Label1")->isVisible());

        // Code 0 is outside the table, so the new DisplayValue 5 and the empty Text1 are both
        // ignored, and the kept "1234" and x10 remain.
        w.reading.RangeCode = 0; // outside the table: digits and tag stay as they were
        w.reading.DisplayValue = 5;
        w.meter.Text1.setText(QString());
        QCOMPARE(w.digitText, QStringLiteral("1234"));
        QCOMPARE(w.meter.label1Text(), QStringLiteral("x10"));
        QVERIFY(w.label("Label1")->isVisible());
        w.meter.drawDigits(); // and again: the kept text does not wear away
        QCOMPARE(w.digitText, QStringLiteral("1234"));
        QCOMPARE(w.meter.digits().strokes.size(), 1 + 5 + 4 + 3);

        // Code 4 hides the tag.
        w.reading.RangeCode = 4;
        w.meter.Text1.setText(QStringLiteral("1234"));
        QVERIFY(!w.label("Label1")->isVisible());

        // Flow mode off: the velocity text "1.234" is drawn with its point after cell 1, at x 199,
        // and the tag stays hidden.
        w.reading.FlowMode = 0;
        w.reading.RangeCode = 1;
        w.meter.Text1.setText(QStringLiteral("1.234"));
        QVERIFY(!w.label("Label1")->isVisible());
        QCOMPARE(w.meter.digits().point, std::optional<QPointF>(QPointF(199, 90)));
    }

    void tags()
    {
        Window w;
        w.show(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("12.34"));
        // Over and Under can show at once, and neither touches Hold.
        w.meter.showOver();
        w.meter.showUnder();
        QVERIFY(w.label("Over")->isVisible() && w.label("Under")->isVisible());
        QVERIFY(!w.label("Hold")->isVisible());
        w.meter.hideTags();
        QVERIFY(!w.label("Over")->isVisible() && !w.label("Under")->isVisible());

        w.meter.setFuncCaption(QStringLiteral("HOLD"));
        QVERIFY(w.label("Hold")->isVisible());
        // hideTags leaves Hold alone. Hold follows only the function caption: it shows for "HOLD"
        // and hides for any other caption.
        w.meter.hideTags(); // a sample while the meter still holds
        QVERIFY(w.label("Hold")->isVisible());
        w.meter.setFuncCaption(QStringLiteral("m/s"));
        QVERIFY(!w.label("Hold")->isVisible());

        // The tags show in the alarm colours.
        const QImage image = w.meter.grab().toImage();
        w.meter.showOver();
        const QImage withOver = w.meter.grab().toImage();
        const QPoint inside = w.label("Over")->geometry().topLeft() + QPoint(1, 1);
        QVERIFY(sameColour(image.pixel(inside), look::LightGreen));
        QVERIFY(sameColour(withOver.pixel(inside), look::AlarmRed));
    }
};

// Creates the application the widget tests need and runs each private slot; rows come from the
// matching _data slots.
QTEST_MAIN(TestDigMeter)
#include "tst_digital_window.moc"
