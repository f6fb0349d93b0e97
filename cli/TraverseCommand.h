#pragma once
// quorvane-cli traverse: takes a duct traverse with the live meter, point by
// point as lines arrive on standard input (Enter takes the next point, r redoes
// the last one, s skips), saving each point to the traverse file as it is taken.
// The run is a TraverseSession's; the command reads lines and prints.

#include "cli/CliCommand.h"

#include <QDateTime>

#include <functional>

namespace quorvane {

class Clock;
class SerialComm;
class TraverseSession;

CliCommand traverseCommand();

// What the command runs on; each left empty is the real one (the --port's serial
// port, the system clock, the time of day). `ready` sees the run's traverse
// session before the first prompt: a test drives the meter through it.
struct TraverseSeams {
    SerialComm *comm = nullptr;
    const Clock *clock = nullptr;
    std::function<QDateTime()> now;
    std::function<void(TraverseSession &)> ready;
};
int runTraverse(const QCommandLineParser &parser, CliStreams &streams, const TraverseSeams &seams);

} // namespace quorvane
