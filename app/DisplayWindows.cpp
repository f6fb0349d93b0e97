#include "app/DisplayWindows.h"

namespace quorvane {

// No display window exists yet, so every feed is skipped.

void DisplayWindows::sampleTimeChanged() {}
void DisplayWindows::unitChanged(const QString &) {}
void DisplayWindows::valueChanged(const QString &) {}
void DisplayWindows::rangeChanged(const QString &) {}
void DisplayWindows::temperatureDecoded(const QString &) {}
void DisplayWindows::sampleStarted() {}
void DisplayWindows::limitCrossed(Limit) {}
void DisplayWindows::sampleLine(const QString &) {}
void DisplayWindows::sampleTime(const QString &) {}
void DisplayWindows::hideAll() {}

} // namespace quorvane
