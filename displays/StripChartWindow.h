#pragma once
// The graphic display window: a strip chart of the live value, one pixel column
// per sample tick from left to right, wrapping to the left edge behind a small
// erased gap. The owner shows it, calls plotSample() at each sample (and
// restartAtNewSampleTime() when the sample time changes) and deletes it when it
// is closed; closing clears the globals' GraphScaleSet.
// The widgets and commands are the window's own; they carry their control names
// as object names for whoever must look at one: "menuBar" with "Pgraphics" and
// the menu "SetScale" ("Ymin", "Ymax"), and the drawing area "ChartArea".

#include "displays/DisplayWindow.h"
#include "displays/StripChartGeometry.h"
#include "displays/StripChartImage.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "readout/Globals.h"
#include "readout/ReadoutBoxes.h"

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace quorvane {

class StripChartWindow : public DisplayWindow {
    Q_OBJECT
public:
    // The drawing area the window opens with (below its menu bar).
    static QSize designChartSize();

    // `barMode` tells at each sample whether the main window's graphic mode is BAR.
    StripChartWindow(const ReadoutBoxes &boxes, Globals &globals, Dialogs &dialogs, Printer &printer,
                     std::function<bool()> barMode, QWidget *mainWindow);

    void placeAndReset();
    // Lays the chart out afresh for the current size and Y axis: an empty chart.
    void relayout();
    // One sample: plots the value box as the next column (a new range first
    // starts the chart again on its default axis).
    void plotSample();
    // A new sample time: the chart starts again keeping its Y axis, the value
    // box being its first sample.
    void restartAtNewSampleTime();
    void askYMax();
    void askYMin();
    void printChart();
    void cycleGridColor();

    // What the chart stands on, for whoever needs to check it.
    double graphYMin() const { return m_yMin; }
    float graphYMax() const { return m_yMax; }
    int gridColor() const { return m_gridColor; }
    const PlotBox &plot() const { return m_box; }
    const ChartCursor &cursor() const { return m_cursor; }
    const QString &layoutRange() const { return m_layoutRange; }
    // The drawing (in the pixels of the drawing area, at the screen's pixel ratio).
    const QImage &chartImage() const { return m_chart.image(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString box(ReadoutBoxes::Box index) const { return m_boxes.text(index); }
    bool noCom() const;
    void restart(bool keepScale);
    void drawSample(bool restartKeepingScale);

    const ReadoutBoxes &m_boxes;
    Globals &m_globals;
    Dialogs &m_dialogs;
    Printer &m_printer;
    std::function<bool()> m_barMode;
    QWidget *m_area = nullptr;
    QMenuBar *menuBar = nullptr;
    QAction *Pgraphics = nullptr;
    QMenu *SetScale = nullptr;
    QAction *Ymin = nullptr;
    QAction *Ymax = nullptr;

    double m_yMin = 0;
    float m_yMax = 1;
    int m_gridColor = 7;
    PlotBox m_box;
    ChartCursor m_cursor;
    QString m_layoutRange;
    StripChartImage m_chart;
};

} // namespace quorvane
