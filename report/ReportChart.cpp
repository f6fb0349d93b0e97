#include "report/ReportChart.h"

#include "chart/ChartRenderer.h"
#include "common/NumberText.h"
#include "common/RecordedValue.h"
#include "plot/PlotFileReader.h"
#include "recording/RecordingFile.h"
#include "stats/StatsAccumulator.h"

#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

namespace quorvane {

namespace {

// The usable number of the field in a line, as the statistics take it: nothing
// for a line without the layout and for a field they leave out.
double usable(QByteArrayView line, StatsField field)
{
    if (!RecordingFile::hasLayout(line, nullptr))
        return std::numeric_limits<double>::quiet_NaN();
    const StatsAccumulator::Sample sample = StatsAccumulator::sampleOf(line, field);
    return sample.kind == StatsAccumulator::SampleKind::Usable ? sample.value
                                                               : std::numeric_limits<double>::quiet_NaN();
}

// A time label with its day: "2026-03-02<br>06:00" with the date, else "day 2 06:00".
QString dayLabel(qint64 day, const QString &timeOfDay, const std::optional<QDate> &date)
{
    const QString clock = timeOfDay.trimmed().left(5);
    if (date)
        return date->addDays(day).toString(Qt::ISODate) + QStringLiteral("<br>") + clock;
    return QStringLiteral("day %1 %2").arg(day + 1).arg(clock);
}

int columnOf(StatsField field)
{
    return field == StatsField::Value ? PlotState::ValueColumn : PlotState::TemperatureColumn;
}

} // namespace

ReportChart::Lines::Lines(StatsField field)
    : m_field(field), m_column(columnOf(field)), m_units(QString(), m_column)
{
}

StatsReader::LineSink ReportChart::Lines::sink()
{
    return [this](QByteArrayView line, const StatsAccumulator &accumulator) { add(line, accumulator); };
}

void ReportChart::Lines::add(QByteArrayView line, const StatsAccumulator &accumulator)
{
    if (accumulator.record() == 0)
        return; // the heading
    if (!accumulator.inRange()) {
        // Before the range only the unit a line brings counts, for the lines after it without one.
        if (m_records.empty())
            m_units.pass(line);
        return;
    }
    m_units.take(line);
    Record r;
    r.value = usable(line, m_field);
    r.day = qint32(accumulator.day());
    r.unit = qint16(m_units.currentIndex());
    const QByteArrayView time = line.first(std::min<qsizetype>(line.size(), sizeof r.time));
    r.timeLength = quint8(time.size());
    std::copy(time.begin(), time.end(), r.time);
    m_records.push_back(r);
}

bool ReportChart::Lines::make(ChartModel &chart, QString *problem, qint64 from, qint64 to,
                              const QString &unit, bool days, const std::optional<QDate> &date) const
{
    // Records of the unit as the plot window shows a file: up to 3599 one
    // point each, more folded into at most 1800 points of their highest and
    // lowest value. Samples left out by the statistics are left out here too,
    // so that an overload or a silent meter does not draw a drop to 0: a point
    // without a usable sample repeats the one before. Lines without a unit of
    // their own at the start go with the first unit.
    const QStringList &units = m_units.units();
    const QString firstUnit = units.value(0);
    const QString taken = unit.isEmpty() ? firstUnit : unit;
    const qint16 wanted = qint16(units.indexOf(taken));
    const bool found = unit.isEmpty() || wanted >= 0;
    const auto ofUnit = [&](const Record &r) {
        return r.unit == wanted || (r.unit < 0 && taken == firstUnit);
    };
    const qint64 records = found ? std::count_if(m_records.begin(), m_records.end(), ofUnit) : 0;
    if (!found || records == 0) {
        *problem = units.isEmpty()
                       ? QStringLiteral("records %1 to %2 hold no record in %3").arg(from).arg(to).arg(unit)
                       : QStringLiteral("records %1 to %2 hold no record in %3 (units found: %4)")
                             .arg(from)
                             .arg(to)
                             .arg(taken, units.join(QStringLiteral(", ")));
        return false;
    }

    const qint64 c = ChartModel::recordsPerPoint(records);
    const qint64 points = (records + c - 1) / c;
    const int k = labelIntervalFor(points);
    chart.setShape(c > 1 ? 2 : 1, int(points));
    chart.setLabelEvery(k);
    chart.leftTitle = UnitFilter::titleOf(taken, m_column).trimmed();
    qint64 point = 0, inPoint = 0;
    std::optional<double> high, low, last;
    qint64 emptyBefore = 0; // points before the first usable sample
    auto store = [&] {
        if (high)
            last = high;
        const std::optional<double> h = high ? high : last, l = high ? low : last;
        if (!h) {
            ++emptyBefore;
        } else {
            chart.setValue(1, int(point), *h);
            if (c > 1)
                chart.setValue(2, int(point), *l);
        }
        high.reset();
        low.reset();
    };
    for (const Record &r : m_records) {
        if (!ofUnit(r))
            continue;
        if (inPoint == 0) {
            ++point;
            if (isLabelledPoint(point, k)) {
                const QString time = timeLabel(QByteArrayView(r.time, r.timeLength));
                chart.setLabel(int(point), days ? dayLabel(r.day, time, date) : time);
            }
        }
        if (!std::isnan(r.value)) {
            high = high ? std::max(*high, r.value) : r.value;
            low = low ? std::min(*low, r.value) : r.value;
        }
        if (++inPoint == c) {
            store();
            inPoint = 0;
        }
    }
    if (inPoint > 0)
        store();
    // The points before the first usable sample take its value.
    if (emptyBefore > 0 && emptyBefore < point) {
        for (int set = 1; set <= chart.numSets(); ++set) {
            const double first = chart.value(set, int(emptyBefore + 1));
            for (qint64 p = 1; p <= emptyBefore; ++p)
                chart.setValue(set, int(p), first);
        }
    }
    return true;
}

bool ReportChart::load(const QString &path, StatsField field, qint64 from, qint64 to, ChartModel &chart,
                       QString *problem, const QString &unit, bool days, const std::optional<QDate> &date)
{
    StatsOptions options;
    options.field = field;
    options.from = from;
    options.to = to;
    Lines lines(field);
    const StatsReadResult read = StatsReader::read(path, options, {}, lines.sink());
    if (!read.read) {
        *problem = read.problem;
        return false;
    }
    return lines.make(chart, problem, from, to, unit, days, date);
}

void ReportChart::paint(const ChartModel &model, QPainter &painter, const QRectF &target, QSizeF layoutSize,
                        std::optional<double> upper, std::optional<double> lower)
{
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    ChartRenderer::apply(model, *chart);
    const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
    const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal);
    auto *y = vertical.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(vertical.first());
    if (y && !horizontal.isEmpty() && model.numPoints() > 0 && (upper || lower)) {
        double low = y->min(), high = y->max();
        for (const std::optional<double> &limit : {upper, lower}) {
            if (!limit)
                continue;
            low = std::min(low, *limit);
            high = std::max(high, *limit);
        }
        if (low != y->min() || high != y->max()) {
            y->setRange(low, high);
            y->applyNiceNumbers();
        }
        const double lastPoint = model.numPoints() > 1 ? model.numPoints() : 2;
        const std::tuple<std::optional<double>, QColor, const char *> lines[] = {
            {upper, QColor(200, 40, 40), "upper limit "}, {lower, QColor(40, 90, 200), "lower limit "}};
        for (const auto &[limit, colour, name] : lines) {
            if (!limit)
                continue;
            auto *series = new QLineSeries;
            series->setName(QLatin1StringView(name) + generalNumber(*limit));
            series->append(1, *limit);
            series->append(lastPoint, *limit);
            QPen pen(colour, 1.2, Qt::DashLine);
            series->setPen(pen);
            chart->addSeries(series);
            series->attachAxis(horizontal.first());
            series->attachAxis(y);
        }
    }
    // The limits are named in the legend; with one set of points it shows them alone.
    if (upper || lower) {
        chart->legend()->show();
        chart->legend()->setAlignment(Qt::AlignTop);
    }
    chart->setGeometry(QRectF(QPointF(0, 0), layoutSize));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (chart->layout())
        chart->layout()->activate();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, target, QRectF(QPointF(0, 0), layoutSize));
}

} // namespace quorvane
