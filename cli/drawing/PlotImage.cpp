/*
 * Runs the plot command. plotOptions turns the command line into PlotOptions, and PlotImage::write
 * reads the recording with the plot readers, applies the options to a ChartModel and writes the
 * rendered image, plus a CSV of the chart's points when asked. Before anything is read, write
 * refuses an output that is the input and a points file that is the image. With --from or --to it
 * reads only the heading, checks the range against the record count and then reads that range.
 * Both outputs are fully written beside their targets before either is committed.
 */
#include "cli/drawing/PlotImage.h"

#include "chart/ChartRenderer.h"
#include "cli/OptionValues.h"
#include "common/NumberText.h"
#include "common/OutputFile.h"
#include "plot/PlotCommands.h"
#include "plot/PlotFileReader.h"

#include <QApplication>
#include <QRegularExpression>

namespace quorvane {

namespace {

// The command's name, passed to badArguments.
const QString Name = QStringLiteral("plot");

// Writes one line prefixed with "quorvane-cli: " to the error device, in the local 8-bit encoding.
void say(QIODevice &errors, const QString &text)
{
    errors.write((QStringLiteral("quorvane-cli: ") + text + u'\n').toLocal8Bit());
}

// One row per point in point order: point,label,max,min.
QByteArray pointsCsv(const ChartModel &chart)
{
    // CRLF line ends throughout; the reserve allows about 40 bytes a row.
    QByteArray csv = "point,label,max,min\r\n";
    csv.reserve(csv.size() + qsizetype(chart.numPoints()) * 40);
    // With two sets the min column comes from set 2; otherwise both columns come from set 1, so
    // max and min are equal.
    const int lowSet = chart.numSets() == 2 ? 2 : 1;
    // Points are numbered from 1, as the chart's label and value take them.
    for (int p = 1; p <= chart.numPoints(); ++p) {
        QString label = chart.label(p);
        // Trailing spaces are dropped before the label is tested for quoting.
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

int PlotImage::write(const PlotOptions &options, QIODevice &errors)
{
    // qobject_cast tells a QApplication from a plain QCoreApplication; without one the function
    // returns FileFailed before touching any file.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        say(errors, QStringLiteral("plot needs the program's graphics set up (QApplication)"));
        return FileFailed;
    }
    // Checked before anything is read or written: an output that is the input
    // would replace the recording with a picture or a table.
    const QString file = OutputFile::shown(options.file);
    // Both the image and the points path are checked against the input; an empty points path means
    // no CSV and is skipped.
    for (const QString &output : {options.output, options.pointsCsv}) {
        if (!output.isEmpty() && OutputFile::sameFile(output, options.file)) {
            say(errors, QStringLiteral("%1 is the file to plot, %2; give another file to write")
                            .arg(OutputFile::shown(output), file));
            return BadArguments;
        }
    }
    // The names are compared first, then the files they resolve to, so two names for one file are
    // caught as well.
    if (!options.pointsCsv.isEmpty() &&
        (options.pointsCsv == options.output || OutputFile::sameFile(options.pointsCsv, options.output))) {
        say(errors, QStringLiteral("--points and the image must be different files"));
        return BadArguments;
    }

    PlotState state;
    ChartModel chart;
    state.plotFileName = options.file;
    state.unit = options.unit;
    // --field temperature moves the columns read to the temperature field's start and width.
    if (options.temperature) {
        state.dataColumnStart = PlotState::TemperatureColumn;
        state.dataColumnWidth = PlotState::TemperatureWidth;
    }
    // A range needs the count and the title only, not every line of the file.
    const auto force = [&] { return options.force; };
    // With a range only the heading is read here; the records come from ReadPlotRange once the
    // range is checked.
    const PlotRead loaded =
        options.from || options.to ? ReadPlotHeading(state, force) : ReadPlotFile(state, force);
    applyPlotRead(loaded, state, chart);
    switch (loaded.outcome) {
    case PlotRead::Loaded:
        break;
    case PlotRead::Declined:
        say(errors, QStringLiteral("%1: the first line is not a recording line (a comma at characters 11, "
                                   "19 and 30); --force plots it anyway")
                        .arg(file));
        return InputRejected;
    case PlotRead::NotOpened:
    case PlotRead::Failed:
        // A read that failed because the --unit is not in the file is reported as a bad argument,
        // not as a file failure.
        if (loaded.noSuchUnit) {
            say(errors, QStringLiteral("plot: --unit %1: %2: %3").arg(options.unit, file, loaded.problem));
            return BadArguments;
        }
        say(errors, QStringLiteral("cannot plot %1: %2").arg(file, loaded.problem));
        return FileFailed;
    }
    QStringList units = loaded.units;

    if (options.from || options.to) {
        // A missing end defaults to the first or last record: --to 50 alone gives 1 to 50, and the
        // texts used in messages follow the same defaults.
        const qint64 start = options.from.value_or(1);
        const qint64 end = options.to.value_or(state.recordCount);
        const QString startText = options.from ? options.fromText : QStringLiteral("1");
        const QString endText = options.to ? options.toText : QString::number(state.recordCount);
        // The end is checked only when the start is fine, so one problem is reported.
        std::optional<QString> problem = zoomStartProblem(start, state.recordCount);
        if (!problem)
            problem = zoomEndProblem(start, end, state.recordCount, startText, endText);
        if (problem) {
            say(errors, QStringLiteral("plot: --from %1 --to %2: %3 (%4 has %5 records)")
                            .arg(startText, endText, *problem, file)
                            .arg(state.recordCount));
            return BadArguments;
        }
        // The count is inclusive: --from 10 --to 20 reads 11 records.
        const PlotRead range = ReadPlotRange(state, start, end - start + 1);
        if (range.outcome != PlotRead::Loaded) {
            if (range.noSuchUnit) {
                say(errors, QStringLiteral("plot: --unit %1: %2: %3").arg(range.unit, file, range.problem));
                return BadArguments;
            }
            say(errors, QStringLiteral("cannot plot %1: %2").arg(file, range.problem));
            return FileFailed;
        }
        applyPlotRead(range, state, chart);
        // The units found in the range replace those of the heading read for the notice below.
        units = range.units;
    }
    // One unit is drawn at a time: say so when the others were left out.
    if (options.unit.isEmpty() && units.size() > 1)
        say(errors, QStringLiteral("%1 holds records in %2; plotted %3 (choose with --unit)")
                        .arg(file, units.join(QStringLiteral(", ")), state.unit));
    // Labels, titles and Y limits are applied after the records are in the chart.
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
    // grid stays -1 unless --grid was given, keeping the chart's own style.
    if (options.grid >= 0)
        chart.gridStyle = options.grid;

    // The image and the points land together or not at all: both are written
    // and on the disk before either is put in place.
    QString problem;
    // The image is encoded in memory, in the format its name chooses; an empty result means
    // failure, reported before any output file is opened.
    const QByteArray image = ChartRenderer::encoded(chart, options.output, options.size, &problem);
    if (image.isEmpty()) {
        say(errors, QStringLiteral("cannot write %1: %2").arg(OutputFile::shown(options.output), problem));
        return FileFailed;
    }
    OutputFile imageFile(options.output);
    OutputFile pointsFile(options.pointsCsv);
    // Pairs each OutputFile with its name and bytes so both outputs go through the same two
    // passes.
    struct Output {
        OutputFile *file;
        QString name;
        QByteArray bytes;
    };
    QList<Output> outputs{{&imageFile, options.output, image}};
    if (!options.pointsCsv.isEmpty())
        outputs.append({&pointsFile, options.pointsCsv, pointsCsv(chart)});
    // First pass: each file is opened, written and finished, and none is put in place yet.
    for (Output &out : outputs) {
        if (!out.file->open() || !out.file->write(out.bytes) || !out.file->finish()) {
            say(errors, QStringLiteral("cannot write %1: %2")
                            .arg(OutputFile::shown(out.name), out.file->errorString()));
            return FileFailed; // what was written beside goes with the OutputFiles
        }
    }
    // Second pass: commit puts each finished file in place, the image first.
    for (Output &out : outputs) {
        if (!out.file->commit()) {
            say(errors, QStringLiteral("cannot write %1: %2")
                            .arg(OutputFile::shown(out.name), out.file->errorString()));
            return FileFailed;
        }
    }
    return Done;
}

// Fills PlotOptions from the parser and stops at the first bad option; fail sets `problem` to
// "--name: text" and returns an empty optional.
std::optional<PlotOptions> plotOptions(const QCommandLineParser &parser, QString &problem)
{
    PlotOptions o;
    const auto fail = [&](const QString &option, const QString &text) {
        problem = QStringLiteral("--%1: %2").arg(option, text);
        return std::nullopt;
    };
    const auto given = [&](const char *name) { return parser.isSet(QLatin1StringView(name)); };
    const auto value = [&](const char *name) { return parser.value(QLatin1StringView(name)); };

    // The file is the first positional argument, or empty when none was given.
    o.file = parser.positionalArguments().value(0);
    if (!given("output")) {
        problem = QStringLiteral("the image to write is missing (-o OUT.png|OUT.svg|OUT.pdf)");
        return std::nullopt;
    }
    o.output = value("output");
    // knownFormat judges by the name alone, so a wrong extension is refused before anything is
    // read.
    if (!ChartRenderer::knownFormat(o.output))
        return fail(QStringLiteral("output"),
                    QStringLiteral("'%1' does not end in .png, .svg or .pdf").arg(o.output));
    if (given("field")) {
        const QString v = value("field");
        if (v != u"value" && v != u"temperature")
            return fail(QStringLiteral("field"),
                        QStringLiteral("'%1' is neither value nor temperature").arg(v));
        o.temperature = v == u"temperature";
    }
    // name[0] tells from and to apart, so one loop fills the number and its trimmed text for each.
    for (const char *name : {"from", "to"}) {
        if (!given(name))
            continue;
        const QString v = value(name);
        const std::optional<qint64> n = wholeNumber(v);
        if (!n)
            return fail(QLatin1StringView(name), QStringLiteral("'%1' is not a record number").arg(v));
        (name[0] == 'f' ? o.from : o.to) = n;
        (name[0] == 'f' ? o.fromText : o.toText) = v.trimmed();
    }
    if (given("x-labels")) {
        const QString v = value("x-labels");
        if (v != u"time" && v != u"sequence")
            return fail(QStringLiteral("x-labels"),
                        QStringLiteral("'%1' is neither time nor sequence").arg(v));
        o.sequenceLabels = v == u"sequence";
    }
    if (given("unit")) {
        // Trimmed, and refused when blank, since an empty unit stands for the file's first.
        o.unit = value("unit").trimmed();
        if (o.unit.isEmpty())
            return fail(QStringLiteral("unit"), QStringLiteral("the unit is empty"));
    }
    if (given("title"))
        o.title = value("title");
    if (given("x-title"))
        o.xTitle = value("x-title");
    if (given("y-title"))
        o.yTitle = value("y-title");
    for (const char *name : {"y-min", "y-max"}) {
        if (!given(name))
            continue;
        const QString v = value(name);
        if (!isRealNumber(v))
            return fail(QLatin1StringView(name), QStringLiteral("'%1' is not a number").arg(v));
        (name[4] == 'i' ? o.yMin : o.yMax) = v.trimmed();
    }
    if (given("grid")) {
        const QString v = value("grid");
        // The position in the list becomes the grid style, none 0, horizontal 1, vertical 2 and
        // both 3; the match is exact and case-sensitive.
        const qsizetype i = QStringList{QStringLiteral("none"), QStringLiteral("horizontal"),
                                        QStringLiteral("vertical"), QStringLiteral("both")}
                                .indexOf(v);
        if (i < 0)
            return fail(QStringLiteral("grid"),
                        QStringLiteral("'%1' is not none, horizontal, vertical or both").arg(v));
        o.grid = int(i);
    }
    if (given("size")) {
        // One to five digits on each side of x or X, anchored: 1920x1080 passes and 50x50 fails;
        // without a match the captures are empty, so w and h are 0 and the hasMatch test refuses
        // it.
        static const QRegularExpression size(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
        const QString v = value("size");
        const QRegularExpressionMatch m = size.match(v);
        const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
        if (!m.hasMatch() || w < 100 || h < 100 || w > 10000 || h > 10000)
            return fail(QStringLiteral("size"),
                        QStringLiteral("'%1' is not WIDTHxHEIGHT in pixels, 100 to 10000 each").arg(v));
        o.size = QSize(w, h);
    }
    if (given("points")) {
        o.pointsCsv = value("points");
        // A --points given with an empty name is refused.
        if (o.pointsCsv.isEmpty())
            return fail(QStringLiteral("points"), QStringLiteral("the CSV file is empty"));
    }
    // --force takes no value; being given is enough.
    o.force = given("force");
    return o;
}

// Parse errors go through badArguments; otherwise the status is PlotImage::write's, with its
// messages on the error stream.
int runPlot(const QCommandLineParser &parser, CliStreams &streams)
{
    QString problem;
    const std::optional<PlotOptions> options = plotOptions(parser, problem);
    if (!options)
        return badArguments(streams, Name, problem);
    return PlotImage::write(*options, streams.errors);
}

} // namespace quorvane
