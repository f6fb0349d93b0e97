#pragma once
// The number a recorded value stands for: the one reading of a value, range or
// temperature text of a recording line or a datalogger log, shared by every
// reader of those files (statistics, plot, report chart, CSV export,
// publishing), so that a chart and the table beside it never disagree.
//
// The rule is the program's numeric value of a text: after leading blanks, a
// sign, digits with at most one decimal point, and an exponent ("e" or "E",
// an optional sign and digits; "1e" reads as 1); blanks between the characters
// are skipped, and reading stops at the first character that cannot continue
// the number. "01.23" is 1.23, "1.5E+3" 1500, "1e9" 1000000000, "25.3 C" 25.3,
// "12abc" 12, "1,5" 1. The meter and this program write plain decimals (at most
// six digits, at most three decimals); an exponent is read because it is what
// the text says, whatever wrote it.
//
// A recorded value is counted exactly: at most 17 significant digits and at
// most 12 decimals once the exponent is applied. A text beyond that ("1e300",
// twenty digits) is no value, the same as "OL" or an empty field: no meter
// writes it, and a reader that cannot count it exactly must not show it.

#include <QByteArrayView>

#include <optional>

namespace quorvane {

struct RecordedValue {
    double value = 0;
    // The value is `negative`, `digits` over 10 to the `decimals`: exact.
    quint64 digits = 0;
    int decimals = 0; // as written ("1.20" has 2), fewer when an exponent moves the point right
    bool negative = false;
    // Characters of the text the number took, its leading blanks included:
    // what follows (" C" of "25.3 C") starts there.
    qsizetype length = 0;
};

// The most decimals and significant digits a recorded value has.
inline constexpr int MaxRecordedDecimals = 12;
inline constexpr int MaxRecordedDigits = 17;

// The number the text starts with, or nothing when it does not start with one.
std::optional<RecordedValue> recordedValue(QByteArrayView text);

// The same as a plain number, 0 without one: what a plot draws for a field.
double recordedNumber(QByteArrayView text);

} // namespace quorvane
