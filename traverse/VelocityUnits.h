#pragma once
// The meter's velocity units and their exact factors to metres per second
// (1 ft/min = 0.00508 m/s, 1 knot = 1852/3600 m/s, 1 km/h = 1/3.6 m/s,
// 1 mph = 0.44704 m/s). The flow units (CMM, CFM) are not velocities.

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

// Metres per second in one of the unit as the meter names it; none for any other text.
std::optional<double> metresPerSecondIn(const QString &unit);
bool isVelocityUnit(const QString &unit);
bool isFlowUnit(const QString &unit);
// "m/s", "ft/min", "knots", "km/hr", "MPH".
QStringList velocityUnits();
// The value in `from` expressed in `to`; both must be velocity units.
double convertVelocity(double value, const QString &from, const QString &to);

} // namespace quorvane
