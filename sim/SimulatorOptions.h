#pragma once
// The simulator's command line: what it plays and how fast. Parsing never
// exits the process; the caller prints the error or the usage text.

#include "sim/Scenario.h"

#include <QString>
#include <QStringList>

namespace quorvane::sim {

struct SimulatorOptions {
    Scenario::Kind scenario = Scenario::Kind::Velocity;
    quint32 seed = 0;
    bool seedGiven = false; // otherwise the caller draws one and reports it
    double rate = 2;        // frames per second
    int intervalSeconds = 5;
    int records = 100;
    QString linkPath; // a symbolic link to the device, made at start, removed at exit
    bool exitWithParent = false;
    double pointSeconds = 0; // traverse: the probe moves on by itself this often; 0: on "next" only
    int traversePoints = 6;  // traverse: points per line

    static constexpr double MinRate = 0.1;
    static constexpr double MaxRate = 200;

    struct Parsed;
    // `arguments` as QCoreApplication::arguments() gives them, program name first.
    static Parsed parse(const QStringList &arguments);
    static QString usage();
};

struct SimulatorOptions::Parsed {
    SimulatorOptions options;
    bool help = false;
    bool version = false;
    QString error; // empty when the command line is usable
};

} // namespace quorvane::sim
