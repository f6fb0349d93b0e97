/*
 * The strip chart window. A ChartArea widget paints the StripChartImage and reports resizes and
 * double-clicks back to the window. relayout takes the axis from the range box unless a scale was
 * set, builds a new PlotBox and image, and resets the cursor. plotSample and
 * restartAtNewSampleTime each draw one sample, restarting first when needed. The scale dialogs,
 * printing and the grid colour cycle all act on that same image and on the shared globals.
 */
#include "displays/StripChartWindow.h"

#include "common/NumberText.h"
#include "common/PatternFormat.h"
#include "common/Twips.h"
#include "displays/DisplayLook.h"
#include "meter/ReadingText.h"
#include "platform/Palette.h"
#include "platform/WindowStart.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace quorvane {

namespace {

// The drawing area under the menu bar: shows the chart's image and reports
// size changes and double-clicks to the window.
class ChartArea : public QWidget {
public:
    ChartArea(const StripChartImage &chart, QWidget *parent) : QWidget(parent), m_chart(chart)
    {
        // Every paint either draws the image or fills the whole rect, so the widget need not be
        // erased before painting.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void()> resized;
    std::function<void()> doubleClicked;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QImage &image = m_chart.image();
        if (image.isNull())
            painter.fillRect(rect(), systemWindowColor());
        else
            painter.drawImage(QPoint(0, 0), image);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (resized)
            resized();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        if (doubleClicked)
            doubleClicked();
    }

private:
    const StripChartImage &m_chart;
};

} // namespace

QSize StripChartWindow::designChartSize()
{
    // The design's outer size less the classic window's borders, title bar and menu bar.
    return {twips(5250) - 8, twips(2760) - 46};
}

StripChartWindow::StripChartWindow(const ReadoutBoxes &boxes, Globals &globals, Dialogs &dialogs,
                                   Printer &printer, std::function<bool()> barMode, QWidget *mainWindow)
    : DisplayWindow(mainWindow), m_boxes(boxes), m_globals(globals), m_dialogs(dialogs), m_printer(printer),
      m_barMode(std::move(barMode))
{
    setFont(windowFont());

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    Pgraphics = menuBar->addAction(QStringLiteral("&Print"));
    Pgraphics->setObjectName(QStringLiteral("Pgraphics"));
    SetScale = menuBar->addMenu(QStringLiteral("&Scale"));
    SetScale->setObjectName(QStringLiteral("SetScale"));
    Ymin = SetScale->addAction(QStringLiteral("Ymin"));
    Ymin->setObjectName(QStringLiteral("Ymin"));
    Ymax = SetScale->addAction(QStringLiteral("Ymax"));
    Ymax->setObjectName(QStringLiteral("Ymax"));
    connect(Pgraphics, &QAction::triggered, this, &StripChartWindow::printChart);
    connect(Ymin, &QAction::triggered, this, &StripChartWindow::askYMin);
    connect(Ymax, &QAction::triggered, this, &StripChartWindow::askYMax);

    auto *area = new ChartArea(m_chart, this);
    area->setObjectName(QStringLiteral("ChartArea"));
    area->setMinimumSize(smallestChartArea());
    // Any resize starts a new, empty chart, and the samples drawn so far are lost.
    area->resized = [this] { relayout(); };
    area->doubleClicked = [this] { cycleGridColor(); };
    m_area = area;

    layOutMenuBarAndArea(menuBar, area, designChartSize());
    placeAndReset();
}

void StripChartWindow::placeAndReset()
{
    if (const QRect main = mainWindowFrame(); !main.isNull())
        move(WindowStart::framePosition(QPoint(main.left(), main.top() + main.height()), size()));
    // Grid colour 7 and column -1 make the next sample start at column 0 in the default grid
    // colour.
    m_gridColor = 7;
    m_cursor.pointIndex = -1;
}

void StripChartWindow::relayout()
{
    // The next show lays out again if the area's size no longer matches the image.
    if (isMinimized())
        return;
    const QString range = box(ReadoutBoxes::Range);
    setWindowTitle(QStringLiteral("Quorvane  --  Graphic Display   ( ") + box(ReadoutBoxes::Unit) +
                   QStringLiteral("  ") + range + QStringLiteral(" )"));
    // Without a set scale, the axis runs from 0 to the number read from the range box.
    if (!m_globals.GraphScaleSet) {
        m_yMin = 0;
        m_yMax = float(numericValue(range));
    }
    // A maximum of zero becomes 1, so the axis has a span to divide by.
    if (m_yMax == 0)
        m_yMax = 1;

    const QSize area = m_area->size();
    m_box = plotBox(area);
    // A long axis number gets a smaller face rather than running into the ticks.
    const QFont labelFont = fontFittingAll(
        font(), axisLabelTexts(m_yMin, m_yMax, m_globals.reading.DecimalPlaces), axisLabelRoom(m_box));
    const QList<AxisLabel> labels =
        axisLabels(m_box, m_yMin, m_yMax, m_globals.reading.DecimalPlaces,
                   [&](const QString &text) { return StripChartImage::textSize(labelFont, text); });
    m_chart.layout(area, m_area->devicePixelRatioF(), m_box, labels,
                   {systemWindowColor(), systemWindowTextColor(), labelFont});
    m_area->update();

    // Kept so that drawSample can tell when the range has changed and a new chart is needed.
    m_layoutRange = range;
    // The default cursor has column -1 and no previous point, so the first sample lands in column
    // 0 without a joining line.
    m_cursor = {};
    giveFocusToMainWindow();
}

bool StripChartWindow::noCom() const
{
    // The boxes hand out the warning caption only for writing; it is only read here.
    return ReadingText::showsNoSignal(m_boxes.warning().text());
}

void StripChartWindow::restart(bool keepScale)
{
    // With false, the set scale is dropped and relayout takes the axis from the range again.
    m_globals.GraphScaleSet = keepScale;
    placeAndReset();
    relayout();
}

void StripChartWindow::plotSample()
{
    drawSample(false);
}

void StripChartWindow::restartAtNewSampleTime()
{
    drawSample(true);
}

void StripChartWindow::drawSample(bool restartKeepingScale)
{
    // A new sample time always restarts and keeps the scale; a change of range restarts and goes
    // back to the range's scale.
    if (restartKeepingScale || m_layoutRange != box(ReadoutBoxes::Range))
        restart(restartKeepingScale);
    else if (m_chart.image().isNull()) // fed before it was ever shown
        relayout();

    // A missing barMode callback counts as DOT mode.
    const bool bar = m_barMode && m_barMode();
    const SampleDrawing sample =
        sampleDrawing(m_box, m_cursor, box(ReadoutBoxes::Value), m_yMin, m_yMax, bar, noCom());
    m_chart.drawSample(sample, paletteColor(m_gridColor), timeLabelText(box(ReadoutBoxes::Time)));
    m_cursor = sample.next;
    m_area->update();
}

void StripChartWindow::askYMax()
{
    const QString answer =
        m_dialogs.inputBox(this, QStringLiteral("Enter maximum value for Y (vertical) axis"),
                           QStringLiteral("Max Y"), numberText(m_yMax));
    const double value = numericValue(answer);
    // An empty answer, a value below the minimum or an unchanged maximum leaves the chart as it
    // is.
    if (answer.isEmpty() || value < m_yMin || float(value) == m_yMax)
        return;
    m_globals.GraphScaleSet = true;
    m_yMax = float(value);
    // The axis never reaches above what the meter can show.
    if (const double range = numericValue(box(ReadoutBoxes::Range)); range < m_yMax)
        m_yMax = float(range);
    // The end is passed through the axis pattern and read back, so it becomes the number its label
    // prints.
    m_yMax = float(numericValue(formatPattern(m_yMax, axisPattern(m_globals.reading.DecimalPlaces))));
    relayout();
}

void StripChartWindow::askYMin()
{
    const QString answer =
        m_dialogs.inputBox(this, QStringLiteral("Enter minimum value for Y (vertical) axis"),
                           QStringLiteral("MIN Y"), numberText(m_yMin));
    const double value = numericValue(answer);
    if (answer.isEmpty() || float(value) > m_yMax || value == m_yMin)
        return;
    m_globals.GraphScaleSet = true;
    // A negative minimum is raised to 0.
    m_yMin = std::max(value, 0.0);
    m_yMin = numericValue(formatPattern(m_yMin, axisPattern(m_globals.reading.DecimalPlaces)));
    relayout();
}

void StripChartWindow::printChart()
{
    m_printer.printImage(m_chart.image());
    m_printer.endDoc();
    giveFocusToMainWindow();
}

void StripChartWindow::cycleGridColor()
{
    // The index cycles through 16 palette colours, 15 wrapping back to 0. The new colour appears
    // from the next sample's grid and marks onwards.
    m_gridColor = (m_gridColor + 1) % 16;
}

void StripChartWindow::showEvent(QShowEvent *event)
{
    DisplayWindow::showEvent(event);
    // Shown again at the same size (after the main window was minimised), the
    // chart carries on where it was.
    const QImage &image = m_chart.image();
    // deviceIndependentSize divides out the pixel ratio, so the comparison is made in the area's
    // logical pixels.
    if (image.isNull() || image.deviceIndependentSize().toSize() != m_area->size())
        relayout();
}

void StripChartWindow::closeEvent(QCloseEvent *event)
{
    // Closing drops any scale set by the dialogs, so the next window starts again from the range.
    m_globals.GraphScaleSet = false;
    DisplayWindow::closeEvent(event);
}

} // namespace quorvane
