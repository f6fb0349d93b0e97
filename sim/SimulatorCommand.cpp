/*
 * Turns one typed console line into a SimulatorCommand. The line is trimmed, its blanks collapsed
 * and its letters lowered, and then its first word is matched against the commands that take no
 * argument and against garbage, the only one that needs a count. Anything else comes back as
 * Invalid, with an error text ready for the caller to print.
 */
#include "sim/SimulatorCommand.h"

#include <QStringList>

namespace quorvane::sim {

QString SimulatorCommand::list()
{
    return QStringLiteral("pause, resume, garbage N, split, dump, next, quit");
}

SimulatorCommand SimulatorCommand::parse(const QString &line)
{
    // simplified() trims the line and collapses each run of whitespace, so "  Garbage   20 " gives
    // ["garbage", "20"]; a blank line gives no words and stays Kind::None.
    const QStringList words = line.simplified().toLower().split(u' ', Qt::SkipEmptyParts);
    SimulatorCommand command;
    if (words.isEmpty())
        return command;

    const QString &word = words.first();
    struct Plain {
        const char *name;
        Kind kind;
    };
    static const Plain plain[] = {{"pause", Kind::Pause}, {"resume", Kind::Resume}, {"split", Kind::Split},
                                  {"dump", Kind::Dump},   {"next", Kind::Next},     {"quit", Kind::Quit},
                                  {"help", Kind::Help}};
    for (const Plain &p : plain) {
        if (word == QLatin1String(p.name)) {
            // A word after a plain command makes the whole line invalid, so "pause now" is refused
            // rather than read as pause.
            if (words.size() > 1) {
                command.kind = Kind::Invalid;
                command.error = QStringLiteral("%1 takes no argument").arg(word);
                return command;
            }
            command.kind = p.kind;
            return command;
        }
    }
    if (word == u"garbage") {
        bool ok = false;
        // Any word count other than two leaves ok false, so "garbage" and "garbage 20 30" both
        // fail, as does "garbage 2x", which toInt rejects.
        const int count = words.size() == 2 ? words[1].toInt(&ok) : 0;
        if (!ok || count < 1 || count > MaxGarbage) {
            command.kind = Kind::Invalid;
            command.error =
                QStringLiteral("garbage needs a byte count from 1 to %1, as in: garbage 20").arg(MaxGarbage);
            return command;
        }
        command.kind = Kind::Garbage;
        command.count = count;
        return command;
    }
    command.kind = Kind::Invalid;
    // The message quotes the line as typed, in its own letter case, and not the lowered word.
    command.error = QStringLiteral("unknown command '%1'; commands: %2").arg(line.trimmed(), list());
    return command;
}

} // namespace quorvane::sim
