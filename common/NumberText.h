#pragma once
// Conversions between numbers and the texts the program shows and stores.
// All of them use "." as the decimal point whatever the desktop's locale says.

#include <QString>

namespace quorvane {

// The longest number at the start of the text (after leading blanks); 0 when
// the text does not start with one. "01.23" gives 1.23, "12abc" 12, "OL" 0.
double numericValue(const QString &text);

// Shortest decimal form of the value, with a leading blank when it is not
// negative: 22.5 gives " 22.5", -3 gives "-3".
QString numberText(double value);
QString numberText(float value);

// The same as numberText without the leading blank.
QString generalNumber(double value);
QString generalNumber(float value);

} // namespace quorvane
