#include "report/ReportChart.h"

#include "common/NumberText.h"
#include "common/RecordedValue.h"
#include "plot/PlotFileReader.h"
#include "plot/ui/ChartRenderer.h"
#include "recording/FileLines.h"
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
#include <tuple>

namespace quorvane {

namespace {

// The usable number of the field in a line, as the statistics take it: nothing
// for a held, silent, overloaded or empty field and for a line without the layout.
std::optional<double> usable(QByteArrayView line, StatsField field)
{
    std::array<QByteArrayView, RecordingFile::FieldCount> fields;
    if (!RecordingFile::splitLine(line, fields) || fields[1] == QByteArrayView("HOLD") ||
        fields[3] == QByteArrayView("NO COM"))
        return std::nullopt;
    const QByteArrayView text = field == StatsField::Value ? fields[3] : fields[4];
    if (text.startsWith("OL") || text.startsWith("-OL"))
        return std::nullopt;
    const std::optional<RecordedValue> number = recordedValue(text);
    return number ? std::optional<double>(number->value) : std::nullopt;
}

// A time label with its day: "2026-03-02<br>06:00" with the date, else "day 2 06:00".
QString dayLabel(qint64 day, const QString &timeOfDay, const std::optional<QDate> &date)
{
    const QString clock = timeOfDay.trimmed().left(5);
    if (date)
        return date->addDays(day).toString(Qt::ISODate) + QStringLiteral("<br>") + clock;
    return QStringLiteral("day %1 %2").arg(day + 1).arg(clock);
}

// The day of each line, as the statistics count days: from the file's first
// line on, a time earlier than the line before's is the next day's.
class DayCount {
public:
    qint64 dayOf(QByteArrayView line)
    {
        if (!RecordingFile::hasLayout(line, nullptr))
            return m_day;
        const std::optional<Tenths> time = StatsAccumulator::timeOfDay(RecordingFile::fieldOf(line, 0));
        if (!time)
            return m_day;
        if (m_previous >= 0 && *time < m_previous)
            ++m_day;
        m_previous = *time;
        return m_day;
    }

private:
    qint64 m_day = 0;
    Tenths m_previous = -1;
};

} // namespace

bool ReportChart::load(const QString &path, StatsField field, qint64 from, qint64 to, ChartModel &chart,
                       QString *problem, const QString &unit, bool days, const std::optional<QDate> &date)
{
    // Records from..to of the unit as the plot window shows a file: up to 3599
    // one point each, more folded into at most 1800 points of their highest
    // and lowest value. Samples left out by the statistics are left out here
    // too, so that an overload or a silent meter does not draw a drop to 0: a
    // point without a usable sample repeats the one before.
    const int column = field == StatsField::Value ? PlotState::ValueColumn : PlotState::TemperatureColumn;
    FileLines lines;
    if (!lines.open(path)) {
        *problem = lines.errorString();
        return false;
    }
    QByteArray line;
    // The records of the unit first: they decide the fold.
    UnitFilter counting(unit, column);
    qint64 lineNumber = 0, record = 0, records = 0;
    qint64 beforeAnyUnit = 0; // records of the range before the first line with a unit
    while (record < to && lines.readLine(line, 4096)) {
        if (++lineNumber == 1 && StatsAccumulator::isHeading(line))
            continue;
        if (++record < from) {
            counting.pass(line);
            continue;
        }
        records += counting.take(line);
        beforeAnyUnit += !counting.hasUnit();
    }
    if (lines.error() != 0) {
        *problem = lines.errorString();
        return false;
    }
    // Lines without a unit of their own at the start go with the first unit.
    const QString firstUnit = counting.units().value(0);
    if (!unit.isEmpty() && unit == firstUnit)
        records += beforeAnyUnit;
    if (!counting.found() || records == 0) {
        *problem = counting.units().isEmpty()
                       ? QStringLiteral("records %1 to %2 hold no record in %3").arg(from).arg(to).arg(unit)
                       : QStringLiteral("records %1 to %2 hold no record in %3 (units found: %4)")
                             .arg(from)
                             .arg(to)
                             .arg(counting.unit(), counting.units().join(QStringLiteral(", ")));
        return false;
    }
    UnitFilter filter(counting.unit(), column);
    filter.startWith(firstUnit);
    if (!lines.seek(0)) {
        *problem = lines.errorString();
        return false;
    }

    const qint64 c = records >= ChartModel::MaxPoints ? (records + 1799) / 1800 : 1;
    const qint64 points = (records + c - 1) / c;
    const int k = int(std::max<qint64>(1, std::llround(double(points) / 5.0)));
    chart.setShape(c > 1 ? 2 : 1, int(points));
    chart.setLabelEvery(k);
    const QString title = UnitFilter::titleOf(counting.unit(), column).trimmed();
    chart.leftTitle = title;
    lineNumber = record = 0;
    qint64 point = 0, taken = 0;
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
    DayCount dayCount;
    while (record < to && lines.readLine(line, 4096)) {
        if (++lineNumber == 1 && StatsAccumulator::isHeading(line))
            continue;
        const qint64 day = days ? dayCount.dayOf(line) : 0;
        if (++record < from) {
            filter.pass(line);
            continue;
        }
        if (!filter.take(line))
            continue;
        if (taken == 0) {
            ++point;
            if (isLabelledPoint(point, k))
                chart.setLabel(int(point), days ? dayLabel(day, timeLabel(line), date) : timeLabel(line));
        }
        if (const std::optional<double> v = usable(line, field)) {
            high = high ? std::max(*high, *v) : *v;
            low = low ? std::min(*low, *v) : *v;
        }
        if (++taken == c) {
            store();
            taken = 0;
        }
    }
    if (taken > 0)
        store();
    if (lines.error() != 0) {
        *problem = lines.errorString();
        return false;
    }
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
