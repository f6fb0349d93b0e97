#pragma once
// The command table of quorvane-cli: every command's entry, in the order the
// tool's help lists them. A new command is one line in CliTable.cpp.

#include "cli/CliCommand.h"

namespace quorvane {

const QList<CliCommand> &cliCommands();

// The entry named `name`, or nullptr.
const CliCommand *findCliCommand(const QString &name);

} // namespace quorvane
