#pragma once
// One line typed to the simulator: pause, resume, garbage N, split, dump, next, quit
// (and help). Blanks around the words and letter case do not matter.

#include <QString>

namespace quorvane::sim {

struct SimulatorCommand {
    enum class Kind { None, Pause, Resume, Garbage, Split, Dump, Next, Quit, Help, Invalid };

    static constexpr int MaxGarbage = 1 << 20;

    Kind kind = Kind::None; // None: an empty line
    int count = 0;          // bytes of garbage
    QString error;          // why an Invalid line is not a command

    static SimulatorCommand parse(const QString &line);
    static QString list(); // the commands, for help and error texts
};

} // namespace quorvane::sim
