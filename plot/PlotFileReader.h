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

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

// 1 when positions 11, 19 and 30 of the line all hold ",", else 0.
int CheckRecordFormat(QByteArrayView line);

// The recorded value of the `width` characters from 1-based position `start`
// (recordedValue(), the one reading every reader of a recording shares); no
// number gives 0.
double fieldValue(QByteArrayView line, int start, int width);
// A typed answer's number: blanks anywhere skipped, then the numeric value of
// the text, exponents and numbers beyond a recorded value's digits included.
double answerValue(const QString &answer);

// Which unit a plot shows. A file whose unit changes (m/s, ft/min, CMM ...)
// is plotted one unit at a time: on one axis a CMM value would flatten the
// others. A line's unit for the value field is its unit field, for the
// temperature field "C" or "F" (position 50), or "m2" or "ft2" for a line
// in CMM or CFM: the names the statistics give their rows. A line without a
// unit of its own (held, without the record layout, before the first frame)
// goes with the unit before it, at the start with the file's first unit.
class UnitFilter {
public:
    // `wanted` empty: the first unit the lines bring.
    UnitFilter(const QString &wanted, int column);

    // The line's unit for the field; empty when it has none of its own.
    static QString unitOf(QByteArrayView line, int column);
    // The Y title of a unit for the field: the unit field as a record holds
    // it, "degree C", "degree F", "m2" or "ft2".
    static QString titleOf(const QString &unit, int column);

    // The unit of the lines with none of their own before the first that has one.
    void startWith(const QString &unit);
    // Whether the line is one of the wanted unit's; every unit is noted.
    bool take(QByteArrayView line);
    // A line before those looked at: only the unit it brings is kept, for the
    // lines after it without one.
    void pass(QByteArrayView line);

    // Every unit the lines brought, in the order they came.
    const QStringList &units() const { return m_units; }
    // The unit taken: the wanted one, or the first; empty while none is known.
    const QString &unit() const { return m_wanted; }
    // Whether the wanted unit was among the lines' (or no line had a unit and none was wanted).
    bool found() const { return m_wanted.isEmpty() || m_units.contains(m_wanted); }
    // Whether a line so far brought a unit (or startWith() gave one).
    bool hasUnit() const { return !m_current.isEmpty(); }
    // After take(): the place in units() of the unit the line goes with; -1 while none is known.
    int currentIndex() const { return m_currentIndex; }

private:
    void settle();
    // Whether the line brings a unit (`name`) other in its bytes than the line before's.
    bool newUnit(QByteArrayView line, QString &name);

    QString m_wanted;
    int m_column;
    QString m_current;
    QStringList m_units;
    bool m_taking = true;
    bool m_noted = false; // m_current is among m_units
    int m_currentIndex = -1;
    bool m_keyed = false;
    std::array<char, 10> m_lastKey{}; // the bytes the last line's unit came from
};

// Positions 1-10 of the line, padded with blanks to 12 characters.
QString timeLabel(QByteArrayView line);

// Whether point p carries an X label and a tick when they stand every k points.
bool isLabelledPoint(qint64 p, int k);

// The whole number nearest to the value, halves to the even neighbour.
qint64 nearestWhole(double value);

// k for a chart of `points` points: about five labels whatever its length.
int labelIntervalFor(qint64 points);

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
    bool noSuchUnit = false;     // failed: no record of the unit asked for
    qint64 lines = 0;            // lines of the file, or of the range read
    qint64 estimatedRecords = 0; // the count a first line's length suggests
    bool headingLine = false;
    std::optional<qint32> recordCount; // records of the whole file (a heading not counted)
    std::optional<QString> leftTitle;  // the Y title the file gives
    QStringList units;                 // every unit of the file for the field, in order
    QString unit;                      // the unit plotted, empty when the lines have none
    bool newPlot = false;              // a new whole-file plot: the user's Y limits go

    // The points, when `plotted`.
    bool plotted = false;
    int recordsPerPoint = 1;   // c: records folded into each point, 1 in a direct plot
    int labelInterval = 1;     // k
    qint32 sequenceOffset = 0; // lines before the first plotted one
    std::vector<double> high;  // the value of each point, or its records' maximum
    std::vector<double> low;   // a folded plot's minima, empty in a direct plot
    QStringList timeLabels;    // each 12 characters, at points 1, 1 + k, ...
    // With the records of other units left out, the record number at each
    // label: of the first point's first record, then of each point's last.
    QList<qint64> labelRecords;

    qint64 bytesRead = 0; // bytes taken from the file, for the read-once figure
};

// Reads the whole of state.plotFileName, plotting the field
// state.dataColumnStart/Width of the records of state.unit (the first unit
// when empty; Failed, saying which units there are, when the file has none of
// it). `proceedAnyway` is asked when the first line
// lacks the record layout; `opened` runs once the file is open (the window
// shows its notice there).
PlotRead ReadPlotFile(const PlotState &state, const std::function<bool()> &proceedAnyway,
                      const std::function<void()> &opened = {});

// Lines start .. start + count - 1 of state.plotFileName (line 1 is the file's
// first line, heading or not), one point per line of state.unit (all of them
// when the file has one unit), count at most 3600. No line after the last one
// asked for is read.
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
