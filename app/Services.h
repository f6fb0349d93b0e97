#pragma once
// What the windows need from the outside world, handed in by whoever builds
// them: the program builds the real ones, tests build doubles.

#include <QString>

namespace quorvane {

class Clock;
class Dialogs;
class SerialComm;

struct Services {
    SerialComm &comm;
    Clock &clock;
    Dialogs &dialogs;
    QString workFolder; // where "commport.dat" lives
};

} // namespace quorvane
