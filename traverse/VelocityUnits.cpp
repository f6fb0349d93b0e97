/*
 * Maps the meter's velocity unit names to metres per second, and converts between two units
 * through metres per second. The names must match exactly, case included.
 */
#include "traverse/VelocityUnits.h"

namespace quorvane {

std::optional<double> metresPerSecondIn(const QString &unit)
{
    if (unit == u"m/s")
        return 1.0;
    if (unit == u"ft/min")
        return 0.00508; // 0.3048 m / 60 s
    if (unit == u"knots")
        return 1852.0 / 3600.0;
    if (unit == u"km/hr")
        return 1.0 / 3.6;
    if (unit == u"MPH")
        return 0.44704; // 1609.344 m / 3600 s
    return std::nullopt;
}

bool isVelocityUnit(const QString &unit)
{
    return metresPerSecondIn(unit).has_value();
}

bool isFlowUnit(const QString &unit)
{
    // CMM and CFM are the only flow names.
    return unit == u"CMM" || unit == u"CFM";
}

QStringList velocityUnits()
{
    return {QStringLiteral("m/s"), QStringLiteral("ft/min"), QStringLiteral("knots"), QStringLiteral("km/hr"),
            QStringLiteral("MPH")};
}

double convertVelocity(double value, const QString &from, const QString &to)
{
    // Identical names return the value untouched, even for unknown names.
    if (from == to)
        return value;
    // 100 ft/min into m/s: 100 × 0.00508 / 1 = 0.508. An unknown name counts as a factor of 1.
    return value * metresPerSecondIn(from).value_or(1.0) / metresPerSecondIn(to).value_or(1.0);
}

} // namespace quorvane
