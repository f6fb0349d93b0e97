/*
 * Stores the plot's values per set in vectors sized by setShape, keeps one X label per point, and
 * derives lines, band edges and Y extremes from them. setShape must come first: it fixes the
 * counts that every accessor checks and it clears values and labels. setValue then fills points
 * and marks the chart as having data, while resetData clears the values but keeps the shape and
 * the labels. Set and point numbers are 1-based at the interface and shifted down by one into the
 * vectors.
 */
#include "plot/ChartModel.h"

#include <algorithm>
#include <limits>

namespace quorvane {

qint64 ChartModel::recordsPerPoint(qint64 records)
{
    // Example: 5000 records give (5000 + 1799) / 1800 = 3 per point, about 1667 points; 3599
    // records give 1.
    return records >= MaxPoints ? (records + MaxFoldedPoints - 1) / MaxFoldedPoints : 1;
}

void ChartModel::setShape(int sets, int points)
{
    // Counts out of range are clamped, not rejected: 3 sets become 2 and -5 points become 0.
    m_sets = std::clamp(sets, 1, 2);
    m_points = std::clamp(points, 0, MaxPoints);
    // Both vectors are sized even for one set, so the unused second set holds zeros of full
    // length.
    for (auto &set : m_values)
        set.assign(size_t(m_points), 0.0);
    m_labels.assign(size_t(m_points), QString());
    m_hasData = false;
}

void ChartModel::setValue(int set, int point, double value)
{
    if (set < 1 || set > m_sets || point < 1 || point > m_points)
        return;
    m_values[set - 1][size_t(point - 1)] = value;
    m_hasData = true;
}

double ChartModel::value(int set, int point) const
{
    if (set < 1 || set > m_sets || point < 1 || point > m_points)
        return 0;
    return m_values[set - 1][size_t(point - 1)];
}

const std::vector<double> &ChartModel::values(int set) const
{
    // The set number is clamped rather than checked, so values(2) on a one-set chart gives that
    // spare set's zeros.
    return m_values[std::clamp(set, 1, 2) - 1];
}

QList<QPointF> ChartModel::line(int set) const
{
    QList<QPointF> points;
    if (set < 1 || set > m_sets)
        return points;
    const std::vector<double> &source = m_values[set - 1];
    points.reserve(m_points);
    for (int p = 0; p < m_points; ++p)
        points.append(QPointF(p + 1, source[size_t(p)]));
    return points;
}

QList<QPointF> ChartModel::bandUpper() const
{
    QList<QPointF> points;
    if (!isBand())
        return points;
    points.reserve(m_points);
    for (int p = 0; p < m_points; ++p)
        points.append(QPointF(p + 1, std::max(m_values[0][size_t(p)], m_values[1][size_t(p)])));
    return points;
}

QList<QPointF> ChartModel::bandLower() const
{
    QList<QPointF> points;
    if (!isBand())
        return points;
    points.reserve(m_points);
    for (int p = 0; p < m_points; ++p)
        points.append(QPointF(p + 1, std::min(m_values[0][size_t(p)], m_values[1][size_t(p)])));
    return points;
}

QStringList ChartModel::legend() const
{
    if (!isBand())
        return {};
    return {QStringLiteral("highest"), QStringLiteral("lowest")};
}

void ChartModel::resetData()
{
    for (auto &set : m_values)
        std::fill(set.begin(), set.end(), 0.0);
    m_hasData = false;
}

void ChartModel::setLabel(int point, const QString &text)
{
    if (point >= 1 && point <= m_points)
        m_labels[size_t(point - 1)] = text;
}

QString ChartModel::label(int point) const
{
    if (point < 1 || point > m_points)
        return QString();
    return m_labels[size_t(point - 1)];
}

float ChartModel::highest() const
{
    if (m_points == 0)
        return 0;
    // Starting from the first value rather than 0 lets an all-negative chart report its true
    // highest value; the m_points check above keeps index [0][0] valid.
    double high = m_values[0][0];
    // Only the first m_sets vectors are read, so the spare set's zeros never count.
    for (int s = 0; s < m_sets; ++s)
        for (double v : m_values[s])
            high = std::max(high, v);
    return limitValue(high);
}

float ChartModel::lowest() const
{
    if (m_points == 0)
        return 0;
    double low = m_values[0][0];
    for (int s = 0; s < m_sets; ++s)
        for (double v : m_values[s])
            low = std::min(low, v);
    return limitValue(low);
}

float ChartModel::limitValue(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Clamping before the cast keeps the conversion in range: 1e145 becomes about 3.4e38.
    return float(std::clamp(value, -largest, largest));
}

} // namespace quorvane
