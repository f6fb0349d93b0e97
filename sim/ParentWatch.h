#pragma once
// Lets the simulator end together with the program that started it, so a test
// that crashes leaves no meter running behind it.

namespace quorvane::sim {

// Asks the system to send SIGTERM when the parent process ends; false where
// the system cannot (only Linux can).
bool stopWithParent();

} // namespace quorvane::sim
