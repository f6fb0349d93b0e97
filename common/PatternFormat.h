#pragma once
// Number formatting by picture patterns such as "00.0", "#0.0" or "###0;\-###0".
// "0" is a digit always shown, "#" a digit shown only when significant, "." the
// decimal point, "\" shows the next character as it is, ";" separates the pattern
// for non-negative values from the one for negative values. Any other character
// stands for itself. The value is rounded (half away from zero) to the decimals shown.

#include <QString>

namespace quorvane {

QString formatPattern(double value, const QString &pattern);
QString formatPattern(float value, const QString &pattern);

} // namespace quorvane
