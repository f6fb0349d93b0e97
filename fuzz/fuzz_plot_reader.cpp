// The plot reader, as the plot window and quorvane-cli plot use it: a file is
// loaded whole (direct or folded into maxima and minima), then the Zoom command
// checks a typed record range and plots it. The file is written once per input
// to one path kept for the whole run.
// Input: [flags][repeat][start: 2 bytes][end: 2 bytes][body]. The file is the
// body written `repeat` * 16 times (once for 0; at most 512 KiB), so that short inputs reach the
// folded plot of 3600 records and more. Flag bit 0 plots the temperature field
// instead of the value, bit 1 is the answer to "plot anyway?" for a first line
// that is not a record. Start and end are the typed Zoom answers (signed).
// Checks besides the sanitizers: the record count is the file's lines less a
// heading, every point is the field of its line (or the maximum and minimum of
// its lines when folded), every value is a finite number, and the range plots
// exactly the lines asked for.

#include "fuzz/FuzzInput.h"
#include "plot/PlotCommands.h"
#include "plot/PlotFileReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace quorvane;
using namespace quorvane::fuzz;

namespace {

// The file's lines as the reader is meant to see them: each ends at LF, at
// CR LF or at a CR alone, a last line without a line end counted. Found byte
// by byte here, apart from the reader's own search.
class ExpectedLines {
public:
    explicit ExpectedLines(QByteArrayView file) : m_file(file)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < file.size(); ++i) {
            if (file[i] != '\n' && file[i] != '\r')
                continue;
            m_lines.push_back({start, i});
            if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (start < file.size())
            m_lines.push_back({start, file.size()});
    }

    qint64 size() const { return qint64(m_lines.size()); }

    // Line `index`, counted from 0.
    QByteArrayView operator[](qint64 index) const
    {
        check(index >= 0 && index < size());
        const auto [from, to] = m_lines[size_t(index)];
        return m_file.sliced(from, to - from);
    }

private:
    QByteArrayView m_file;
    std::vector<std::pair<qsizetype, qsizetype>> m_lines;
};

void checkFinite(const ChartModel &chart)
{
    for (int set = 1; set <= chart.numSets(); ++set)
        for (double v : chart.values(set))
            check(std::isfinite(v));
    check(std::isfinite(chart.highest()) && std::isfinite(chart.lowest()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    const uint8_t flags = data[0];
    const QByteArrayView body(reinterpret_cast<const char *>(data + 6), qsizetype(size - 6));
    // Enough copies for a fold, not more: the file is written and read for every input.
    constexpr qsizetype LargestFile = 512 * 1024;
    const int times =
        data[1] == 0
            ? 1
            : int(std::min<qsizetype>(data[1] * 16, LargestFile / std::max<qsizetype>(body.size(), 1)));
    const qint64 startAnswer = int16_t(uint16_t(data[2] | data[3] << 8));
    const qint64 endAnswer = int16_t(uint16_t(data[4] | data[5] << 8));
    writeInput(body, times);

    PlotState state;
    state.plotFileName = inputPath();
    if (flags & 1) {
        state.dataColumnStart = PlotState::TemperatureColumn;
        state.dataColumnWidth = PlotState::TemperatureWidth;
    }
    ChartModel chart;
    const bool proceed = (flags & 2) != 0;
    const PlotRead load = ReadPlotFile(state, [proceed] { return proceed; });
    applyPlotRead(load, state, chart);
    if (load.outcome != PlotRead::Loaded)
        return 0;

    // The whole file's lines, worked out on their own. A body without a last
    // line end runs into the next copy.
    const MappedInput whole;
    check(whole.bytes().size() == body.size() * times);
    ExpectedLines lines(whole.bytes());
    const bool heading = load.headingLine;
    const qint64 records = lines.size() - (heading ? 1 : 0);
    check(load.lines == lines.size() && state.recordCount == records && records > 0);
    // Each byte once, or twice when the first record's width guessed another fold.
    check(load.bytesRead >= whole.bytes().size() && load.bytesRead <= 2 * whole.bytes().size());
    const auto field = [&](qint64 record) {
        return fieldValue(lines[record - 1 + (heading ? 1 : 0)], state.dataColumnStart,
                          state.dataColumnWidth);
    };
    // A file of several units plots the records of its first: the points are
    // checked against every record only when there is one.
    if (load.units.size() > 1) {
        check(state.unit == load.units.first() && chart.numPoints() <= records);
    } else if (records < ChartModel::MaxPoints) {
        check(state.recordsPerPoint == 1 && chart.numSets() == 1 && chart.numPoints() == records);
        for (qint64 p = 1; p <= records; ++p)
            check(chart.value(1, int(p)) == field(p));
    } else {
        const qint64 c = state.recordsPerPoint;
        check(chart.numSets() == 2 && chart.numPoints() <= 1800 && chart.numPoints() * c >= records &&
              (chart.numPoints() - 1) * c < records);
        for (qint64 p = 1; p <= chart.numPoints(); ++p) {
            double high = field((p - 1) * c + 1), low = high;
            for (qint64 r = (p - 1) * c + 2; r <= std::min(p * c, records); ++r) {
                high = std::max(high, field(r));
                low = std::min(low, field(r));
            }
            check(chart.value(1, int(p)) == high && chart.value(2, int(p)) == low);
        }
    }
    check(state.timeLabels.size() <= PlotState::MaxTimeLabels);
    checkFinite(chart);
    applyXLabels(state, chart, XLabels::Sequence);

    // Zoom, with the window's checks of the typed range.
    const QString startText = QString::number(startAnswer);
    const QString endText = QString::number(endAnswer);
    const qint64 start = recordNumber(startText);
    const qint64 end = recordNumber(endText);
    check(start == startAnswer && end == endAnswer);
    if (zoomStartProblem(start, state.recordCount) ||
        zoomEndProblem(start, end, state.recordCount, startText, endText))
        return 0;
    const qint64 count = end - start + 1;
    check(count >= 2 && count <= ChartModel::MaxPoints);
    const PlotRead range = ReadPlotRange(state, start, count);
    applyPlotRead(range, state, chart);
    if (range.noSuchUnit || range.units.size() > 1)
        return 0;
    check(range.outcome == PlotRead::Loaded);
    const qint64 first = std::max<qint64>(start, 1); // line numbers, heading included
    check(range.lines == std::min<qint64>(count, lines.size() - first + 1));
    check(chart.numSets() == 1 && chart.numPoints() == count);
    for (qint64 p = 1; p <= range.lines; ++p)
        check(chart.value(1, int(p)) ==
              fieldValue(lines[first - 1 + p - 1], state.dataColumnStart, state.dataColumnWidth));
    checkFinite(chart);
    applyXLabels(state, chart, XLabels::Sequence);
    return 0;
}
