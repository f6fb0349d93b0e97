#pragma once
// What the windows need from the outside world, handed in by whoever builds
// them: the program builds the real ones, tests build doubles.

#include "meter/PortNames.h"

#include <QString>

#include <functional>

namespace quorvane {

class Clock;
class Dialogs;
class Printer;
class SerialComm;

struct Services {
    SerialComm &comm;
    Clock &clock;
    Dialogs &dialogs;
    Printer &printer;
    // The devices COM 1 ... COM 7 name, asked each time the port menu opens.
    std::function<PortNames()> portNames;
    QString workFolder; // where "commport.dat" lives
};

} // namespace quorvane
