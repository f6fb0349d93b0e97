#pragma once
// Numbers and times as the commands' options take them.

#include <QString>

#include <optional>

namespace quorvane {

// A number of seconds, "2.5" or "2,5" alike, with a sign or without (a negative
// number is a number too, which the clamping turns into 1); nothing when the
// text is not a number.
std::optional<double> plainNumber(const QString &text);

// A whole number, signed: the range checks say what is wrong with a negative one.
std::optional<qint64> wholeNumber(const QString &text);

// A real number as the plot window's answers take it.
bool isRealNumber(const QString &text);

// The time the meter began logging: what is wrong with it as HH:MM:SS, or nothing.
std::optional<QString> startTimeProblem(const QString &text);

} // namespace quorvane
