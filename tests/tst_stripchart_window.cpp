// The graphic display: the strip chart's geometry for a few window sizes, the
// column of a sample and the wrap, sample heights, time marks, the Scale
// commands, restarts, the drawing checked at chosen pixels (also at a pixel
// ratio of 2), and printing, read back from a PDF.

#include "common/NumberText.h"
#include "displays/DisplayLook.h"
#include "displays/StripChartGeometry.h"
#include "displays/StripChartImage.h"
#include "displays/StripChartWindow.h"
#include "platform/Palette.h"
#include "platform/QtPrinter.h"
#include "tests/support/NamedChild.h"
#include "tests/support/Poppler.h"
#include "tests/support/RecordingPrinter.h"
#include "tests/support/ScriptedDialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvane;

namespace {

// This unit is written into the unit box by Chart and by the PDF test.
const QString Velocity = QStringLiteral("m/s");

// Only red, green and blue are compared and alpha is ignored, so a pixel from any image format can
// be checked against a plain QColor.
bool sameColour(QRgb pixel, const QColor &colour)
{
    return qRed(pixel) == colour.red() && qGreen(pixel) == colour.green() && qBlue(pixel) == colour.blue();
}

// Palette entry 15 is the fill the checks below expect inside the plot area.
const QColor White = paletteColor(15);
const QColor Black(0, 0, 0);

// One of the window's menu commands ("Pgraphics", "Ymin", "Ymax").
QAction *command(const StripChartWindow &graph, const char *name)
{
    return namedChild<QAction>(graph, QLatin1String(name));
}

QWidget *chartArea(const StripChartWindow &graph)
{
    // The chart area is the child widget that holds the chart; its size is checked against
    // designChartSize.
    return namedChild(graph, QStringLiteral("ChartArea"));
}

// A graphic window on boxes and globals of its own, with a scripted mode.
struct Chart {
    // The window reads unit, range, value, time and warning caption from these boxes, so a test
    // changes its input only by setting them.
    ReadoutBoxes boxes;
    Globals globals;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    // The lambda given to the window reads this flag through this at each sample. true draws bars
    // (BAR) and false draws connected points (DOT), so a test can switch modes between samples.
    bool bar = true;
    // The window is declared last, so it is destroyed before the boxes, globals, dialogs and
    // printer it was built on.
    std::unique_ptr<StripChartWindow> graph;

    // By default the range is 45.00 with 2 decimals, the value is 00.00 and the time is
    // 09:05:07.0, so long time marks have a label to draw.
    explicit Chart(const QString &range = QStringLiteral("45.00"), int decimals = 2)
    {
        boxes.setUnitBox(Velocity);
        boxes.setRangeBox(range);
        boxes.setValueBox(QStringLiteral("00.00"));
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:07.0"));
        globals.reading.DecimalPlaces = decimals;
        graph = std::make_unique<StripChartWindow>(
            boxes, globals, dialogs, printer, [this] { return bar; }, nullptr);
        graph->show();
        QVERIFY(QTest::qWaitForWindowExposed(graph.get()));
    }

    // One sample tick with the value box at `value`.
    void sample(const QString &value)
    {
        // Each call is one sample tick: the value box is set and the window plots one sample.
        boxes.setValueBox(value);
        graph->plotSample();
    }

    QImage image() const { return graph->chartImage(); }
    // Coordinates are those of the image, which match logical pixels only at a device pixel ratio
    // of 1.
    QRgb pixel(int x, int y) const { return image().pixel(x, y); }
    const PlotBox &box() const { return graph->plot(); }
    // The row a value stands on, counted from the baseline.
    int row(int height) const { return box().base - height; }
};

} // namespace

// Pure layout functions are checked first: plot box, axes, labels, columns, heights, time marks
// and sample drawing. Then come the window's menus, Scale commands, restarts, drawn pixels and
// printing.
class TestRecGraph : public QObject {
    Q_OBJECT

private slots:
    // The expected values follow one pattern. Left is 40. Base is the area height minus 27, and
    // height is base minus 13. Width is the largest multiple of 30 that fits in the area width
    // minus 40. For 342×138 that gives base 111, height 98, and width 302 cut to 300. An area 129
    // wide leaves 89, which cuts to 60.
    void plotBoxes_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("design") << StripChartWindow::designChartSize() << 111 << 300 << 98;
        QTest::newRow("just a multiple of 30") << QSize(100, 80) << 53 << 60 << 40;
        QTest::newRow("one short of the next") << QSize(129, 200) << 173 << 60 << 160;
        QTest::newRow("wide") << QSize(1000, 500) << 473 << 960 << 460;
        QTest::newRow("smallest") << smallestChartArea() << 53 << 60 << 40;
    }

    void plotBoxes()
    {
        QFETCH(QSize, area);
        const PlotBox box = plotBox(area);
        QCOMPARE(box.left, 40);
        QTEST(box.base, "base");
        QTEST(box.width, "width");
        QTEST(box.height, "height");
        // 13 pixels of room above the plot, 27 below the baseline.
        QCOMPARE(plotArea(box), QRect(40, 13, box.width + 1, box.height + 1));
        QCOMPARE(area.height() - box.base, 27);
    }

    // For this box, the y axis stands at x 38 and runs from base+5 up to the top line. The x axis
    // lies at y 117 (base+6) and runs out to the area's right edge.
    void axesAndTicks()
    {
        const PlotBox box = plotBox(QSize(342, 138)); // base 111, height 98
        QCOMPARE(yAxis(box), QLine(38, 116, 38, 13));
        QCOMPARE(xAxis(box), QLine(38, 117, 342, 117));
        const QList<QLine> ticks = axisTicks(box);
        // Fourteen ticks: nine short ones at the eighths, 0 to 8, running from x 38 to 33, then
        // five long ones at the quarters, running to x 30.
        QCOMPARE(ticks.size(), 14);
        // Eighths of 98 pixels: 12.25 rounds to 12, 24.5 to 25, 36.75 to 37.
        QCOMPARE(ticks[0], QLine(38, 111, 33, 111));
        QCOMPARE(ticks[1], QLine(38, 99, 33, 99));
        QCOMPARE(ticks[3], QLine(38, 74, 33, 74));
        QCOMPARE(ticks[8], QLine(38, 13, 33, 13));
        // The long ticks come after the short ones in the list. Index 11 is the half: 111 − 49 =
        // 62.
        QCOMPARE(ticks[9], QLine(38, 111, 30, 111));
        QCOMPARE(ticks[11], QLine(38, 62, 30, 62));
        QCOMPARE(ticks[13], QLine(38, 13, 30, 13));
        // The quarter grid lines stand on the long ticks, across the whole plot.
        QCOMPARE(gridLines(box), (QList<QLine>{{40, 86, 340, 86}, {40, 62, 340, 62}, {40, 37, 340, 37}}));
    }

    // The five labels are yMin plus each quarter of the span, printed with at most `decimals`
    // places and trailing zeros dropped. With tenths, 999.9 × 3/4 = 749.925 shows as 749.9, and
    // half of it (499.95) rounds to 500. The thousandths row's 4.999 relies on the float 9.999f
    // lying just below 9.999, so its half does not round up to 5.
    void axisLabelTexts_data()
    {
        QTest::addColumn<double>("yMin");
        QTest::addColumn<float>("yMax");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("m/s") << 0.0 << 45.0f << 2 << QStringList{"0", "11.25", "22.5", "33.75", "45"};
        QTest::newRow("ft/min") << 0.0 << 8800.0f << 0 << QStringList{"0", "2200", "4400", "6600", "8800"};
        QTest::newRow("tenths round")
            << 0.0 << 999.9f << 1 << QStringList{"0", "250", "500", "749.9", "999.9"};
        QTest::newRow("thousandths") << 0.0 << 9.999f << 3
                                     << QStringList{"0", "2.5", "4.999", "7.499", "9.999"};
        QTest::newRow("raised minimum") << 10.0 << 30.0f << 0 << QStringList{"10", "15", "20", "25", "30"};
        // This is the axis rangeZeroGivesZeroToOne shows the window picks for a range of "0".
        QTest::newRow("range 0") << 0.0 << 1.0f << 2 << QStringList{"0", "0.25", "0.5", "0.75", "1"};
    }

    void axisLabelTexts()
    {
        QFETCH(double, yMin);
        QFETCH(float, yMax);
        QFETCH(int, decimals);
        QStringList texts;
        // The measuring function returns an empty size because only the label texts are compared
        // here.
        for (const AxisLabel &label : axisLabels(plotBox(QSize(342, 138)), yMin, yMax, decimals,
                                                 [](const QString &) { return QSizeF(); }))
            texts << label.text;
        QTEST(texts, "texts");
    }

    void axisLabelsAreCentredOnTheirTicks()
    {
        const PlotBox box = plotBox(QSize(342, 138));
        // Each character 6 pixels wide, 14 high: "0" is centred at x 18; the
        // four-digit labels would reach x 30, where the long ticks begin, so
        // they end two pixels before them instead.
        const QList<AxisLabel> labels =
            axisLabels(box, 0, 8800, 0, [](const QString &text) { return QSizeF(6.0 * text.size(), 14); });
        QCOMPARE(labels.size(), 5);
        // A label room of 28 ends labels two pixels before the long ticks at x 30.
        QCOMPARE(axisLabelRoom(box), 28);
        for (int i = 0; i < 5; ++i) {
            const QSizeF size(6.0 * labels[i].text.size(), 14);
            // "0" is 6 pixels wide and centred at 18, so its top left is at 15. The other labels
            // are right-aligned to 28.
            if (i == 0)
                QCOMPARE(labels[i].topLeft.x() + size.width() / 2, 18.0);
            else
                QCOMPARE(labels[i].topLeft.x() + size.width(), 28.0);
            // Labels are centred on the unrounded quarter heights. The second label sits at 111 −
            // 24.5 = 86.5, while its tick is at 86.
            QCOMPARE(labels[i].topLeft.y() + size.height() / 2, 111 - i * 98 / 4.0);
        }
    }

    // Index −1 means laid out with no sample yet. The index steps to width − 1 (299) and then
    // wraps to 0. A column's x is left plus its index.
    void columnsAndTheWrap()
    {
        const PlotBox box = plotBox(QSize(342, 138));
        QCOMPARE(nextPointIndex(-1, box), 0);
        QCOMPARE(nextPointIndex(0, box), 1);
        QCOMPARE(nextPointIndex(298, box), 299);
        QCOMPARE(nextPointIndex(299, box), 0);
        QCOMPARE(columnX(box, 0), 40);
        QCOMPARE(columnX(box, 299), 339);
        // The erase box: the column and the five to its right, 5 pixels above the
        // top down to 3 below the baseline.
        QCOMPARE(eraseBox(box, 40), QRect(QPoint(40, 8), QPoint(45, 114)));
        // At the last column, the erase box reaches x 344, past the plot's right edge at 340.
        QCOMPARE(eraseBox(box, 339), QRect(QPoint(339, 8), QPoint(344, 114)));
    }

    // A value inside the axis gets a height proportional to the span, for example 22.50 of 45
    // gives 49 of 98. Anything above the maximum, including "OL" and 45.01, is placed at 103, five
    // above the top. Anything below the minimum, including "-OL" and negatives, is placed at −3.
    // "NO COM" counts as 0, and when both ends are equal only that exact value lands on the
    // baseline.
    void sampleHeights_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("yMin");
        QTest::addColumn<float>("yMax");
        QTest::addColumn<int>("height");
        // Plot height 98.
        QTest::newRow("at the minimum: baseline") << "00.00" << 0.0 << 45.0f << 0;
        QTest::newRow("at the maximum: top line") << "45.00" << 0.0 << 45.0f << 98;
        QTest::newRow("just above: 5 above the top") << "45.01" << 0.0 << 45.0f << 103;
        QTest::newRow("half way") << "22.50" << 0.0 << 45.0f << 49;
        QTest::newRow("OL") << "OL" << 0.0 << 45.0f << 103;
        QTest::newRow("-OL") << "-OL" << 0.0 << 45.0f << -3;
        QTest::newRow("below a raised minimum") << "05.00" << 10.0 << 30.0f << -3;
        QTest::newRow("on a raised minimum") << "10.00" << 10.0 << 30.0f << 0;
        QTest::newRow("negative value") << "-1.5" << 0.0 << 45.0f << -3;
        QTest::newRow("NO COM reads 0") << "NO COM" << 0.0 << 45.0f << 0;
        QTest::newRow("ends equal, on them") << "20.00" << 20.0 << 20.0f << 0;
        QTest::newRow("ends equal, above") << "20.01" << 20.0 << 20.0f << 103;
        QTest::newRow("ends equal, below") << "19.99" << 20.0 << 20.0f << -3;
    }

    void sampleHeights()
    {
        QFETCH(QString, value);
        QFETCH(double, yMin);
        QFETCH(float, yMax);
        QTEST(sampleHeight(plotBox(QSize(342, 138)), value, yMin, yMax), "height");
    }

    // Column 0 and every 60th column carry a long mark over the full height, from 111 to 13.
    // Columns 30 past those carry a short mark from 74 (111 − 37) to 50 (111 − 61). Every other
    // column has none and an empty line. The mark's x is 40 plus the column.
    void timeMarks_data()
    {
        QTest::addColumn<int>("pointIndex");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QLine>("line");
        using K = TimeMark::Kind;
        // Base 111, height 98: three eighths 37, five eighths 61.
        QTest::newRow("column 0") << 0 << int(K::Long) << QLine(40, 111, 40, 13);
        QTest::newRow("column 1") << 1 << int(K::None) << QLine();
        QTest::newRow("column 30") << 30 << int(K::Short) << QLine(70, 74, 70, 50);
        QTest::newRow("column 59") << 59 << int(K::None) << QLine();
        QTest::newRow("column 60") << 60 << int(K::Long) << QLine(100, 111, 100, 13);
        QTest::newRow("column 90") << 90 << int(K::Short) << QLine(130, 74, 130, 50);
        QTest::newRow("column 240") << 240 << int(K::Long) << QLine(280, 111, 280, 13);
    }

    void timeMarks()
    {
        QFETCH(int, pointIndex);
        const TimeMark mark = timeMark(plotBox(QSize(342, 138)), pointIndex);
        QTEST(int(mark.kind), "kind");
        QTEST(mark.line, "line");
        // Only long marks are labelled with the time.
        QCOMPARE(mark.labelled, mark.kind == TimeMark::Kind::Long);
    }

    void timeLabelPlace()
    {
        const PlotBox box = plotBox(QSize(342, 138));
        // The label box is 20 pixels to each side of x 100. It runs from 10 below the baseline
        // (121) to the area's bottom (138). The tenths are dropped from the label text.
        QCOMPARE(timeLabelBox(box, 100, 20), QRect(QPoint(80, 121), QPoint(120, 138)));
        QCOMPARE(timeLabelText(QStringLiteral("09:05:07.0")), QStringLiteral("09:05:07"));
    }

    void samplesInDotAndBarMode()
    {
        const PlotBox box = plotBox(QSize(342, 138));
        // A default cursor is the state just after a layout. Its index moves to 0 on the first
        // sample.
        ChartCursor cursor; // just laid out
        // DOT: the first point after a layout draws nothing.
        SampleDrawing d = sampleDrawing(box, cursor, QStringLiteral("22.50"), 0, 45, false, false);
        QCOMPARE(d.pointIndex, 0);
        QVERIFY(!d.sample);
        QCOMPARE(d.next.prevX, 40);
        QCOMPARE(d.next.prevY, 111 - 49);
        d = sampleDrawing(box, d.next, QStringLiteral("45.00"), 0, 45, false, false);
        // The second DOT point joins the previous point (40, 62) to the new one at column 41 on
        // the top line, y 13.
        QCOMPARE(d.sample, std::optional<QLine>(QLine(40, 62, 41, 13)));
        // BAR from the baseline.
        d = sampleDrawing(box, d.next, QStringLiteral("-OL"), 0, 45, true, false);
        // A BAR for "-OL" runs from the baseline 111 down to 114, the height of −3.
        QCOMPARE(d.sample, std::optional<QLine>(QLine(42, 111, 42, 114)));
        // Under NO COM nothing is drawn, but the column is erased and the cursor moves.
        d = sampleDrawing(box, d.next, QStringLiteral("NO COM"), 0, 45, true, true);
        // Under NO COM the column is still cleared ahead and the cursor advances to column 3 at x
        // 43, so the next sample leaves a gap.
        QVERIFY(!d.sample);
        QCOMPARE(d.erase, eraseBox(box, 43));
        QCOMPARE(d.next.pointIndex, 3);
        QCOMPARE(d.next.prevX, 43);
        // The first DOT point after the wrap draws nothing either.
        d = sampleDrawing(box, ChartCursor{299, 339, 50}, QStringLiteral("22.50"), 0, 45, false, false);
        QCOMPARE(d.pointIndex, 0);
        QVERIFY(!d.sample);
        QCOMPARE(d.erase, QRect(QPoint(40, 8), QPoint(45, 114)));
        QCOMPARE(d.mark.kind, TimeMark::Kind::Long);
    }

    void windowIsBuiltAsDesigned()
    {
        QWidget main;
        main.setGeometry(100, 120, 300, 200);
        ReadoutBoxes boxes;
        Globals globals;
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        StripChartWindow graph(
            boxes, globals, dialogs, printer, [] { return false; }, &main);
        // The window has no minimize button and stays hidden until shown.
        QVERIFY(!(graph.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!graph.isVisible());
        // With a parent, the window starts just below the parent's frame, aligned with its left
        // edge.
        QCOMPARE(graph.pos(), QPoint(main.frameGeometry().left(), main.frameGeometry().bottom() + 1));
        const QMenuBar *bar = namedChild<QMenuBar>(graph, QStringLiteral("menuBar"));
        QAction *print = command(graph, "Pgraphics");
        const QMenu *scale = namedChild<QMenu>(graph, QStringLiteral("SetScale"));
        QCOMPARE(bar->actions(), (QList<QAction *>{print, scale->menuAction()}));
        QCOMPARE(print->text(), QStringLiteral("&Print"));
        QCOMPARE(scale->title(), QStringLiteral("&Scale"));
        QCOMPARE(scale->actions(), (QList<QAction *>{command(graph, "Ymin"), command(graph, "Ymax")}));
        QCOMPARE(command(graph, "Ymin")->text(), QStringLiteral("Ymin"));
        QCOMPARE(command(graph, "Ymax")->text(), QStringLiteral("Ymax"));
        // The grid colour starts at palette index 7.
        QCOMPARE(graph.gridColor(), 7);

        boxes.setUnitBox(QStringLiteral("ft/min"));
        boxes.setRangeBox(QStringLiteral("8800"));
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        // Once shown, the window takes unit and range from the boxes. The title shows them, the
        // axis runs from 0 to the range, and the cursor stands at −1 because no sample has been
        // drawn.
        QCOMPARE(chartArea(graph)->size(), StripChartWindow::designChartSize());
        QCOMPARE(graph.windowTitle(), QStringLiteral("Quorvane  --  Graphic Display   ( ft/min  8800 )"));
        QCOMPARE(graph.graphYMin(), 0.0);
        QCOMPARE(graph.graphYMax(), 8800.0f);
        QCOMPARE(graph.plot().width, 300);
        QCOMPARE(graph.cursor().pointIndex, -1);

        // The window is never made so small that the plot vanishes.
        graph.resize(10, 10);
        // QTRY_ lets the event loop run until the resize has been applied. The plot does not
        // shrink below 60 by 40, the smallest size plotBoxes shows.
        QTRY_COMPARE(graph.plot().width, 60);
        QCOMPARE(graph.plot().height, 40);
    }

    void escapeAndPrintGiveFocusToTheMainWindow()
    {
        QWidget main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        ReadoutBoxes boxes;
        Globals globals;
        ScriptedDialogs dialogs;
        RecordingPrinter printer;
        StripChartWindow graph(
            boxes, globals, dialogs, printer, [] { return true; }, &main);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        // Round 0 presses Escape and round 1 triggers Print. Each time, activation must return to
        // the main window.
        for (int round = 0; round < 2; ++round) {
            graph.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&graph));
            if (round == 0)
                QTest::keyClick(&graph, Qt::Key_Escape);
            else
                command(graph, "Pgraphics")->trigger();
            QTRY_VERIFY(main.isActiveWindow());
        }
        // Exactly one document is printed, so Escape printed nothing.
        QCOMPARE(printer.documents.size(), 1);
    }

    void rangeZeroGivesZeroToOne()
    {
        // A range of "0" gives the axis 0 to 1. Then 0.5 is half of 98, height 49.
        Chart c(QStringLiteral("0"));
        QCOMPARE(c.graph->graphYMin(), 0.0);
        QCOMPARE(c.graph->graphYMax(), 1.0f);
        c.sample(QStringLiteral("0.5"));
        QCOMPARE(c.graph->cursor().prevY, c.row(49));
    }

    // An answer above the range is cut to the range. An answer is rounded to the reading's
    // decimals, so 12.3456 becomes 12.35 and 2000.6 becomes 2001. Empty, unchanged and
    // below-minimum answers are ignored. An answer equal to the minimum 0 gives a maximum of 1, as
    // for a range of 0. GraphScaleSet is set only when the axis changes.
    void setMaximum_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<float>("yMax");
        QTest::newRow("inside the range") << "45.00" << 2 << "20" << true << 20.0f;
        QTest::newRow("above the range: the range") << "45.00" << 2 << "60" << true << 45.0f;
        QTest::newRow("rounded with the pattern") << "45.00" << 2 << "12.3456" << true << 12.35f;
        QTest::newRow("rounded to whole numbers") << "8800" << 0 << "2000.6" << true << 2001.0f;
        QTest::newRow("empty: nothing") << "45.00" << 2 << "" << false << 45.0f;
        QTest::newRow("unchanged: nothing") << "45.00" << 2 << "45" << false << 45.0f;
        QTest::newRow("below the minimum: nothing") << "45.00" << 2 << "-5" << false << 45.0f;
        QTest::newRow("equal to the minimum") << "45.00" << 2 << "0" << true << 1.0f;
    }

    void setMaximum()
    {
        QFETCH(QString, range);
        QFETCH(int, decimals);
        QFETCH(QString, answer);
        QFETCH(bool, changed);
        Chart c(range, decimals);
        // Two samples put the cursor at column 1, so a kept layout can be told apart from a new
        // one, which resets the index to −1.
        c.sample(QStringLiteral("10.00"));
        c.sample(QStringLiteral("10.00"));
        c.dialogs.inputAnswers << answer;
        command(*c.graph, "Ymax")->trigger();

        QCOMPARE(c.dialogs.asked.size(), 1);
        const ScriptedDialogs::Asked &asked = c.dialogs.asked[0];
        QCOMPARE(asked.text, QStringLiteral("Enter maximum value for Y (vertical) axis"));
        QCOMPARE(asked.title, QStringLiteral("Max Y"));
        // The suggested answer is a space and the range as a number: " 45" for "45.00".
        QCOMPARE(asked.defaultText, " " + QString::number(numericValue(range)));
        QTEST(c.graph->graphYMax(), "yMax");
        QCOMPARE(c.globals.GraphScaleSet, changed);
        // A change lays the chart out again, empty; otherwise the samples stay.
        QCOMPARE(c.graph->cursor().pointIndex, changed ? -1 : 1);
    }

    // A negative answer is raised to 0 and still counts as a change, while an answer of 0 does
    // not. A minimum may equal the maximum but not exceed it.
    void setMinimum_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<double>("yMin");
        QTest::newRow("raised") << "10" << true << 10.0;
        QTest::newRow("negative: 0") << "-5" << true << 0.0;
        QTest::newRow("rounded with the pattern") << "10.006" << true << 10.01;
        QTest::newRow("equal to the maximum") << "45" << true << 45.0;
        QTest::newRow("above the maximum: nothing") << "46" << false << 0.0;
        QTest::newRow("empty: nothing") << "" << false << 0.0;
        QTest::newRow("unchanged: nothing") << "0" << false << 0.0;
    }

    void setMinimum()
    {
        QFETCH(QString, answer);
        QFETCH(bool, changed);
        Chart c;
        c.sample(QStringLiteral("10.00"));
        c.dialogs.inputAnswers << answer;
        command(*c.graph, "Ymin")->trigger();

        // value(0) gives an empty Asked if no question was asked, so a missing dialog fails the
        // comparisons below instead of indexing past the list.
        const ScriptedDialogs::Asked &asked = c.dialogs.asked.value(0);
        QCOMPARE(asked.text, QStringLiteral("Enter minimum value for Y (vertical) axis"));
        QCOMPARE(asked.title, QStringLiteral("MIN Y"));
        QCOMPARE(asked.defaultText, QStringLiteral(" 0"));
        QTEST(c.graph->graphYMin(), "yMin");
        QCOMPARE(c.globals.GraphScaleSet, changed);
        QCOMPARE(c.graph->cursor().pointIndex, changed ? -1 : 0);
    }

    void bothEndsEqualDrawOnTheBaseline()
    {
        Chart c;
        // The maximum is set first. A minimum equal to the maximum is accepted, while the maximum
        // command turns an answer equal to the minimum into minimum + 1 (0 gives 1).
        c.dialogs.inputAnswers << "20";
        command(*c.graph, "Ymax")->trigger();
        c.dialogs.inputAnswers << "20";
        command(*c.graph, "Ymin")->trigger();
        QCOMPARE(c.graph->graphYMin(), 20.0);
        QCOMPARE(c.graph->graphYMax(), 20.0f);
        c.sample(QStringLiteral("20.00"));
        c.sample(QStringLiteral("20.00")); // column 0 carries the dotted time mark
        // A value equal to both ends has height 0: the sample blackens the baseline pixel and
        // nothing above it.
        QCOMPARE(c.graph->cursor().prevY, c.box().base);
        const int x = c.graph->cursor().prevX;
        QVERIFY(sameColour(c.pixel(x, c.box().base), Black));
        QVERIFY(sameColour(c.pixel(x, c.box().base - 1), White));
    }

    void restarts()
    {
        Chart c;
        c.dialogs.inputAnswers << "30";
        command(*c.graph, "Ymax")->trigger();
        for (int i = 0; i < 5; ++i)
            c.sample(QStringLiteral("10.00"));
        c.graph->cycleGridColor();
        // Five samples at columns 0 to 4 leave the index at 4. The grid colour has been moved off
        // 7.
        QCOMPARE(c.graph->cursor().pointIndex, 4);

        // A new sample time: the chart starts again with the same axis.
        c.graph->restartAtNewSampleTime();
        // A new sample time starts again at column 0 rather than at −1. The chosen axis and
        // GraphScaleSet are kept, and the grid colour goes back to 7.
        QCOMPARE(c.graph->cursor().pointIndex, 0);
        QCOMPARE(c.graph->graphYMax(), 30.0f);
        QVERIFY(c.globals.GraphScaleSet);
        QCOMPARE(c.graph->gridColor(), 7);
        c.sample(QStringLiteral("10.00"));
        QCOMPARE(c.graph->cursor().pointIndex, 1);

        // A new range: again, with the default axis.
        c.boxes.setUnitBox(QStringLiteral("ft/min"));
        c.boxes.setRangeBox(QStringLiteral("8800"));
        // A range change is noticed at the next sample, which is drawn as column 0 of a fresh
        // default axis. 2200 of 8800 is 24.5 of 98, which rounds to 25.
        c.sample(QStringLiteral("2200"));
        QCOMPARE(c.graph->cursor().pointIndex, 0);
        QCOMPARE(c.graph->graphYMax(), 8800.0f);
        QVERIFY(!c.globals.GraphScaleSet);
        QCOMPARE(c.graph->layoutRange(), QStringLiteral("8800"));
        QCOMPARE(c.graph->windowTitle(), QStringLiteral("Quorvane  --  Graphic Display   ( ft/min  8800 )"));
        QCOMPARE(c.graph->cursor().prevY, c.row(25));
    }

    void closingClearsTheScaleFlag()
    {
        Chart c;
        c.dialogs.inputAnswers << "30";
        command(*c.graph, "Ymax")->trigger();
        QVERIFY(c.globals.GraphScaleSet);
        c.graph->close();
        // Closing the window clears the flag, so the next window ignores the old maximum of 30 and
        // uses the range, 45.
        QVERIFY(!c.globals.GraphScaleSet);

        // The next window lays out from the default axis.
        StripChartWindow again(
            c.boxes, c.globals, c.dialogs, c.printer, [] { return true; }, nullptr);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.graphYMax(), 45.0f);
    }

    // The layout at chosen pixels: ground, axes, ticks, the white plot area.
    void drawnLayout()
    {
        Chart c;
        const PlotBox &b = c.box();
        const QImage image = c.image();
        // The chart image is the design size in device pixels.
        QCOMPARE(image.size(), StripChartWindow::designChartSize() * image.devicePixelRatio());
        const QColor ground = systemWindowColor();
        const QColor ink = systemWindowTextColor();
        // x 39 lies between the y axis (37–38) and the plot (40), so it shows the window ground.
        // The plot's corners at base and top are white, and one pixel past the right edge is
        // ground again.
        QVERIFY(sameColour(c.pixel(39, 60), ground));
        QVERIFY(sameColour(c.pixel(b.left, b.base), White));
        QVERIFY(sameColour(c.pixel(b.left + b.width, b.base - b.height), White));
        QVERIFY(sameColour(c.pixel(b.left + b.width + 1, b.base - b.height), ground));
        // The axes, two pixels wide.
        for (int x : {37, 38})
            QVERIFY(sameColour(c.pixel(x, 60), ink));
        // The x axis covers base+5 and base+6; base+4 is the ground gap under the plot.
        for (int y : {b.base + 5, b.base + 6})
            QVERIFY(sameColour(c.pixel(200, y), ink));
        QVERIFY(sameColour(c.pixel(200, b.base + 4), ground));
        // A long tick at the half, a short one at the eighth.
        QVERIFY(sameColour(c.pixel(31, 62), ink));
        QVERIFY(sameColour(c.pixel(34, 99), ink));
        QVERIFY(sameColour(c.pixel(31, 99), ground));
        // Some of a label's ink left of the ticks.
        bool labelInk = false;
        for (int x = 0; x < 30; ++x)
            for (int y = 56; y < 68; ++y)
                labelInk = labelInk || !sameColour(c.pixel(x, y), ground);
        QVERIFY(labelInk);
    }

    void drawnSamples()
    {
        Chart c;
        const PlotBox &b = c.box();
        const QColor ink = systemWindowTextColor();
        const QColor grid = paletteColor(7);
        // The bar at column 0 runs up from the baseline. Row 49 is ink and row 51 is white, and
        // column 41 is still empty.
        c.sample(QStringLiteral("22.50")); // column 0, BAR
        QImage image = c.image();
        // The bar from the baseline to 49 pixels up, and nothing above it.
        QVERIFY(sameColour(image.pixel(40, b.base - 1), ink));
        QVERIFY(sameColour(image.pixel(40, c.row(49)), ink));
        QVERIFY(sameColour(image.pixel(40, c.row(51)), White));
        QVERIFY(sameColour(image.pixel(41, c.row(20)), White));
        // The dotted quarter lines, every other pixel.
        QVERIFY(sameColour(image.pixel(200, 86), grid));
        QVERIFY(sameColour(image.pixel(201, 86), White));
        QVERIFY(sameColour(image.pixel(202, 37), grid));
        // The long time mark at column 0, dotted over the whole height (and the bar).
        QVERIFY(sameColour(image.pixel(40, c.row(98)), grid));
        QVERIFY(sameColour(image.pixel(40, b.base), grid));
        QVERIFY(sameColour(image.pixel(40, c.row(97)), White));
        // Its time label under the axis.
        bool labelInk = false;
        for (int x = 20; x < 62; ++x)
            for (int y = b.base + 10; y < 138; ++y)
                labelInk = labelInk || sameColour(image.pixel(x, y), ink);
        QVERIFY(labelInk);

        // "OL" 5 above the top; DOT mode from the next sample on, the bars stay.
        c.sample(QStringLiteral("OL"));
        c.bar = false;
        c.sample(QStringLiteral("45.00"));
        image = c.image();
        QVERIFY(sameColour(image.pixel(41, c.row(103)), ink));
        QVERIFY(sameColour(image.pixel(41, b.base), ink));
        // Row 47 at column 40 sits between the dots of the time mark, so it still shows the bar's
        // ink.
        QVERIFY(sameColour(image.pixel(40, c.row(47)), ink));
        // DOT: the line from the OL point to the top line, no bar below it.
        QVERIFY(sameColour(image.pixel(42, c.row(98)), ink));
        QVERIFY(sameColour(image.pixel(42, b.base - 10), White));
        // Back to BAR: a bar again, the line stays.
        c.bar = true;
        // Back in BAR mode, "-OL" at column 43 draws the 3 pixels below the baseline only. The DOT
        // line at column 42 remains.
        c.sample(QStringLiteral("-OL"));
        image = c.image();
        QVERIFY(sameColour(image.pixel(43, b.base + 3), ink));
        QVERIFY(sameColour(image.pixel(43, b.base - 1), White));
        QVERIFY(sameColour(image.pixel(42, c.row(98)), ink));

        // A new grid colour for what is drawn from now on.
        c.graph->cycleGridColor();
        QCOMPARE(c.graph->gridColor(), 8);
        c.sample(QStringLiteral("10.00"));
        // The next sample is drawn with the new colour, and the quarter line at x 200 shows
        // palette colour 8.
        QVERIFY(sameColour(c.pixel(200, 86), paletteColor(8)));
        // After sixteen steps in all from 7, the grid colour is back at 7.
        for (int i = 0; i < 15; ++i)
            c.graph->cycleGridColor();
        QCOMPARE(c.graph->gridColor(), 7);
    }

    void nothingDrawnUnderNoCom()
    {
        Chart c;
        for (int i = 0; i < 3; ++i)
            c.sample(QStringLiteral("22.50"));
        // Both the warning caption and the value read NO COM for the next two ticks, columns 3 and
        // 4 at x 43 and 44.
        c.boxes.setWarningCaption(QStringLiteral("NO COM"));
        c.sample(QStringLiteral("NO COM"));
        c.sample(QStringLiteral("NO COM"));
        QCOMPARE(c.graph->cursor().pointIndex, 4);
        const PlotBox &b = c.box();
        // No ink is left anywhere in those columns, from 5 above the top to 3 below the baseline.
        for (int x : {43, 44})
            for (int y = b.base - b.height - 5; y <= b.base + 3; ++y)
                QVERIFY(!sameColour(c.pixel(x, y), systemWindowTextColor()));
        // The meter is back: drawing goes on after the gap.
        c.boxes.setWarningCaption(QString());
        // The bar at column 5 (x 45) is drawn again. The bar at x 42 from before the gap is still
        // there.
        c.sample(QStringLiteral("22.50"));
        QVERIFY(sameColour(c.pixel(45, c.row(40)), systemWindowTextColor()));
        QVERIFY(sameColour(c.pixel(42, c.row(40)), systemWindowTextColor()));
    }

    void wrapErasesAhead()
    {
        Chart c;
        const PlotBox &b = c.box();
        // Full-height bars fill every column, 0 to 299, leaving the cursor on the last one.
        for (int i = 0; i < b.width; ++i)
            c.sample(QStringLiteral("45.00"));
        QCOMPARE(c.graph->cursor().pointIndex, b.width - 1);
        QVERIFY(sameColour(c.pixel(45, c.row(59)), systemWindowTextColor()));
        // Column 0 again: it and the five to its right are cleared, the 7th stays.
        c.sample(QStringLiteral("22.50"));
        QCOMPARE(c.graph->cursor().pointIndex, 0);
        for (int x = 40; x <= 45; ++x)
            QVERIFY(sameColour(c.pixel(x, c.row(59)), White));
        QVERIFY(sameColour(c.pixel(46, c.row(59)), systemWindowTextColor()));
        QVERIFY(sameColour(c.pixel(40, c.row(49)), systemWindowTextColor()));
    }

    // Every logical pixel covers whole device pixels at a ratio of 2.
    void crispAtPixelRatioTwo()
    {
        // The layout uses the same area as the design chart, drawn at a device pixel ratio of 2
        // with a white and black look.
        const QSize area(342, 138);
        const PlotBox box = plotBox(area);
        StripChartImage chart;
        const StripChartImage::Look look{QColor(Qt::white), QColor(Qt::black), QFont()};
        chart.layout(area, 2, box, {}, look);
        ChartCursor cursor;
        // Three BAR samples advance the cursor from column 0 to column 2. Each drawing's next
        // cursor feeds the following call.
        for (const char *value : {"22.50", "45.00", "45.00"}) {
            const SampleDrawing d =
                sampleDrawing(box, cursor, QString::fromLatin1(value), 0, 45, true, false);
            chart.drawSample(d, paletteColor(7), QStringLiteral("09:05:07"));
            cursor = d.next;
        }
        const QImage &image = chart.image();
        // The image is twice the area in each direction, 684 by 276, and carries the ratio 2.
        QCOMPARE(image.size(), QSize(684, 276));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        // These are the four device pixels under one logical pixel. All four must share one
        // colour, so no edge is drawn half into a pixel.
        const auto device = [&](int x, int y) {
            return QList<QRgb>{image.pixel(2 * x, 2 * y), image.pixel(2 * x + 1, 2 * y),
                               image.pixel(2 * x, 2 * y + 1), image.pixel(2 * x + 1, 2 * y + 1)};
        };
        // Checked pixels: the top of the full bar at x 41, empty column 3, a grid dot on the
        // quarter line, and the two-pixel y axis.
        for (QRgb p : device(41, box.base - 98))
            QVERIFY(sameColour(p, Black));
        for (QRgb p : device(43, 60))
            QVERIFY(sameColour(p, White));
        for (QRgb p : device(100, 86))
            QVERIFY(sameColour(p, paletteColor(7)));
        for (QRgb p : device(38, 60))
            QVERIFY(sameColour(p, Black));
    }

    void drawingSurvivesRepaints()
    {
        Chart c;
        c.sample(QStringLiteral("22.50"));
        // Hiding and showing the window keeps both the cursor and the drawn bar.
        c.graph->hide();
        c.graph->show();
        QVERIFY(QTest::qWaitForWindowExposed(c.graph.get()));
        QCOMPARE(c.graph->cursor().pointIndex, 0);
        const QImage shown = chartArea(*c.graph)->grab().toImage();
        // The grabbed image is in device pixels, so logical coordinates are scaled by its ratio.
        // Row 31 lies inside the 49-pixel bar.
        QVERIFY(sameColour(shown.pixel(40 * shown.devicePixelRatio(), c.row(31) * shown.devicePixelRatio()),
                           systemWindowTextColor()));
    }

    void printsTheChart()
    {
        Chart c;
        // Forty samples of 0 to 39 put the cursor at column 39.
        for (int i = 0; i < 40; ++i)
            c.sample(QString::number(i));
        command(*c.graph, "Pgraphics")->trigger();
        QCOMPARE(c.printer.documents.size(), 1);
        // The printout is exactly one image, equal to the chart's own image, with no text lines.
        QCOMPARE(c.printer.documents[0].images, QList<QImage>{c.image()});
        QVERIFY(c.printer.documents[0].lines.isEmpty());
        QCOMPARE(c.graph->cursor().pointIndex, 39); // printing leaves the chart as it was
    }

    void printedPdfSpansThePageWidth()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        // The PDF path is set only around the print command and is unset before the file is read.
        qputenv("QUORVANE_PRINT_PDF", pdf.toLocal8Bit());
        ReadoutBoxes boxes;
        boxes.setUnitBox(Velocity);
        boxes.setRangeBox(QStringLiteral("45.00"));
        boxes.setText(ReadoutBoxes::Time, QStringLiteral("09:05:07.0"));
        Globals globals;
        ScriptedDialogs dialogs;
        QtPrinter printer(dialogs);
        StripChartWindow graph(
            boxes, globals, dialogs, printer, [] { return true; }, nullptr);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        boxes.setValueBox(QStringLiteral("30.00"));
        graph.plotSample();
        command(graph, "Pgraphics")->trigger();
        qunsetenv("QUORVANE_PRINT_PDF");
        // No message was shown to the user during printing.
        QVERIFY(dialogs.messages().isEmpty());

        // One image, the chart's pixels, drawn as wide as the page's printable width.
        const QStringList images =
            poppler(QStringLiteral("pdfimages"), {"-list", pdf}).split(u'\n', Qt::SkipEmptyParts);
        // pdfimages -list prints two heading lines and then one line per image, so three lines
        // mean exactly one image.
        QCOMPARE(images.size(), 3);
        // In that listing, fields 3 and 4 are width and height, and fields 12 and 13 are the x and
        // y pixels per inch.
        const QStringList fields = images[2].simplified().split(u' ');
        const QImage &chart = graph.chartImage();
        QCOMPARE(fields[3].toInt(), chart.width());
        QCOMPARE(fields[4].toInt(), chart.height());
        // The page's printable width in inches comes from a high-resolution PDF QPrinter with its
        // default page layout. Spanning that width means the chart's pixels per inch equal its
        // width divided by those inches.
        QPrinter page(QPrinter::HighResolution);
        page.setOutputFormat(QPrinter::PdfFormat);
        const double inches = page.pageLayout().paintRect(QPageLayout::Inch).width();
        const double ppi = chart.width() / inches;
        // A tolerance of 1 allows for the rounded ppi in the listing. Equal x and y values show
        // the aspect is kept.
        QVERIFY2(std::abs(fields[12].toDouble() - ppi) <= 1, qPrintable(images[2]));
        QVERIFY2(std::abs(fields[13].toDouble() - ppi) <= 1, qPrintable(images[2])); // aspect kept
    }
};

// The full application main is used because the tests show windows, grab them and print.
QTEST_MAIN(TestRecGraph)
#include "tst_stripchart_window.moc"
