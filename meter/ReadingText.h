#pragma once
// The one place where a reading becomes the texts the user and the files see:
// the main window's boxes, the warning caption, a recording line's fields. Also
// the way back for what only arrives as text (a box fed by a test or a tool, a
// field of a recorded line): the state such a value text shows.

#include "meter/Reading.h"

#include <QString>

namespace quorvane::ReadingText {

QString unit(const Reading &reading);  // "HOLD" while the meter holds
QString range(const Reading &reading); // "?" for an unknown unit code
QString value(const Reading &reading); // the number, "OL", "-OL" or "NO COM"
QString function(const Reading &reading);
QString battery(const Reading &reading);
QString second(const SecondReading &second); // temperature with its degrees, or area
QString secondHeading(SecondHeading heading);

// The warning caption of a decoded reading: "OL" or "-OL" for an overload,
// "Batt" for a low battery, else none.
QString warning(const Reading &reading);
QString batteryWarning();
// The value and the warning while the meter is silent.
QString noSignal();

// What a value text shows: a number (its leading number, as typed limits read),
// an overload or a silent meter. A held value is a number here: the unit says hold.
struct ShownValue {
    ReadingState state = ReadingState::Normal;
    double number = 0; // the text's leading number; 0 for the markers
};
ShownValue shownValue(const QString &valueText);

// The unit text says the meter holds its display.
bool showsHold(const QString &unitText);
// The warning caption says the meter is silent.
bool showsNoSignal(const QString &warningCaption);

} // namespace quorvane::ReadingText
