#include "cli/PlotCommand.h"

#include "common/NumberText.h"
#include "plot/PlotCommands.h"
#include "plot/PlotFileReader.h"
#include "plot/ui/ChartRenderer.h"

#include <QApplication>
#include <QSaveFile>

namespace quorvane {

namespace {

enum Status { Done = 0, BadArguments = 1, FileFailed = 3, NotARecordFile = 4 };

void say(QIODevice &errors, const QString &text)
{
    errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// One row per point in point order: point,label,max,min.
QByteArray pointsCsv(const ChartModel &chart)
{
    QByteArray csv = "point,label,max,min\r\n";
    csv.reserve(csv.size() + qsizetype(chart.numPoints()) * 40);
    const int lowSet = chart.numSets() == 2 ? 2 : 1;
    for (int p = 1; p <= chart.numPoints(); ++p) {
        QString label = chart.label(p);
        while (label.endsWith(u' '))
            label.chop(1);
        // Quoted only when a label holds a character that needs it.
        if (label.contains(u',') || label.contains(u'"') || label.contains(u'\n') || label.contains(u'\r'))
            label = u'"' + QString(label).replace(u'"', QStringLiteral("\"\"")) + u'"';
        csv += QByteArray::number(p) + ',' + label.toLatin1() + ',' +
               generalNumber(chart.value(1, p)).toLatin1() + ',' +
               generalNumber(chart.value(lowSet, p)).toLatin1() + "\r\n";
    }
    return csv;
}

} // namespace

int PlotCommand::run(const PlotOptions &options, QIODevice &errors)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        say(errors, QStringLiteral("plot needs the program's graphics set up (QApplication)"));
        return FileFailed;
    }
    PlotState state;
    ChartModel chart;
    state.plotFileName = options.file;
    if (options.temperature) {
        state.dataColumnStart = PlotState::TemperatureColumn;
        state.dataColumnWidth = PlotState::TemperatureWidth;
    }
    const PlotLoadResult loaded = LoadPlotFile(state, chart, [&] { return options.force; });
    switch (loaded.outcome) {
    case PlotLoadResult::Loaded:
        break;
    case PlotLoadResult::Declined:
        say(errors, QStringLiteral("%1: the first line is not a recording line (a comma at characters 11, "
                                   "19 and 30); --force plots it anyway")
                        .arg(options.file));
        return NotARecordFile;
    case PlotLoadResult::NotOpened:
    case PlotLoadResult::Failed:
        say(errors, QStringLiteral("cannot plot %1: %2").arg(options.file, loaded.problem));
        return FileFailed;
    }

    if (options.from || options.to) {
        const qint64 start = options.from.value_or(1);
        const qint64 end = options.to.value_or(state.recordCount);
        const QString startText = options.from ? options.fromText : QStringLiteral("1");
        const QString endText = options.to ? options.toText : QString::number(state.recordCount);
        std::optional<QString> problem = zoomStartProblem(start, state.recordCount);
        if (!problem)
            problem = zoomEndProblem(start, end, state.recordCount, startText, endText);
        if (problem) {
            say(errors, QStringLiteral("plot: --from %1 --to %2: %3 (%4 has %5 records)")
                            .arg(startText, endText, *problem, options.file)
                            .arg(state.recordCount));
            return BadArguments;
        }
        const PlotLoadResult range = LoadPlotRange(state, chart, start, end - start + 1);
        if (range.outcome != PlotLoadResult::Loaded) {
            say(errors, QStringLiteral("cannot plot %1: %2").arg(options.file, range.problem));
            return FileFailed;
        }
    }
    if (options.sequenceLabels)
        applyXLabels(state, chart, XLabels::Sequence);
    if (options.title)
        chart.graphTitle = *options.title;
    if (options.xTitle)
        chart.bottomTitle = *options.xTitle;
    if (options.yTitle)
        chart.leftTitle = *options.yTitle;
    if (options.yMin)
        applyYLimit(state, chart, YLimit::Min, *options.yMin);
    if (options.yMax)
        applyYLimit(state, chart, YLimit::Max, *options.yMax);
    if (options.grid >= 0)
        chart.gridStyle = options.grid;

    QString problem;
    if (!ChartRenderer::save(chart, options.output, options.size, &problem)) {
        say(errors, QStringLiteral("cannot write %1: %2").arg(options.output, problem));
        return FileFailed;
    }
    if (!options.pointsCsv.isEmpty()) {
        const QByteArray csv = pointsCsv(chart);
        QSaveFile out(options.pointsCsv);
        if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size() || !out.commit()) {
            say(errors, QStringLiteral("cannot write %1: %2").arg(options.pointsCsv, out.errorString()));
            return FileFailed;
        }
    }
    return Done;
}

} // namespace quorvane
