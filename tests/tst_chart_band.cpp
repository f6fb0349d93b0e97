// A folded plot's highest and lowest values are one signal: the model gives a
// band with two edges that never cross and a legend naming them, and the
// renderer draws it as a filled band between two edges with that legend. A plot
// of one set stays one line without a legend.

#include "plot/ChartModel.h"
#include "plot/ui/ChartRenderer.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QtTest>

using namespace quorvane;

namespace {

ChartModel folded(const QList<std::pair<double, double>> &points)
{
    ChartModel model;
    model.setShape(2, int(points.size()));
    for (int p = 0; p < points.size(); ++p) {
        model.setValue(1, p + 1, points[p].first);
        model.setValue(2, p + 1, points[p].second);
    }
    return model;
}

QList<double> ys(const QList<QPointF> &points)
{
    QList<double> values;
    for (const QPointF &point : points)
        values << point.y();
    return values;
}

} // namespace

class TestChartBand : public QObject {
    Q_OBJECT

private slots:
    void aFoldedPlotIsABand()
    {
        // The third point has its two values the other way round: the edges still do not cross.
        const ChartModel model = folded({{5, 1}, {7, 7}, {2, 4}, {-1, -3}});
        QVERIFY(model.isBand());
        QCOMPARE(ys(model.bandUpper()), (QList<double>{5, 7, 4, -1}));
        QCOMPARE(ys(model.bandLower()), (QList<double>{1, 7, 2, -3}));
        QCOMPARE(model.bandUpper().first().x(), 1.0);
        QCOMPARE(model.bandLower().last().x(), 4.0);
        QCOMPARE(model.legend(), (QStringList{QStringLiteral("highest"), QStringLiteral("lowest")}));
    }

    void oneSetIsALine()
    {
        ChartModel model;
        model.setShape(1, 3);
        model.setValue(1, 2, 9);
        QVERIFY(!model.isBand());
        QVERIFY(model.bandUpper().isEmpty());
        QVERIFY(model.bandLower().isEmpty());
        QVERIFY(model.legend().isEmpty());
        QCOMPARE(ys(model.line(1)), (QList<double>{0, 9, 0}));
        QVERIFY(model.line(2).isEmpty());
    }

    void theRendererDrawsOneBandWithALegend()
    {
        const ChartModel model = folded({{10, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 0}});
        QChart chart;
        ChartRenderer::apply(model, chart);
        const QList<QAbstractSeries *> series = chart.series();
        QCOMPARE(series.size(), 3);
        QCOMPARE(series[0]->type(), QAbstractSeries::SeriesTypeArea);
        QCOMPARE(series[1]->name(), QStringLiteral("highest"));
        QCOMPARE(series[2]->name(), QStringLiteral("lowest"));
        QVERIFY(chart.legend()->isVisible());
        // The legend names the two edges (the fill's own marker is hidden).
        QStringList shown;
        for (QLegendMarker *marker : chart.legend()->markers()) {
            if (marker->series() != series[0])
                shown << marker->label();
        }
        QVERIFY2(shown == (QStringList{QStringLiteral("highest"), QStringLiteral("lowest")}),
                 qPrintable(shown.join(u'|')));

        // The same chart once more with one set: one line, no legend.
        ChartModel line;
        line.setShape(1, 5);
        line.setValue(1, 3, 4);
        ChartRenderer::apply(line, chart);
        QCOMPARE(chart.series().size(), 1);
        QCOMPARE(chart.series()[0]->type(), QAbstractSeries::SeriesTypeLine);
        QVERIFY(!chart.legend()->isVisible());
    }

    // Inside the band is tinted; above it the chart's white shows.
    void theBandIsFilled()
    {
        const ChartModel model = folded({{10, 2}, {10, 2}, {10, 2}, {10, 2}, {10, 2}});
        QGraphicsScene scene;
        auto *chart = new QChart;
        scene.addItem(chart);
        ChartRenderer::apply(model, *chart);
        const QSizeF size(600, 400);
        chart->setGeometry(QRectF(QPointF(0, 0), size));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        chart->layout()->activate();
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
        painter.end();

        const QPoint inside = chart->mapToPosition(QPointF(3, 6)).toPoint();
        const QPoint above = chart->mapToPosition(QPointF(3.5, 10)).toPoint() - QPoint(0, 12);
        const QColor tint = image.pixelColor(inside);
        QVERIFY2(tint != QColor(Qt::white), qPrintable(tint.name()));
        // Light: the band's inside is a tint, not the edges' full colour.
        QVERIFY2(tint.lightness() > 160, qPrintable(tint.name()));
        QVERIFY2(image.pixelColor(above).lightness() > tint.lightness(),
                 qPrintable(image.pixelColor(above).name()));
    }
};

QTEST_MAIN(TestChartBand)
#include "tst_chart_band.moc"
