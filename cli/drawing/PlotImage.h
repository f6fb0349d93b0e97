#pragma once
// quorvane-cli plot's work: the file read with the plot window's reader and
// rules, drawn with its renderer into an image (and the chart's points into a
// CSV when asked). Needs a QApplication: the chart is drawn with widget classes.

#include "cli/CliCommand.h"

#include <QIODevice>
#include <QSize>
#include <QString>

#include <optional>

namespace quorvane {

struct PlotOptions {
    QString file;
    QString output;             // .png, .svg or .pdf
    bool temperature = false;   // plot the temperature or area field instead of the value
    QString unit;               // the unit whose records are plotted; empty: the file's first
    std::optional<qint64> from; // a record range, as the window's Zoom takes it
    std::optional<qint64> to;
    QString fromText, toText;    // as typed, for the range messages
    bool sequenceLabels = false; // record numbers under the X axis instead of times
    std::optional<QString> title, xTitle, yTitle;
    std::optional<QString> yMin, yMax; // as typed, read as the window reads its answers
    int grid = -1;                     // 0-3, or -1 for the chart's default
    QSize size{1000, 500};
    QString pointsCsv;  // also write the chart's points here
    bool force = false; // plot a file whose first line is not a record
};

class PlotImage {
public:
    // Done, BadArguments (also a range the file does not have), FileFailed, or
    // InputRejected when the first line is not a record and --force was not given.
    static int write(const PlotOptions &options, QIODevice &errors);
};

// The options, or nothing with `problem` saying what is wrong with them.
std::optional<PlotOptions> plotOptions(const QCommandLineParser &parser, QString &problem);

// The plot command's run on its parsed command line.
int runPlot(const QCommandLineParser &parser, CliStreams &streams);

} // namespace quorvane
