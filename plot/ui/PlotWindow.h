#pragma once
// The window that plots a recording or datalogger file: File (Open, Exit),
// the plotted field, the Y scale, the X labels, the titles, the grid, a
// record range (Zoom), Clear and Print. open() is the main window's command:
// it stops the live loop's polling and shows the window; Exit, closing the
// window and Print start polling again. Esc hands the keyboard to the parent
// (the main window) and leaves polling stopped. The handlers are public so
// that a test can run each command as a menu click would.

#include "plot/ChartModel.h"
#include "plot/PlotReportSource.h"
#include "plot/PlotState.h"

#include <QWidget>

#include <functional>

class QAction;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QMenuBar;

namespace quorvane {

class Dialogs;
class LinkControl;
class Printer;
struct PlotRead;

class PlotWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *Caption = "Quorvane  --  Plot Data ";

    // `parent` is the main window: the plot window stays a window of its own
    // above it, and Esc gives it the focus.
    PlotWindow(LinkControl &link, Dialogs &dialogs, Printer &printer, QWidget *parent = nullptr);

    const PlotState &state() const { return m_state; }
    const ChartModel &chart() const { return m_chart; }
    QAction *zoomAction() const { return m_zoom; }
    QMenuBar *menuBar() const { return m_menus; }
    QChartView *chartView() const { return m_view; }
    // The unit chooser, shown when the file has more than one unit.
    QComboBox *unitChooser() const { return m_units; }

    // What File, Report... runs for the file or the range on the screen, with
    // the plot window as the parent of its dialogs. The report is handed in by
    // the main window (the report library draws with the plot's chart, not the
    // window); until then the command is greyed out.
    using ReportCommand = std::function<void(QWidget *parent, const PlotReportSource &source)>;
    void setReportCommand(ReportCommand command);

public slots:
    // File, "&Plot Data from File" of the main window.
    void open();

    void openPlotFile();
    void exitPlot();
    void selectField(int index);
    void chooseScale(int index);
    void chooseXLabels(int index);
    void chooseTitle(int index);
    void chooseGrid(int index);
    void zoomIn();
    void clearChart();
    void printChart();
    // File, Report...: the report of the file or the range on the screen.
    void makeReport();
    // The unit chooser: the records of another unit plotted, the range kept.
    void chooseUnit(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void resetPlot();
    void loadPlotFile();
    void applyRead(const PlotRead &read);
    void redraw();
    void updateSummary();
    void updateUnits();
    void fitSummary();
    PlotReportSource reportSource() const;
    void showProcessing(bool shown);

    LinkControl &m_link;
    Dialogs &m_dialogs;
    QLabel *m_summary = nullptr;
    Printer &m_printer;
    PlotState m_state;
    ChartModel m_chart;
    bool m_loaded = false;
    // The record range on the screen after Zoom: its first line and its count.
    qint64 m_rangeStart = 0;
    qint64 m_rangeCount = 0;

    QMenuBar *m_menus = nullptr;
    QAction *m_zoom = nullptr;
    QAction *m_report = nullptr;
    ReportCommand m_reportCommand;
    QChartView *m_view = nullptr;
    QChart *m_qchart = nullptr;
    QLabel *m_processing = nullptr;
    QWidget *m_unitRow = nullptr;
    QComboBox *m_units = nullptr;
};

} // namespace quorvane
