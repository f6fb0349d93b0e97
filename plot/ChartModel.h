#pragma once
// The data and settings of the file plot's line chart, without any drawing:
// one or two sets of evenly spaced points numbered from 1, X labels and ticks
// every k points, three titles, a grid style and a fixed or automatic Y range.
// Two sets are a folded plot's highest and lowest value of each point: one
// signal, drawn as a band between them. The renderer draws whatever this holds;
// callers change it and then redraw.

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace quorvane {

class ChartModel {
public:
    static constexpr int MaxPoints = 3600;
    // The most points of a folded chart.
    static constexpr int MaxFoldedPoints = 1800;
    // Records folded into each point of a chart of `records` records: 1 below
    // MaxPoints, else as many as keep the points at MaxFoldedPoints or fewer.
    // The plot and the report fold alike with it.
    static qint64 recordsPerPoint(qint64 records);
    enum Grid { GridNone = 0, GridHorizontal = 1, GridVertical = 2, GridBoth = 3 };
    enum YAxis { YAxisAuto = 1, YAxisFixed = 2 };

    // Number of sets (1 or 2) and points per set (clamped to 0..MaxPoints). Clears
    // every value and every X label.
    void setShape(int sets, int points);
    int numSets() const { return m_sets; }
    int numPoints() const { return m_points; }

    // Sets and points count from 1; out-of-range writes are ignored, reads give 0.
    void setValue(int set, int point, double value);
    double value(int set, int point) const;
    // The values in point order, for one set.
    const std::vector<double> &values(int set) const;

    // One set is drawn as a line; two are the edges of a band.
    bool isBand() const { return m_sets == 2; }
    // The band's edges as (point, value), point by point: the higher and the
    // lower of the two sets' values, so the edges never cross. Empty for one set.
    QList<QPointF> bandUpper() const;
    QList<QPointF> bandLower() const;
    // What the band's edges are called in the legend: "highest" and "lowest".
    // Empty for one set, which needs no legend.
    QStringList legend() const;
    // The one set's points as (point, value).
    QList<QPointF> line(int set) const;

    // Every value cleared: the chart shows no lines until the next write.
    void resetData();
    bool hasData() const { return m_hasData; }

    void setLabel(int point, const QString &text);
    QString label(int point) const;
    // k: labels and ticks stand at points 1, 1 + k, 1 + 2k, ...; at least 1.
    void setLabelEvery(int k) { m_labelEvery = k < 1 ? 1 : k; }
    int labelEvery() const { return m_labelEvery; }

    // Highest and lowest value over every point of every set, read back with the
    // precision the chart keeps its limits in; 0 with no points.
    float highest() const;
    float lowest() const;
    // A value in the precision of the limits. A file or an answer can hold a number
    // beyond it (1e145 reads fine); it becomes the largest limit of its sign, not
    // an infinity the axis cannot be drawn with.
    static float limitValue(double value);

    QString bottomTitle;
    QString leftTitle;
    QString graphTitle;
    int gridStyle = GridBoth;
    int yAxisStyle = YAxisAuto;
    float yAxisMin = 0;
    float yAxisMax = 100;

private:
    int m_sets = 1;
    int m_points = 0;
    int m_labelEvery = 1;
    bool m_hasData = false;
    // std::array: copying a built-in array member makes the compiler declare a
    // loop index __i0 in this class, which clang-tidy takes for a reserved name.
    std::array<std::vector<double>, 2> m_values;
    std::vector<QString> m_labels;
};

} // namespace quorvane
