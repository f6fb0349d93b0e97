// The analog display: needle angles and clamping, ticks, scale labels, the
// dial's coordinates, and the drawing of the window checked at chosen pixels.

#include "displays/AnalogWindow.h"
#include "displays/DialGeometry.h"
#include "displays/DisplayLook.h"
#include "tests/support/NamedChild.h"

#include <QLabel>
#include <QtTest>

#include <cmath>

using namespace quorvane;

namespace {

QPointF polar(double radius, double degrees)
{
    // Turns a radius and an angle in degrees into a dial point, with 0 degrees along +x and 90
    // degrees along +y, so polar(r, 90) is (0, r), the same orientation the dial's ticks and
    // needle use in these checks.
    const double a = degrees * M_PI / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}

bool near(const QPointF &a, const QPointF &b, double within = 1e-3)
{
    // Two points count as the same when they are closer than the tolerance, 0.001 dial units by
    // default, which absorbs rounding in the trigonometry on both sides.
    return QLineF(a, b).length() < within;
}

int lightness(QRgb pixel)
{
    // Grey level by qGray, from 0 for black to 255 for white; the drawing checks compare it
    // against Dark.
    return qGray(pixel);
}

bool sameColour(QRgb a, const QColor &b)
{
    // Only red, green and blue are compared, so the alpha byte of a grabbed image cannot make an
    // otherwise equal pixel differ.
    return qRed(a) == b.red() && qGreen(a) == b.green() && qBlue(a) == b.blue();
}

// The face's fill, pure yellow: the drawing checks expect it inside the arc wherever no line is
// drawn and the face has been erased.
const QColor Face(255, 255, 0);
// Darker than the face and the window even where a thin line covers only half a pixel.
constexpr int Dark = 160;

// An analog window built on its own readout boxes, so each test chooses the unit, range and value
// the window loads from.
struct Window {
    ReadoutBoxes boxes;
    std::unique_ptr<AnalogWindow> meter;

    Window(const QString &unit, const QString &range, const QString &value)
    {
        // The boxes are filled before the window is made, because construction copies the unit and
        // range from them, as windowIsBuiltAsDesigned checks before the window is opened.
        boxes.setUnitBox(unit);
        boxes.setRangeBox(range);
        boxes.setValueBox(value);
        meter = std::make_unique<AnalogWindow>(boxes, nullptr);
    }
    // As the Analog command does it.
    void open()
    {
        meter->show();
        // The range caption comes from the range box and the value from the value box; setting
        // either caption later redraws the dial, which unitAndRangeRedrawTheDial relies on.
        meter->Label2Caption.setText(boxes.text(ReadoutBoxes::Range));
        meter->Text1.setText(boxes.text(ReadoutBoxes::Value));
    }

    QImage image() const { return meter->grab().toImage(); }
    QPoint pixelOf(const QPointF &dialPoint) const
    {
        // Dial points are in twips around the dial's centre; the dial's scale maps them to window
        // pixels, and flooring picks the pixel that contains the mapped point.
        const QPointF p = meter->dial().scale.map(dialPoint);
        return {int(std::floor(p.x())), int(std::floor(p.y()))};
    }
    // The darkest pixel within one pixel of a dial point.
    int darkestNear(const QImage &image, const QPointF &dialPoint) const
    {
        const QPoint centre = pixelOf(dialPoint);
        // Starting at 255 and taking the minimum over the 3x3 block means an antialiased line that
        // falls just beside the computed pixel still counts as dark.
        int darkest = 255;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                darkest = std::min(darkest, lightness(image.pixel(centre + QPoint(dx, dy))));
        return darkest;
    }
};

} // namespace

class TestAnaMeter : public QObject {
    Q_OBJECT

private slots:
    void needleAngles_data()
    {
        // Angles follow 145 - 108 * value / range, kept within 35 to 145: half scale, 22.5 of 45,
        // gives 145 - 54 = 91, and 2200 of 8800 gives 145 - 27 = 118.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("range");
        QTest::addColumn<double>("angle"); // negative: no needle
        QTest::newRow("full scale") << "45.00"
                                    << "45.00" << 37.0;
        QTest::newRow("half scale") << "22.50"
                                    << "45.00" << 91.0;
        QTest::newRow("zero") << "00.00"
                              << "45.00" << 145.0;
        QTest::newRow("ft/min") << "2200"
                                << "8800" << 118.0;
        // 90 of 45 would give 145 - 216 = -71; the needle stops at 35, two degrees beyond full
        // scale's 37.
        QTest::newRow("above the range stops at 35") << "90.00"
                                                     << "45.00" << 35.0;
        // 46.25 of 45 gives 145 - 111 = 34, one degree past the stop, so it too reads 35.
        QTest::newRow("just above full scale") << "46.25"
                                               << "45.00" << 35.0;
        // -10 of 45 gives 145 + 24 = 169, held at 145.
        QTest::newRow("below zero stops at 145") << "-10.0"
                                                 << "45.00" << 145.0;
        QTest::newRow("OL") << "OL"
                            << "45.00" << 35.0;
        // OL reaches the stop without reading the range, so even a range of 0 gives an angle here.
        QTest::newRow("OL whatever the range") << "OL"
                                               << "0" << 35.0;
        QTest::newRow("-OL") << "-OL"
                             << "45.00" << 145.0;
        QTest::newRow("-OL without a range") << "-OL"
                                             << "" << 145.0;
        QTest::newRow("NO COM reads zero") << "NO COM"
                                           << "45.00" << 145.0;
        // When the range is 0, empty or not a number, and the value is an ordinary number, there
        // is no angle at all.
        QTest::newRow("range 0") << "12.00"
                                 << "0" << -1.0;
        QTest::newRow("range not a number") << "12.00"
                                            << "?" << -1.0;
        QTest::newRow("range empty") << "12.00"
                                     << "" << -1.0;
    }

    void needleAngles()
    {
        QFETCH(QString, value);
        QFETCH(QString, range);
        QFETCH(double, angle);
        const std::optional<double> b = needleAngle(value, range);
        if (angle < 0) {
            QVERIFY(!b);
        } else {
            QVERIFY(b);
            // QCOMPARE on doubles compares fuzzily, so the angles need not come out bit for bit.
            QCOMPARE(*b, angle);
        }
    }

    void needleUpdates_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("rangeCaption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rangeBox");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("angle");
        using K = NeedleUpdate::Kind;
        QTest::newRow("needle") << "m/s"
                                << "45.00"
                                << "22.50"
                                << "45.00" << int(K::Needle) << 91.0;
        QTest::newRow("empty unit") << ""
                                    << "45.00"
                                    << "22.50"
                                    << "45.00" << int(K::Unchanged) << 0.0;
        QTest::newRow("empty range caption") << "m/s"
                                             << ""
                                             << "22.50"
                                             << "45.00" << int(K::Unchanged) << 0.0;
        QTest::newRow("empty value") << "m/s"
                                     << "45.00"
                                     << ""
                                     << "45.00" << int(K::Unchanged) << 0.0;
        QTest::newRow("range box 0: empty face") << "m/s"
                                                 << "0"
                                                 << "22.50"
                                                 << "0" << int(K::FaceOnly) << 0.0;
        // The angle reads the main window's range box, not the window's own caption.
        QTest::newRow("range read from the box") << "ft/min"
                                                 << "45.00"
                                                 << "2200"
                                                 << "8800" << int(K::Needle) << 118.0;
    }

    void needleUpdates()
    {
        QFETCH(QString, unit);
        QFETCH(QString, rangeCaption);
        QFETCH(QString, value);
        QFETCH(QString, rangeBox);
        const NeedleUpdate update = needleUpdate(unit, rangeCaption, value, rangeBox);
        QTEST(int(update.kind), "kind");
        // The angle is compared in every row, so rows without a needle require it to be exactly 0.
        QTEST(update.angle, "angle");
    }

    void needleRunsFromTheTipToTheCentre()
    {
        // The needle starts at 96 percent of the radius, 960 of 1000, at its angle, and ends at
        // the dial's centre.
        const QLineF needle = needleLine(1000, 37);
        QVERIFY(near(needle.p1(), polar(960, 37)));
        QCOMPARE(needle.p2(), QPointF(0, 0));
    }

    void ticks()
    {
        const double r = 2000;
        // 41 ticks 2.7 degrees apart cover 36 to 144 degrees (36 + 2.7 * 40 = 144); each starts on
        // the arc and reaches 1.08 r every tenth tick, 1.06 r every fifth, otherwise 1.03 r.
        const QList<QLineF> ticks = dialTicks(r);
        QCOMPARE(ticks.size(), 41);
        for (int i = 0; i < ticks.size(); ++i) {
            const double angle = 36 + 2.7 * i;
            const double outer = i % 10 == 0 ? 1.08 : i % 5 == 0 ? 1.06 : 1.03;
            QVERIFY2(near(ticks[i].p1(), polar(r, angle)), qPrintable(QString::number(i)));
            QVERIFY2(near(ticks[i].p2(), polar(outer * r, angle)), qPrintable(QString::number(i)));
        }
        // The long ticks stand at 36, 63, 90, 117 and 144 degrees.
        for (int k = 0; k <= 4; ++k) {
            const int i = 10 * k;
            // The angle is measured back from the tick's start with atan2 rather than taken from
            // the formula above, so both ways must agree.
            const double angle = std::atan2(ticks[i].p1().y(), ticks[i].p1().x()) * 180 / M_PI;
            QVERIFY(std::abs(angle - (36 + 27 * k)) < 1e-4);
            QVERIFY(std::abs(ticks[i].length() - 0.08 * r) < 1e-6);
        }
        // Tick 20 is the middle one, at 90 degrees and long: its end is (0, 1.08 * 2000) = (0,
        // 2160).
        QVERIFY(near(ticks[20].p2(), QPointF(0, 2160)));
    }

    void scaleLabelTexts_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("texts");
        // The labels come in the order half, three quarters, quarter, full scale and zero; each
        // but zero starts with a blank, and the values keep all their digits, 999.9 / 2 giving
        // 499.95.
        QTest::newRow("m/s") << "45.00" << QStringList{" 22.5", " 33.75", " 11.25", " 45", "0"};
        QTest::newRow("ft/min") << "8800" << QStringList{" 4400", " 6600", " 2200", " 8800", "0"};
        QTest::newRow("knots") << "88.00" << QStringList{" 44", " 66", " 22", " 88", "0"};
        QTest::newRow("flow tenths") << "999.9"
                                     << QStringList{" 499.95", " 749.925", " 249.975", " 999.9", "0"};
        QTest::newRow("flow thousandths")
            << "9.999" << QStringList{" 4.9995", " 7.49925", " 2.49975", " 9.999", "0"};
        // An empty range gives 0 for every label, still with the leading blank on the first four.
        QTest::newRow("empty range") << "" << QStringList{" 0", " 0", " 0", " 0", "0"};
    }

    void scaleLabelTexts()
    {
        QFETCH(QString, range);
        QStringList texts;
        // Texts do not depend on widths or line height, so a zero width and a line height of 10
        // serve here.
        for (const ScaleLabel &label : scaleLabels(
                 range, 1000, [](const QString &) { return 0.0; }, 10))
            texts << label.text;
        QTEST(texts, "texts");
    }

    void scaleLabelPlaces()
    {
        // Each character 100 twips wide, lines 195 twips high: the blank counts.
        const double r = 1972.5;
        const auto width = [](const QString &text) { return 100.0 * text.size(); };
        const QList<ScaleLabel> labels = scaleLabels(QStringLiteral("45.00"), r, width, 195);
        const double at = 1.16 * r;
        // Pi is taken from the single-precision arctangent and widened to double, and the design
        // positions below are computed with it.
        const double pi = double(4.0f * std::atan(1.0f));
        QCOMPARE(labels.size(), 5);
        // Where each label is put, then moved outwards along its angle when its
        // text would touch the arc or a tick: the half-scale label, one line tall
        // above the long middle tick, and the zero label over the first ticks.
        const QList<QPointF> marks = dialMarkPoints(r);
        // Where the design place is clear of the marks the label must sit exactly there; otherwise
        // it must be clear where it is, and its shift must point outwards along its angle
        // (positive dot product) with no sideways part (zero cross product).
        const auto placed = [&](int i, QPointF design, double turn) {
            const double w = width(labels[i].text);
            if (labelClear({labels[i].text, design}, w, 195, dial::LabelGap * r, marks)) {
                QVERIFY2(near(labels[i].topLeft, design), qPrintable(labels[i].text));
                return;
            }
            QVERIFY2(labelClear(labels[i], w, 195, dial::LabelGap * r, marks), qPrintable(labels[i].text));
            const QPointF moved = labels[i].topLeft - design;
            QVERIFY(QPointF::dotProduct(moved, QPointF(std::cos(turn * pi), std::sin(turn * pi))) > 0);
            QVERIFY(std::abs(moved.x() * std::sin(turn * pi) - moved.y() * std::cos(turn * pi)) < 1e-6);
        };
        // The half-scale text " 22.5" is 5 characters, 500 twips wide, so -250 centres it on 90
        // degrees; its top is put at 1.16 r.
        placed(0, QPointF(-250 + 1, at), 0.5);
        // The half-scale label must have moved outwards, below its design top, so its design place
        // is not accepted as clear.
        QVERIFY(labels[0].topLeft.y() > at);
        // " 33.75" is 600 twips wide, so -300 centres it on 0.35 pi.
        placed(1, QPointF(std::cos(0.35 * pi) * at - 300, std::sin(0.35 * pi) * at), 0.35);
        // The quarter label sits one line, 195 twips, higher than its mirror on the other side.
        placed(2, QPointF(std::cos(0.65 * pi) * at - 300, std::sin(0.35 * pi) * at - 195), 0.65);
        // " 45" is 300 twips wide and "0" is 100, hence -150 and -50.
        placed(3, QPointF(std::cos(0.22 * pi) * at - 150, std::sin(0.22 * pi) * at), 0.22);
        placed(4, QPointF(std::cos(0.78 * pi) * at - 50, std::sin(0.22 * pi) * at - 195), 0.78);
    }

    void scaleLabelsStayInsideTheWindow()
    {
        // Seven characters of 100 twips on a small dial: centred on their angles the
        // full-scale and quarter labels would run past the sides at +-500.
        const double r = 500;
        const double at = 1.16 * r;
        const double pi = double(4.0f * std::atan(1.0f));
        const auto width = [](const QString &text) { return 100.0 * text.size(); };
        const QList<ScaleLabel> labels = scaleLabels(QStringLiteral("999900"), r, width, 195);
        QCOMPARE(labels[3].text, QStringLiteral(" 999900"));
        // Full scale lies at 0.22 pi, about 0.77 * 580 = 447 twips out; centred, 700 twips of text
        // would span about 97 to 797, past 500, so it is pulled in to end at r: 500 - 700 = -200.
        QCOMPARE(labels[3].topLeft.x(), r - 700);
        QCOMPARE(labels[2].text, QStringLiteral(" 249975"));
        // The quarter label at 0.65 pi lies near -263; centred it would start near -613, so its
        // left edge is held at -r.
        QCOMPARE(labels[2].topLeft.x(), -r);
        QVERIFY(labels[4].topLeft.x() >= -r);
        // Every label clear of the arc and the ticks, even on a dial this small.
        const QList<QPointF> marks = dialMarkPoints(r);
        for (const ScaleLabel &label : labels)
            QVERIFY2(labelClear(label, width(label.text), 195, dial::LabelGap * r, marks),
                     qPrintable(label.text));
        Q_UNUSED(at);
        Q_UNUSED(pi);
    }

    void dialCoordinates()
    {
        // At 15 twips per pixel, 263 pixels are 3945 twips, twice the radius 1972.5, and 146
        // pixels are 2190 twips.
        const UserScale scale = dialScale(QSizeF(263, 146));
        QCOMPARE(dialRadius(QSizeF(263, 146)), 1972.5);
        // Dial y grows upwards: the window's top-left corner is (-r, 1.2 * 2190) and its
        // bottom-right corner (r, 0.2 * 2190).
        QVERIFY(near(scale.map(QPointF(-1972.5, 1.2 * 2190)), QPointF(0, 0)));
        QVERIFY(near(scale.map(QPointF(1972.5, 0.2 * 2190)), QPointF(263, 146)));
        // The centre lies a fifth of the height below the bottom edge.
        QVERIFY(near(scale.map(QPointF(0, 0)), QPointF(131.5, 1.2 * 146)));
        // One pixel is 15 twips across, so the x factor is 1/15.
        QCOMPARE(scale.xFactor(), 1 / 15.0);
    }

    void windowIsBuiltAsDesigned()
    {
        Window w(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("22.50"));
        AnalogWindow &m = *w.meter;
        QCOMPARE(m.windowTitle(), QStringLiteral("Anemometer  --  Analog Display"));
        QVERIFY(!(m.windowFlags() & Qt::WindowMinimizeButtonHint));
        // Building the window does not show it; open() does.
        QVERIFY(!m.isVisible());
        // Loading copies the unit and range.
        QCOMPARE(m.label1Text(), QStringLiteral("m/s"));
        QCOMPARE(m.label2Text(), QStringLiteral("45.00"));
        // namedChild looks the labels up by object name, Label1 for the unit and Label2 for the
        // range.
        const QLabel *unit = namedChild<QLabel>(m, QStringLiteral("Label1"));
        const QLabel *range = namedChild<QLabel>(m, QStringLiteral("Label2"));

        w.open();
        QCOMPARE(m.size(), AnalogWindow::designSize());
        QCOMPARE(m.dial().radius, 1972.5);
        // The range box mirrors the unit box.
        QCOMPARE(range->x(), m.width() - unit->x() - range->width());
        // 22.50 of 45 is half scale, so the needle is at 91 degrees once the window is open.
        QCOMPARE(m.face().needle, std::optional<double>(91));

        m.resize(400, 200);
        // The radius follows the width: 400 pixels * 15 / 2 = 3000 twips.
        QCOMPARE(m.dial().radius, 3000.0);
        QCOMPARE(range->x(), 400 - unit->x() - range->width());
        // The ticks are rebuilt for the new radius, the middle one now ending at 1.08 * 3000.
        QVERIFY(near(m.dial().ticks[20].p2(), QPointF(0, 1.08 * 3000)));
        QCOMPARE(m.face().needle, std::optional<double>(91)); // drawn again after the layout

        m.resize(10, 10);
        // A resize below the smallest size is held at it.
        QVERIFY(m.width() >= AnalogWindow::smallestSize().width());
    }

    // The drawing at the design size: face, needle, arc and the window around them.
    void drawnDial()
    {
        Window w(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("22.50"));
        w.open();
        const double r = w.meter->dial().radius;
        const QImage image = w.image();

        // The needle at 91 degrees: dark along its length, face colour beside it.
        for (double along : {0.4, 0.6, 0.9}) {
            const QPointF onNeedle = polar(along * r, 91);
            QVERIFY2(w.darkestNear(image, onNeedle) < Dark, qPrintable(QString::number(along)));
            // 150 twips is 10 pixels at the design size, far enough beside the needle to land on
            // plain face.
            QVERIFY(sameColour(image.pixel(w.pixelOf(onNeedle + QPointF(150, 0))), Face));
        }
        // The arc, between two ticks; the face stops short of it.
        QVERIFY(w.darkestNear(image, polar(r, 100)) < Dark);
        QVERIFY(sameColour(image.pixel(w.pixelOf(polar(0.9 * r, 100))), Face));
        QVERIFY(sameColour(image.pixel(w.pixelOf(polar(0.9 * r, 60))), Face));
        // A long tick beyond the arc.
        QVERIFY(w.darkestNear(image, polar(1.05 * r, 63)) < Dark);
        // Outside the dial the window's own light yellow.
        QVERIFY(sameColour(image.pixel(w.meter->width() / 2, 10), look::LightYellow));
        // 160 degrees is beyond the dial's span, which ends at 145, so the window's colour shows
        // there.
        QVERIFY(sameColour(image.pixel(w.pixelOf(polar(0.9 * r, 160))), look::LightYellow));

        // A new value moves the needle and leaves the face clean where it was.
        w.meter->Text1.setText(QStringLiteral("45.00"));
        // 45 of 45 is full scale, 37 degrees.
        QCOMPARE(w.meter->face().needle, std::optional<double>(37));
        const QImage moved = w.image();
        // The needle's old place at 91 degrees is repainted in the face colour.
        QVERIFY(sameColour(moved.pixel(w.pixelOf(polar(0.6 * r, 91))), Face));
        QVERIFY(w.darkestNear(moved, polar(0.6 * r, 37)) < Dark);
    }

    void faceStaysEmpty()
    {
        // Without a value nothing is erased: the window's colour shows inside the arc.
        Window empty(QStringLiteral("m/s"), QStringLiteral("45.00"), QString());
        empty.open();
        QVERIFY(!empty.meter->face().erased);
        // The empty window's radius also serves the zero window below, both being opened at the
        // design size.
        const double r = empty.meter->dial().radius;
        QVERIFY(sameColour(empty.image().pixel(empty.pixelOf(polar(0.6 * r, 91))), look::LightYellow));

        // A range of 0 erases the face and draws no needle.
        Window zero(QStringLiteral("m/s"), QStringLiteral("0"), QStringLiteral("12.00"));
        zero.open();
        QVERIFY(zero.meter->face().erased);
        QVERIFY(!zero.meter->face().needle);
        const QImage image = zero.image();
        // Face colour across the whole span, at both ends and the middle, with no needle anywhere.
        for (double angle : {40.0, 91.0, 140.0})
            QVERIFY(sameColour(image.pixel(zero.pixelOf(polar(0.6 * r, angle))), Face));
    }

    void unitAndRangeRedrawTheDial()
    {
        Window w(QStringLiteral("m/s"), QStringLiteral("45.00"), QStringLiteral("22.50"));
        w.open();
        QCOMPARE(w.meter->dial().labels[3].text, QStringLiteral(" 45"));

        // The needle reads the main window's range box; the scale reads the caption.
        w.boxes.setRangeBox(QStringLiteral("8800"));
        w.boxes.setUnitBox(QStringLiteral("ft/min"));
        w.meter->Label2Caption.setText(QStringLiteral("8800"));
        QCOMPARE(w.meter->dial().labels[3].text, QStringLiteral(" 8800"));
        // The value 22.50 is read against the range box's 8800: 145 - 108 * 22.5 / 8800, just
        // under 145, while the scale labels follow the caption.
        QCOMPARE(w.meter->face().needle, std::optional<double>(145 - 108 * 22.5 / 8800));
        w.meter->Label1Caption.setText(QStringLiteral("ft/min"));
        QCOMPARE(w.meter->label1Text(), QStringLiteral("ft/min"));

        w.meter->Text1.setText(QStringLiteral("4400"));
        // 4400 of 8800 is half scale again, 91 degrees, and the half-scale label reads 4400.
        QCOMPARE(w.meter->face().needle, std::optional<double>(91));
        QCOMPARE(w.meter->dial().labels[0].text, QStringLiteral(" 4400"));
    }
};

QTEST_MAIN(TestAnaMeter)
#include "tst_analog_window.moc"
