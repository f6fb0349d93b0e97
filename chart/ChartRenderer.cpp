/*
 * Turns a ChartModel into a Qt Charts chart and draws it on screen, in images and in files. apply
 * rebuilds a given QChart from the model: the axes first, then either one line per data set or,
 * for a folded model, a filled band with two edge lines and a legend. paint puts a fresh chart in
 * a throwaway scene, applies the model, forces the layout and renders the result into a painter's
 * rectangle. image, encoded and save all go through paint, so every output is laid out from the
 * same logical size in 96-dpi pixels. save writes the bytes that encoded builds in memory, so no
 * file is touched when the image cannot be made.
 */
#include "chart/ChartRenderer.h"

#include "platform/Palette.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QValueAxis>

namespace quorvane {

namespace {

// The logical resolution of a chart size. image() turns it into the image's dots per meter, SVG
// and PDF take it as their resolution, and the PDF page is the size times 72/96 points.
constexpr double ScreenDpi = 96;

const QColor textColor(40, 40, 40);
const QColor axisColor(120, 120, 120);
const QColor gridColor(222, 222, 222);

// The style hint lets Qt fall back to another sans-serif face when DejaVu Sans is not installed.
QFont chartFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void styleAxis(QAbstractAxis &axis, const QString &title, bool grid)
{
    axis.setLabelsFont(chartFont(8));
    axis.setLabelsColor(textColor);
    axis.setTitleText(title.trimmed());
    axis.setTitleFont(chartFont(9));
    axis.setTitleBrush(textColor);
    axis.setLinePen(QPen(axisColor, 1));
    axis.setGridLineVisible(grid);
    axis.setGridLinePen(QPen(gridColor, 1));
    axis.setMinorGridLineVisible(false);
}

QPen linePen(const QColor &color)
{
    QPen pen(color, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The labels of a category axis must differ: equal texts get invisible marks.
QString distinct(QString text, QStringList &used)
{
    // Each repeat gets one more zero-width space, which draws nothing. Three labels "12:00" become
    // "12:00", "12:00" plus one space and "12:00" plus two spaces, and all three look alike.
    while (used.contains(text))
        text += QChar(0x200B);
    used << text;
    return text;
}

// The Y range drawn: the model's fixed one, or one around the data with round numbers.
std::pair<double, double> yRange(const ChartModel &model, QValueAxis &axis)
{
    double low, high;
    if (model.yAxisStyle == ChartModel::YAxisFixed) {
        // Taking min and max of the two ends means a model whose yAxisMin exceeds yAxisMax still
        // gives a valid range.
        low = std::min(model.yAxisMin, model.yAxisMax);
        high = std::max(model.yAxisMin, model.yAxisMax);
    } else if (model.hasData() && model.numPoints() > 0) {
        low = model.lowest();
        high = model.highest();
    } else {
        low = 0;
        high = 1;
    }
    // A flat range is widened by a tenth of its value each way, or by 1 around zero, so the axis
    // has some height. For example, 5..5 becomes 4.5..5.5 and 0..0 becomes -1..1.
    if (high - low <= 0) {
        const double pad = low == 0 ? 1 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    axis.setRange(low, high);
    // Only a range taken from the data is rounded outward to nice numbers; a fixed range is drawn
    // exactly as the model gives it.
    if (model.yAxisStyle != ChartModel::YAxisFixed)
        axis.applyNiceNumbers();
    // The range is read back from the axis, so the caller gets it after rounding.
    return {axis.min(), axis.max()};
}

} // namespace

void ChartRenderer::apply(const ChartModel &model, QChart &chart)
{
    // Old series and axes are removed, and the axes deleted, before anything is added. Calling
    // apply again on the same chart therefore replaces what it shows instead of adding to it.
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setAnimationOptions(QChart::NoAnimation);
    // Hidden here; only a folded plot shows it again below.
    chart.legend()->hide();
    chart.setBackgroundRoundness(0);
    chart.setBackgroundBrush(Qt::white);
    chart.setBackgroundPen(Qt::NoPen);
    // Room on the right for half of the last X label, which is centred on the last point.
    chart.setMargins(QMargins(6, 6, 36, 6));
    chart.setTitle(model.graphTitle.trimmed());
    chart.setTitleFont(chartFont(11, true));
    chart.setTitleBrush(textColor);

    const int points = model.numPoints();
    const int k = model.labelEvery();

    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Qt cuts a label to its category's width, which is narrower than the room
    // a label centred on its point has; times are useless cut.
    x->setTruncateLabels(false);
    styleAxis(*x, model.bottomTitle,
              model.gridStyle == ChartModel::GridVertical || model.gridStyle == ChartModel::GridBoth);
    // The first category ends at point 1; it starts a step before so that point 1 gets its tick.
    x->setStartValue(1 - k);
    QStringList used;
    // Labels go on points 1, 1+k, 1+2k and so on. With 12 points and k = 5, the labels sit on
    // points 1, 6 and 11, and the first category runs from -4 to 1.
    for (qint64 p = 1; p <= points; p += k)
        x->append(distinct(model.label(int(p)).trimmed(), used), double(p));
    // With 0 or 1 point the axis spans 0 to 2, so it still has width; otherwise it spans exactly
    // the points, from 1 to the last.
    x->setRange(points > 1 ? 1 : 0, points > 1 ? points : 2);

    auto *y = new QValueAxis;
    styleAxis(*y, model.leftTitle,
              model.gridStyle == ChartModel::GridHorizontal || model.gridStyle == ChartModel::GridBoth);
    y->setLabelFormat(QStringLiteral("%.6g"));
    yRange(model, *y);

    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);

    // An empty model still gets its title and both axes, only no series.
    if (!model.hasData() || points == 0)
        return;
    // The series has to be in the chart before its axes are attached, hence this order.
    const auto addSeries = [&](QAbstractSeries *series) {
        chart.addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    const QColor signal = paletteColor(9);
    if (!model.isBand()) {
        for (int set = 1; set <= model.numSets(); ++set) {
            auto *series = new QLineSeries;
            series->replace(model.line(set));
            series->setPen(linePen(signal));
            addSeries(series);
        }
        return;
    }

    // A folded plot: the highest and the lowest value of each point are the
    // edges of one band, its inside lightly filled.
    const QList<QPointF> upper = model.bandUpper();
    const QList<QPointF> lower = model.bandLower();
    // The two boundary series take the area as their parent and are deleted with it. Only the area
    // itself is added to the chart.
    auto *fill = new QAreaSeries;
    auto *fillUpper = new QLineSeries(fill);
    fillUpper->replace(upper);
    auto *fillLower = new QLineSeries(fill);
    fillLower->replace(lower);
    fill->setUpperSeries(fillUpper);
    fill->setLowerSeries(fillLower);
    fill->setPen(Qt::NoPen);
    QColor inside = signal;
    inside.setAlpha(70);
    fill->setBrush(inside);
    addSeries(fill);

    const QStringList names = model.legend();
    // The upper edge has the signal colour and the lower edge a darker shade of it, so the legend
    // tells them apart.
    const QColor edges[] = {signal, signal.darker(150)};
    const QList<QPointF> *edgePoints[] = {&upper, &lower};
    for (int i = 0; i < 2; ++i) {
        auto *edge = new QLineSeries;
        // value(i) gives an empty name when the model's legend has fewer than two entries.
        edge->setName(names.value(i));
        edge->replace(*edgePoints[i]);
        // Thinner than a line: two edges close together stay apart.
        QPen pen = linePen(edges[i]);
        pen.setWidthF(1);
        edge->setPen(pen);
        addSeries(edge);
    }
    QLegend *legend = chart.legend();
    legend->setVisible(true);
    legend->setAlignment(Qt::AlignTop);
    legend->setFont(chartFont(8));
    legend->setLabelColor(textColor);
    // The area shares the legend with the edges; its marker is hidden so that only the two named
    // edges are listed.
    for (QLegendMarker *marker : legend->markers(fill))
        marker->setVisible(false);
}

// The scene owns the chart once it is added and deletes it when the scene goes out of scope, so
// each call builds and discards its own chart.
void ChartRenderer::paint(const ChartModel &model, QPainter &painter, const QRectF &target, QSizeF size)
{
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    apply(model, *chart);
    // The chart is laid out at the logical size. render below scales that rectangle onto target,
    // which is how image() draws a larger picture with the same layout.
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // The chart lays itself out on posted events; a drawing off the screen needs it done now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (chart->layout())
        chart->layout()->activate();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, target, QRectF(QPointF(0, 0), size));
}

QImage ChartRenderer::image(const ChartModel &model, QSize size, double scale)
{
    // The image is size times scale in real pixels. For example, 1000×500 at scale 2 gives
    // 2000×1000 pixels and round(96 × 2 / 0.0254) = 7559 dots per meter.
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(ScreenDpi * scale / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new RGB32 image has undefined contents, so the white fill is what shows wherever the chart
    // draws nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(model, painter, QRectF(QPointF(0, 0), QSizeF(image.size())), QSizeF(size));
    return image;
}

bool ChartRenderer::knownFormat(const QString &path)
{
    // The suffix is lower-cased, so plot.PNG counts as a PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"png" || suffix == u"svg" || suffix == u"pdf";
}

QByteArray ChartRenderer::encoded(const ChartModel &model, const QString &path, QSize size, QString *problem)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    if (suffix == u"png") {
        if (!image(model, size).save(&buffer, "PNG")) {
            *problem = QStringLiteral("the PNG image could not be made");
            return {};
        }
    } else if (suffix == u"svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // The view box is the logical size, so SVG coordinates are the chart's own pixels.
        svg.setViewBox(area);
        svg.setResolution(int(ScreenDpi));
        svg.setTitle(model.graphTitle.trimmed());
        QPainter painter;
        if (!painter.begin(&svg)) {
            *problem = QStringLiteral("the SVG image could not be made");
            return {};
        }
        paint(model, painter, area, QSizeF(size));
        painter.end();
    } else if (suffix == u"pdf") {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(int(ScreenDpi));
        // Page size in points, at 72 points per inch against 96 pixels per inch: a 1000×500 chart
        // makes a 750×375 pt page, with no margins.
        pdf.setPageSize(QPageSize(QSizeF(size) * (72.0 / ScreenDpi), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(model.graphTitle.trimmed());
        QPainter painter;
        if (!painter.begin(&pdf)) {
            *problem = QStringLiteral("the PDF document could not be made");
            return {};
        }
        // The painter's viewport is the page in device pixels, and the chart is scaled onto it
        // from its logical size.
        const QRectF page = QRectF(painter.viewport());
        paint(model, painter, page, QSizeF(size));
        painter.end();
    } else {
        *problem = QStringLiteral("'%1' is not an image format this program writes (use .png, .svg or .pdf)")
                       .arg(suffix);
        return {};
    }
    return buffer.data();
}

bool ChartRenderer::save(const ChartModel &model, const QString &path, QSize size, QString *problem)
{
    const QByteArray bytes = encoded(model, path, size, problem);
    // An empty result means encoded has already put the reason in problem.
    if (bytes.isEmpty())
        return false;
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *problem = file.errorString();
        return false;
    }
    return true;
}

} // namespace quorvane
