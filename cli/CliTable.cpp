/*
 * Builds the command table once, on first call, as a function-local static list, and looks entries
 * up by name. findCliCommand scans that list in order and returns a pointer into it, which stays
 * valid for the rest of the program; with two equal names the first one wins.
 */
#include "cli/CliTable.h"

#include "cli/ExportCsvCommand.h"
#include "cli/LogCommands.h"
#include "cli/PlotCommand.h"
#include "cli/RecordCommand.h"
#include "cli/ReportCommand.h"
#include "cli/StatsCommand.h"
#include "cli/SubscribeCommand.h"
#include "cli/TraverseCommand.h"
#include "cli/TraversePlanCommand.h"

namespace quorvane {

const QList<CliCommand> &cliCommands()
{
    // One line per command, in the order the tool's help lists them.
    // clang-format off
    static const QList<CliCommand> commands = {
        recordCommand(),
        exportCsvCommand(),
        plotCommand(),
        downloadCommand(),
        convertLogCommand(),
        statsCommand(),
        reportCommand(),
        traversePlanCommand(),
        traverseCommand(),
        subscribeCommand(),
    };
    // clang-format on
    return commands;
}

const CliCommand *findCliCommand(const QString &name)
{
    // A linear scan is enough for a table of ten entries; an unknown name, or an empty one, gives
    // nullptr.
    for (const CliCommand &command : cliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

} // namespace quorvane
