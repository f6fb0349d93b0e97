#pragma once
// Reads a recording or datalogger file for the plot and returns what it read
// as a value: the whole file (a direct plot of up to 3599 records, or maxima
// and minima folded into at most 1800 points) or a range of up to 3600 lines.
// Lines come through FileLines, each byte of a whole file read once: the
// record count that decides the fold is first taken from the file's size (a
// recording's lines are all one width), and checked against the lines counted
// on the way; only when the two give another fold is the file read again.
// A range stops at its last line. applyPlotRead() puts a result into the
// window's state and chart; neither a widget nor a message box is touched
// here: the caller answers the format question through `proceedAnyway` and
// shows whatever it likes meanwhile.

#include "plot/ChartModel.h"
#include "plot/PlotState.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

// 1 when positions 11, 19 and 30 of the line all hold ",", else 0.
int CheckRecordFormat(QByteArrayView line);

// The number at the start of the `width` characters from 1-based position
// `start`: blanks anywhere in them are skipped, reading stops at the first
// character that cannot continue a decimal number, no number gives 0.
double fieldValue(QByteArrayView line, int start, int width);
// The same reading applied to a whole typed answer.
double answerValue(const QString &answer);

// Positions 1-10 of the line, padded with blanks to 12 characters.
QString timeLabel(QByteArrayView line);

// Whether point p carries an X label and a tick when they stand every k points.
bool isLabelledPoint(qint64 p, int k);

// The whole number nearest to the value, halves to the even neighbour.
qint64 nearestWhole(double value);

// What one read of a plot file found.
struct PlotRead {
    enum Outcome {
        Loaded,
        NotOpened, // nothing read; the reason is in `problem`
        Failed,    // stopped; nothing plotted, the reason is in `problem`
        Declined,  // the first line lacks the record layout and the caller said no
    };
    // The longest line taken: no record file has one longer.
    static constexpr qint64 LongestLine = qint64(1) << 20;

    Outcome outcome = NotOpened;
    QString problem;             // why it did not load, for the tool's message
    bool notRegularFile = false; // not opened: a device, a FIFO or a socket
    qint64 lines = 0;            // lines of the file, or of the range read
    qint64 estimatedRecords = 0; // the count a first line's length suggests
    bool headingLine = false;
    std::optional<qint32> recordCount; // records of the whole file (a heading not counted)
    std::optional<QString> leftTitle;  // the Y title the file gives
    bool newPlot = false;              // a new whole-file plot: the user's Y limits go

    // The points, when `plotted`.
    bool plotted = false;
    int recordsPerPoint = 1;   // c: records folded into each point, 1 in a direct plot
    int labelInterval = 1;     // k
    qint32 sequenceOffset = 0; // lines before the first plotted one
    std::vector<double> high;  // the value of each point, or its records' maximum
    std::vector<double> low;   // a folded plot's minima, empty in a direct plot
    QStringList timeLabels;    // each 12 characters, at points 1, 1 + k, ...

    qint64 bytesRead = 0; // bytes taken from the file, for the read-once figure
};

// Reads the whole of state.plotFileName, plotting the field
// state.dataColumnStart/Width. `proceedAnyway` is asked when the first line
// lacks the record layout; `opened` runs once the file is open (the window
// shows its notice there).
PlotRead ReadPlotFile(const PlotState &state, const std::function<bool()> &proceedAnyway,
                      const std::function<void()> &opened = {});

// Lines start .. start + count - 1 of state.plotFileName (line 1 is the file's
// first line, heading or not), one point per line, count at most 3600. No line
// after the last one asked for is read.
PlotRead ReadPlotRange(const PlotState &state, qint64 start, qint64 count,
                       const std::function<void()> &opened = {});

// What a range needs to be checked before it is read, without reading the
// file: its format (`proceedAnyway` asked as above), its Y title and its
// record count, taken from the size when the first and the last record have
// the one width every record then has, else counted.
PlotRead ReadPlotHeading(const PlotState &state, const std::function<bool()> &proceedAnyway);

// Puts what was read into the window's state and chart: the count, the title,
// the user's limits dropped for a new plot, the points and their labels.
void applyPlotRead(const PlotRead &read, PlotState &state, ChartModel &chart);

} // namespace quorvane
