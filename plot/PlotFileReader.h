#pragma once
// Reads a recording or datalogger file into the chart model: the whole file
// (a direct plot of up to 3599 records, or maxima and minima folded into at
// most 1800 points) or a range of up to 3600 lines. The file is streamed
// through one buffer: a first pass counts its lines, the second plots
// them, and no line is copied or allocated on the way.
// The window and the command-line tool share these functions; neither a
// widget nor a message box is touched here: the caller answers the format
// question through `proceedAnyway` and shows whatever it likes meanwhile.

#include "plot/ChartModel.h"
#include "plot/PlotState.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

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

struct PlotLoadResult {
    enum Outcome {
        Loaded,
        NotOpened, // nothing changed; the reason is in `problem`
        Failed,    // stopped part-way; the chart keeps what was written
        Declined,  // the first line lacks the record layout and the caller said no
    };
    Outcome outcome = NotOpened;
    QString problem;             // why it did not load, for the tool's message
    qint64 lines = 0;            // lines of the file
    qint64 estimatedRecords = 0; // the count a first line's length suggests
    bool headingLine = false;
};

// Reads state.plotFileName with the field state.dataColumnStart/Width into the
// chart. `proceedAnyway` is asked when the first line lacks the record layout;
// `opened` runs once the file is open (the window shows its notice there).
PlotLoadResult LoadPlotFile(PlotState &state, ChartModel &chart, const std::function<bool()> &proceedAnyway,
                            const std::function<void()> &opened = {});

// Plots lines start .. start + count - 1 of state.plotFileName (line 1 is the
// file's first line, heading or not), one point per line, count at most 3600.
PlotLoadResult LoadPlotRange(PlotState &state, ChartModel &chart, qint64 start, qint64 count,
                             const std::function<void()> &opened = {});

} // namespace quorvane
