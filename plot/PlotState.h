#pragma once
// What the plot window remembers about the file it plots: the file, the field
// plotted, the record count and how records map onto points and X labels.
// What the reader returns is applied to it; the window keeps one.

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane {

struct PlotState {
    // Character positions (1-based) and widths of the two fields that can be plotted.
    static constexpr int ValueColumn = 31;
    static constexpr int ValueWidth = 10;
    static constexpr int TemperatureColumn = 42;
    static constexpr int TemperatureWidth = 9;
    // X labels a load collects at most.
    static constexpr int MaxTimeLabels = 10;

    QString plotFileName;
    int dataColumnStart = ValueColumn;
    int dataColumnWidth = ValueWidth;
    qint32 recordCount = 0;     // records of the whole file (a heading line not counted)
    int recordsPerPoint = 1;    // 1 in a direct plot, c in a folded one
    int labelInterval = 0;      // k
    QStringList timeLabels;     // each 12 characters, at points 1, 1 + k, ...
    qint32 sequenceOffset = 0;  // records before the first plotted one
    QString unit;               // the unit plotted; empty before a read: the file's first
    QStringList units;          // every unit of the file for the field
    QList<qint64> labelRecords; // record numbers at the labels when other units are left out
    bool userYMin = false;
    bool userYMax = false;
};

} // namespace quorvane
