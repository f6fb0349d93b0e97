/*
 * Builds the plot window's menus, chart view, unit chooser, statistics line and processing notice,
 * and routes each menu command to a handler that changes m_state (file, field, unit) or m_chart
 * (scale, labels, titles, grid) and then redraws. Reads go through ReadPlotFile for a whole file
 * or ReadPlotRange for a zoomed range. applyRead folds the result into state and chart, rebuilds
 * the QChart, reloads the statistics summary from StatsReader and refills the unit chooser.
 * m_rangeStart and m_rangeCount remember the last zoom, so another unit rereads the same range,
 * and reportSource turns the state into the records and unit used by both the summary and the
 * report.
 */
#include "plot/ui/PlotWindow.h"

#include "chart/ChartRenderer.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/WindowStart.h"
#include "plot/PlotCommands.h"
#include "plot/PlotFileReader.h"
#include "session/LinkControl.h"
#include "stats/StatsFormat.h"
#include "stats/StatsReader.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Turns the twip sizes below into pixels: 1335 twips become 89 pixels and 315 become 21.
constexpr int TwipsPerPixel = 15;
// Paper gets the chart drawn at this resolution, not the screen's pixels enlarged.
constexpr double PrintDpi = 600;

} // namespace

// Qt::Window keeps this a separate top-level window even with a parent; the link, dialogs and
// printer are held by reference and must outlive the window.
PlotWindow::PlotWindow(LinkControl &link, Dialogs &dialogs, Printer &printer, QWidget *parent)
    : QWidget(parent, Qt::Window), m_link(link), m_dialogs(dialogs), m_printer(printer)
{
    setWindowTitle(QString::fromLatin1(Caption));
    // Without auto-fill the palette's Window colour is not painted behind the widgets.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(background);
    // Strong focus lets the window itself take the keyboard, so keyPressEvent sees Esc.
    setFocusPolicy(Qt::StrongFocus);

    m_menus = new QMenuBar(this);
    // Each action is connected with the window as context, so its connection ends with the window;
    // the action is returned for the entries whose enabled state changes later.
    auto add = [this](QMenu *menu, const QString &text, auto handler) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu *file = m_menus->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Open"), [this] { openPlotFile(); });
    m_report = add(file, QStringLiteral("&Report..."), [this] { makeReport(); });
    // Greyed out until setReportCommand hands in a non-empty command.
    m_report->setEnabled(false);
    add(file, QStringLiteral("E&xit"), [this] { exitPlot(); });
    QMenu *select = m_menus->addMenu(QStringLiteral("Se&Lect"));
    // The position in each list is the index passed to its handler, so these orders must match the
    // index checks in selectField, chooseScale, chooseXLabels, chooseTitle and chooseGrid.
    const QStringList fields = {QStringLiteral("Velocity/Flow"), QStringLiteral("Temperature/Area")};
    for (int i = 0; i < fields.size(); ++i)
        add(select, fields[i], [this, i] { selectField(i); });
    QMenu *scale = m_menus->addMenu(QStringLiteral("&Scale"));
    const QStringList scales = {QStringLiteral("Auto"), QStringLiteral("Ymin"), QStringLiteral("Ymax")};
    for (int i = 0; i < scales.size(); ++i)
        add(scale, scales[i], [this, i] { chooseScale(i); });
    QMenu *xlabel = m_menus->addMenu(QStringLiteral("&X Label"));
    const QStringList labels = {QStringLiteral("Time"), QStringLiteral("Sequence")};
    for (int i = 0; i < labels.size(); ++i)
        add(xlabel, labels[i], [this, i] { chooseXLabels(i); });
    QMenu *title = m_menus->addMenu(QStringLiteral("&Title"));
    const QStringList titles = {QStringLiteral("X axis"),     QStringLiteral("Y axis"),
                                QStringLiteral("Graph"),      QStringLiteral("No X title"),
                                QStringLiteral("No Y title"), QStringLiteral("No Graph Title")};
    for (int i = 0; i < titles.size(); ++i)
        add(title, titles[i], [this, i] { chooseTitle(i); });
    QMenu *grid = m_menus->addMenu(QStringLiteral("&Grid"));
    const QStringList grids = {QStringLiteral("None"), QStringLiteral("Horizontal"),
                               QStringLiteral("Vertical"), QStringLiteral("Both")};
    for (int i = 0; i < grids.size(); ++i)
        add(grid, grids[i], [this, i] { chooseGrid(i); });
    // A bare action on the menu bar rather than a menu; resetPlot disables it until a file has
    // been read.
    m_zoom = m_menus->addAction(QStringLiteral("&Zoom"));
    connect(m_zoom, &QAction::triggered, this, [this] { zoomIn(); });
    connect(m_menus->addAction(QStringLiteral("&Clear")), &QAction::triggered, this,
            [this] { clearChart(); });
    connect(m_menus->addAction(QStringLiteral("&Print")), &QAction::triggered, this,
            [this] { printChart(); });

    // The first chart shown; redraw replaces and deletes it.
    m_qchart = new QChart;
    m_view = new QChartView(m_qchart, this);
    m_view->setBackgroundBrush(Qt::white);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    // Every key reaches the window's own handler first (Esc).
    m_view->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menus);
    // A file whose unit changes is plotted one unit at a time, chosen here.
    m_unitRow = new QWidget(this);
    auto *unitLayout = new QHBoxLayout(m_unitRow);
    unitLayout->setContentsMargins(6, 2, 6, 2);
    m_units = new QComboBox(m_unitRow);
    m_units->setObjectName(QStringLiteral("unitChooser"));
    m_units->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *unitLabel = new QLabel(QStringLiteral("&Unit:"), m_unitRow);
    unitLabel->setBuddy(m_units);
    unitLayout->addWidget(unitLabel);
    unitLayout->addWidget(m_units);
    unitLayout->addStretch();
    // activated is emitted only for the user's choice, so refilling the chooser in updateUnits
    // never starts a reread.
    connect(m_units, &QComboBox::activated, this, [this](int index) { chooseUnit(index); });
    // Shown by updateUnits only when the file has more than one unit for the field.
    m_unitRow->hide();
    layout->addWidget(m_unitRow);
    layout->addWidget(m_view);
    // The statistics of the file under the chart, one row per unit, wrapped
    // within the window's width rather than widening it.
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("statisticsSummary"));
    m_summary->setContentsMargins(6, 2, 6, 2);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setWordWrap(true);
    // The ignored horizontal policy lets the label be narrower than its text; fitSummary then sets
    // the height the wrapped rows need.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    layout->addWidget(m_summary);

    // On the chart, at the top-left corner under the menus.
    m_processing = new QLabel(QStringLiteral("Processing ..."), m_view);
    m_processing->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_processing->setLineWidth(2);
    m_processing->setAlignment(Qt::AlignCenter);
    m_processing->setAutoFillBackground(true);
    QFont bold = m_processing->font();
    bold.setBold(true);
    m_processing->setFont(bold);
    // The classic size, widened when this desktop's font needs more room.
    const QSize text = m_processing->sizeHint();
    // At least 89 × 21 pixels; the extra 12 and 4 pixels leave room for the raised 2-pixel frame
    // around the text.
    m_processing->setGeometry(0, 0, std::max(1335 / TwipsPerPixel, text.width() + 12),
                              std::max(315 / TwipsPerPixel, text.height() + 4));
    m_processing->hide();

    // The corner is 46, 143 pixels and the requested client area 528 × 285, both handed to
    // WindowStart for the size and the frame position.
    const QPoint corner(690 / TwipsPerPixel, 2145 / TwipsPerPixel);
    resize(WindowStart::clientSizeInside(QSize(7920 / TwipsPerPixel, 4275 / TwipsPerPixel), corner));
    move(WindowStart::framePosition(corner, size()));
    // Needs m_zoom, so it runs after the menus exist; it also marks the window as loaded.
    resetPlot();
}

// Keeps plotFileName and recordCount but puts the field back to the value column, drops units,
// labels, user Y limits and the zoom range, and starts an empty chart model.
void PlotWindow::resetPlot()
{
    m_state.timeLabels.clear();
    m_state.labelInterval = 0;
    m_state.userYMin = false;
    m_state.userYMax = false;
    m_state.dataColumnStart = PlotState::ValueColumn;
    m_state.dataColumnWidth = PlotState::ValueWidth;
    m_state.unit.clear();
    m_state.units.clear();
    m_rangeStart = m_rangeCount = 0;
    m_chart = ChartModel();
    m_zoom->setEnabled(false);
    m_loaded = true;
    redraw();
}

void PlotWindow::open()
{
    // Polling stops on each open, including when the window is already shown.
    m_link.SetLinkPolling(0);
    // A window hidden by Exit keeps its plot; only after a close has cleared m_loaded does it
    // start afresh.
    if (!m_loaded)
        resetPlot();
    // Clears only the minimized bit, so a minimized window returns at its former size.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PlotWindow::redraw()
{
    // A fresh chart each time: Qt Charts leaves traces of axes taken off a chart on the screen.
    auto *chart = new QChart;
    ChartRenderer::apply(m_chart, *chart);
    m_view->setChart(chart);
    // QChartView::setChart releases the previous chart without deleting it, so it is deleted here,
    // after the view already holds the new one.
    delete std::exchange(m_qchart, chart);
}

void PlotWindow::showProcessing(bool shown)
{
    m_processing->setVisible(shown);
    if (shown) {
        // Raised above the chart's viewport, which would otherwise cover it.
        m_processing->raise();
        // Painted at once rather than at the next event pass.
        m_processing->repaint();
        // One pass so that the notice shows before the file is read.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void PlotWindow::loadPlotFile()
{
    // A whole-file load drops any zoom range, so chooseUnit and reportSource no longer treat the
    // screen as a range.
    m_rangeStart = m_rangeCount = 0;
    // The first callback puts the format question to the user and returns true only on Yes; the
    // second shows the processing notice before the read.
    const PlotRead read = ReadPlotFile(
        m_state,
        [this] {
            return m_dialogs.messageBox(this, QStringLiteral("Inncorrect file format, proceed anyway"),
                                        Dialogs::Buttons::YesNo,
                                        Dialogs::Icon::Question) == Dialogs::Answer::Yes;
        },
        [this] { showProcessing(true); });
    applyRead(read);
    // Zoom is never disabled here; any outcome other than NotOpened enables it.
    if (read.outcome != PlotRead::NotOpened)
        m_zoom->setEnabled(true);
}

void PlotWindow::applyRead(const PlotRead &read)
{
    // A file that cannot be read ends the command without a message, and a
    // failed read leaves the chart as it was; a device or a pipe is named,
    // for it was refused rather than read.
    applyPlotRead(read, m_state, m_chart);
    // State and chart are updated first so that the chart, the summary and the chooser all see the
    // new read; the notice is hidden only after these slow steps.
    redraw();
    updateSummary();
    updateUnits();
    showProcessing(false);
    // Only a refused non-regular file or a missing unit gets a message, prefixed by the file name.
    if (read.notRegularFile || read.noSuchUnit)
        m_dialogs.messageBox(this, m_state.plotFileName + QStringLiteral(": ") + read.problem,
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void PlotWindow::updateUnits()
{
    // Blocks the chooser's signals while it is cleared, refilled and set.
    const QSignalBlocker quiet(m_units);
    m_units->clear();
    m_units->addItems(m_state.units);
    // indexOf gives -1 when the unit is not in the list, leaving no item current.
    m_units->setCurrentIndex(int(m_state.units.indexOf(m_state.unit)));
    // One unit or none hides the row.
    m_unitRow->setVisible(m_state.units.size() > 1);
}

void PlotWindow::chooseUnit(int index)
{
    // An index of -1 or beyond the list, or no file yet, does nothing.
    if (index < 0 || index >= m_state.units.size() || m_state.plotFileName.isEmpty())
        return;
    m_state.unit = m_state.units[index];
    // With a zoom range the same start and count are reread in the new unit; otherwise the whole
    // file is read again.
    if (m_rangeCount > 0)
        applyRead(ReadPlotRange(m_state, m_rangeStart, m_rangeCount, [this] { showProcessing(true); }));
    else
        loadPlotFile();
}

PlotReportSource PlotWindow::reportSource() const
{
    PlotReportSource source;
    source.file = m_state.plotFileName;
    // Only the temperature column maps to TemperatureOrArea; any other column start counts as
    // Value.
    source.field = m_state.dataColumnStart == PlotState::TemperatureColumn ? StatsField::TemperatureOrArea
                                                                           : StatsField::Value;
    // A zoomed range is one point per record from sequenceOffset + 1; with
    // records of other units left out, the range asked for.
    const bool range = m_state.recordsPerPoint == 1 && m_chart.numPoints() > 0 &&
                       (m_state.sequenceOffset > 0 || m_chart.numPoints() < m_state.recordCount);
    // With several units the chosen unit always goes in, and only a zoom sets from and to;
    // otherwise from stays 1 and to is empty, meaning the whole file.
    if (m_state.units.size() > 1) {
        source.unit = m_state.unit;
        if (m_rangeCount > 0) {
            source.from = m_rangeStart;
            // Clamped to the file: start 1900 and count 200 in a 2000-record file give records
            // 1900 to 2000, not 2099.
            source.to = std::min<qint64>(m_rangeStart + m_rangeCount - 1, m_state.recordCount);
        }
    } else if (range) {
        // For example, offset 99 and 300 points give records 100 to 399.
        source.from = m_state.sequenceOffset + 1;
        source.to = qint64(m_state.sequenceOffset) + m_chart.numPoints();
    }
    return source;
}

void PlotWindow::updateSummary()
{
    const PlotReportSource source = reportSource();
    if (source.file.isEmpty()) {
        m_summary->clear();
        fitSummary();
        return;
    }
    StatsOptions options;
    options.field = source.field;
    options.from = std::max<qint64>(1, source.from);
    options.to = source.to;
    const StatsReadResult read = StatsReader::read(source.file, options);
    // A file the statistics reader cannot read leaves the summary empty, without a message.
    if (!read.read) {
        m_summary->clear();
        fitSummary();
        return;
    }
    // One row per unit; the samples left out are counted once, on the last.
    QStringList rows;
    RecordingStatistics one = read.statistics;
    // The copy starts with no skipped samples, so only the row given them below carries a count.
    one.skipped = SkippedSamples();
    for (const UnitStatistics &unit : read.statistics.units) {
        one.units = {unit};
        // True on the last unit: with three units, when two rows are already made.
        if (rows.size() + 1 == read.statistics.units.size())
            one.skipped = read.statistics.skipped;
        rows << StatsFormat::summary(one);
    }
    // With no unit rows, the whole statistics are summarised in one text.
    m_summary->setText(rows.isEmpty() ? StatsFormat::summary(read.statistics) : rows.join(u'\n'));
    fitSummary();
}

void PlotWindow::fitSummary()
{
    // Every row stays in sight: the chart gives up the height they need at this width.
    m_summary->setMinimumHeight(m_summary->text().isEmpty() ? 0 : m_summary->heightForWidth(width()));
}

void PlotWindow::setReportCommand(ReportCommand command)
{
    m_reportCommand = std::move(command);
    // An empty function greys out Report... again.
    m_report->setEnabled(bool(m_reportCommand));
}

void PlotWindow::makeReport()
{
    if (m_reportCommand)
        m_reportCommand(this, reportSource());
}

void PlotWindow::openPlotFile()
{
    // Every file is offered: recordings carry whatever name the user gave them,
    // and the dialog reads "*.*" as every file, with or without a dot.
    const QString chosen =
        m_dialogs.openFileName(this, QStringLiteral("Open"), QStringLiteral("All Files (*.*)"));
    // Cancelling keeps the file and the plot already shown.
    if (chosen.isEmpty())
        return;
    m_state.plotFileName = chosen;
    // An empty unit makes the read plot the file's first unit.
    m_state.unit.clear();
    loadPlotFile();
}

void PlotWindow::exitPlot()
{
    m_link.SetPolling(1);
    // Hides rather than closes, so m_loaded stays true and the plot is kept for the next open.
    hide();
}

void PlotWindow::selectField(int index)
{
    // The other field has units of its own: its first is plotted.
    m_state.unit.clear();
    // Index 0 plots the value field; every other index plots the temperature field.
    if (index == 0) {
        m_state.dataColumnStart = PlotState::ValueColumn;
        m_state.dataColumnWidth = PlotState::ValueWidth;
    } else {
        m_state.dataColumnStart = PlotState::TemperatureColumn;
        m_state.dataColumnWidth = PlotState::TemperatureWidth;
    }
    // With no file open, only the column changes, for the next file opened.
    if (!m_state.plotFileName.isEmpty())
        loadPlotFile();
}

void PlotWindow::chooseScale(int index)
{
    if (index == 0) {
        m_chart.yAxisStyle = ChartModel::YAxisAuto;
    } else if (index == 1) {
        const QString answer =
            m_dialogs.inputBox(this, QStringLiteral("Enter minimum value for Y (vertical) axis"),
                               QStringLiteral("Min Y"), yLimitDefault(m_chart, YLimit::Min));
        applyYLimit(m_state, m_chart, YLimit::Min, answer);
    } else if (index == 2) {
        const QString answer =
            m_dialogs.inputBox(this, QStringLiteral("Enter maximum value for Y (vertical) axis"),
                               QStringLiteral("Max Y"), yLimitDefault(m_chart, YLimit::Max));
        applyYLimit(m_state, m_chart, YLimit::Max, answer);
    }
    redraw();
}

// Any index but 1 gives time labels.
void PlotWindow::chooseXLabels(int index)
{
    applyXLabels(m_state, m_chart, index == 1 ? XLabels::Sequence : XLabels::Time);
    redraw();
}

void PlotWindow::chooseTitle(int index)
{
    auto ask = [this](const QString &prompt, const QString &title, QString &target) {
        const QString answer = m_dialogs.inputBox(this, prompt, title, target);
        // An empty answer keeps the old title; only the "No ..." entries clear one.
        if (!answer.isEmpty())
            target = answer;
    };
    switch (index) {
    case 0:
        ask(QStringLiteral("Enter title for the X axis"), QStringLiteral("X Title"), m_chart.bottomTitle);
        break;
    case 1:
        ask(QStringLiteral("Enter title for the Y axis"), QStringLiteral("Y Title"), m_chart.leftTitle);
        break;
    case 2:
        ask(QStringLiteral("Enter Graph title"), QStringLiteral("Graph Title"), m_chart.graphTitle);
        break;
    case 3:
        m_chart.bottomTitle.clear();
        break;
    case 4:
        m_chart.leftTitle.clear();
        break;
    case 5:
        m_chart.graphTitle.clear();
        break;
    default:
        break;
    }
    redraw();
}

void PlotWindow::chooseGrid(int index)
{
    // The menu index is stored as the grid style itself, so the grid menu's order must follow
    // ChartModel's constants from GridNone to GridBoth.
    if (index >= ChartModel::GridNone && index <= ChartModel::GridBoth)
        m_chart.gridStyle = index;
    else
        m_dialogs.messageBox(this, QStringLiteral("No such setting"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
    redraw();
}

void PlotWindow::zoomIn()
{
    // Guards direct calls to this public slot before any file is read.
    if (!m_zoom->isEnabled())
        return;
    auto warn = [this](const QString &text) {
        m_dialogs.messageBox(this, text, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    };
    const QString title = zoomTitle(m_state.recordCount);
    const QString startText = m_dialogs.inputBox(this, QStringLiteral("Enter the starting record number"),
                                                 title, QStringLiteral("1"));
    // An empty answer cancels the zoom.
    if (startText.isEmpty())
        return;
    const qint64 start = recordNumber(startText);
    if (const auto problem = zoomStartProblem(start, m_state.recordCount)) {
        warn(*problem);
        return;
    }
    const QString endText = m_dialogs.inputBox(
        this, QStringLiteral("Enter the ending record number (max. to_plot records 3600)"), title, QString());
    if (endText.isEmpty())
        return;
    const qint64 end = recordNumber(endText);
    // The typed texts are passed along with the numbers they gave.
    if (const auto problem = zoomEndProblem(start, end, m_state.recordCount, startText, endText)) {
        warn(*problem);
        return;
    }
    // Stored before the read so that chooseUnit and reportSource reuse the range: start 100 and
    // end 399 give a count of 300.
    m_rangeStart = start;
    m_rangeCount = end - start + 1;
    applyRead(ReadPlotRange(m_state, start, end - start + 1, [this] { showProcessing(true); }));
}

void PlotWindow::clearChart()
{
    // Only the plotted data go; the file, field, unit and zoom range stay in place.
    m_chart.resetData();
    redraw();
}

void PlotWindow::printChart()
{
    m_link.SetPolling(0);
    // An empty view still prints at a fixed fallback size.
    const QSize size = m_view->size().isEmpty() ? QSize(528, 241) : m_view->size();
    // A scale of 600 / 96 = 6.25 image pixels for each pixel of the view.
    m_printer.printImage(ChartRenderer::image(m_chart, size, PrintDpi / 96.0));
    m_printer.endDoc();
    // Polling is turned back on after printing, even though open had stopped it.
    m_link.SetPolling(1);
}

void PlotWindow::closeEvent(QCloseEvent *event)
{
    // Closing unloads the window: shown again, it starts afresh.
    m_link.SetPolling(1);
    // Exit only hides, so only a close makes the next open reset the plot.
    m_loaded = false;
    event->accept();
}

void PlotWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Without a parent, Esc is swallowed and nothing is activated.
        if (QWidget *main = parentWidget()) {
            main->window()->activateWindow();
            main->window()->setFocus();
        }
        // Returning without the base handler keeps Esc from reaching it.
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlotWindow::resizeEvent(QResizeEvent *event)
{
    fitSummary();
    // The caption is set again on each resize, unless the window is minimized.
    if (!isMinimized())
        setWindowTitle(QString::fromLatin1(Caption));
    QWidget::resizeEvent(event);
}

void PlotWindow::changeEvent(QEvent *event)
{
    // The chart redraws whenever the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        redraw();
    QWidget::changeEvent(event);
}

} // namespace quorvane
