#pragma once
// The air across a duct for the traverse scenario: points taken line after line,
// each line crossing the duct from wall to wall; the speed is lowest at the walls
// (a turbulent profile, the one-seventh power law) and a little uneven between lines.

#include <QString>

namespace quorvane::sim {

struct TraverseProfile {
    static constexpr int DefaultPointsPerLine = 6;

    int pointsPerLine = DefaultPointsPerLine;

    // Where point `index` (counted from 0 over all lines) lies on its line, 0 to 1 from the port wall.
    double position(int index) const;
    int line(int index) const;
    // The speed at point `index` as a share of the speed at the duct's centre.
    double share(int index) const;
    // "point 3 (line A, 0.42 across)".
    QString describe(int index) const;
};

} // namespace quorvane::sim
