#pragma once
// What the windows need from the outside world, handed in by whoever builds
// them: the program builds the real ones, tests build doubles.

#include <QString>

namespace quorvane {

class Clock;
class Dialogs;
class Printer;
class SerialComm;

struct Services {
    SerialComm &comm;
    Clock &clock;
    Dialogs &dialogs;
    QString workFolder;         // where "commport.dat" lives
    Printer *printer = nullptr; // nullptr: the system's printer
};

} // namespace quorvane
