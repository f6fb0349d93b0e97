// A folded plot's highest and lowest values are one signal: the model gives a
// band with two edges that never cross and a legend naming them, and the
// renderer draws it as a filled band between two edges with that legend. A plot
// of one set stays one line without a legend.

#include "chart/ChartRenderer.h"
#include "plot/ChartModel.h"
#include "report/ReportChart.h"
#include "tests/support/PlotFiles.h"
#include "tests/support/TestFiles.h"

#include <QAreaSeries>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QTemporaryDir>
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
    // A report's chart of a file whose unit changes is the chart of one unit,
    // with that unit's title: a CMM value would flatten the m/s ones.
    void reportChartOfOneUnit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixed.txt"));
        const QList<QStringList> records = {{"m/s", "01.00", "25.3 C"}, {"CMM", "113209", "0.250"},
                                            {"HOLD", "9", "0.250"},     {"CMM", "OL", "0.250"},
                                            {"m/s", "02.00", "25.4 C"}, {"CMM", "242425", "0.250"}};
        QByteArray contents;
        for (int i = 0; i < records.size(); ++i)
            contents += plotLine({plotTime(i), records[i][0], records[i][1], records[i][2]});
        writeFile(path, contents);
        struct Row {
            StatsField field;
            qint64 from, to;
            QString unit;
            std::vector<double> values;
            QString title;
        };
        // Held and overloaded records are the unit's points, repeating the one before.
        for (const Row &row :
             {Row{StatsField::Value, 1, 6, {}, {1, 2}, "m/s"},
              Row{StatsField::Value, 1, 6, "CMM", {113209, 113209, 113209, 242425}, "CMM"},
              Row{StatsField::Value, 3, 6, {}, {242425, 242425, 242425}, "CMM"},
              Row{StatsField::TemperatureOrArea, 1, 6, "C", {25.3, 25.4}, "degree C"},
              Row{StatsField::TemperatureOrArea, 1, 6, "m2", {0.25, 0.25, 0.25, 0.25}, "m2"}}) {
            ChartModel chart;
            QString problem;
            QVERIFY2(ReportChart::load(path, row.field, row.from, row.to, chart, &problem, row.unit),
                     qPrintable(problem));
            QCOMPARE(chart.values(1), row.values);
            QCOMPARE(chart.leftTitle, row.title);
        }
        ChartModel chart;
        QString problem;
        QVERIFY(!ReportChart::load(path, StatsField::Value, 1, 6, chart, &problem, QStringLiteral("knots")));
        QCOMPARE(problem, QStringLiteral("records 1 to 6 hold no record in knots (units found: m/s, CMM)"));
        QVERIFY(!ReportChart::load(path, StatsField::Value, 2, 4, chart, &problem, QStringLiteral("m/s")));
    }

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
