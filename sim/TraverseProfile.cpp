/*
 * Works out, from pointsPerLine alone, the line, the place across the duct and the speed share of
 * a traverse point.
 */
#include "sim/TraverseProfile.h"

#include <algorithm>
#include <cmath>

namespace quorvane::sim {

double TraverseProfile::position(int index) const
{
    const int count = std::max(1, pointsPerLine);
    return (index % count + 0.5) / count;
}

int TraverseProfile::line(int index) const
{
    return index / std::max(1, pointsPerLine);
}

double TraverseProfile::share(int index) const
{
    const double fromWall = 1.0 - std::abs(2.0 * position(index) - 1.0);
    // Lines alternate a few percent around the mean, as behind a bend.
    const double lineFactor = 1.0 + 0.04 * (line(index) % 3 - 1);
    return std::pow(std::max(fromWall, 1e-3), 1.0 / 7.0) * lineFactor;
}

QString TraverseProfile::describe(int index) const
{
    const int lineIndex = line(index);
    return QStringLiteral("point %1 (line %2, %3 across)")
        .arg(index + 1)
        .arg(QChar(u'A' + lineIndex % 26))
        .arg(position(index), 0, 'f', 2);
}

} // namespace quorvane::sim
