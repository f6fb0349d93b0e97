#pragma once
// quorvane-cli traverse-plan: the points of a duct traverse and their insertion
// depths, as text, CSV or JSON. Its duct and method options are shared with the
// traverse command.

#include "cli/CliCommand.h"
#include "traverse/TraversePlan.h"

#include <optional>

namespace quorvane {

CliCommand traversePlanCommand();

// --round, --rect, --unit, --method, --points, --lines, --offset.
QList<QCommandLineOption> traversePlanOptions();
// The plan the options ask for, or nothing with `problem` naming the wrong value
// and what is accepted.
std::optional<TraversePlan> traversePlanFrom(const QCommandLineParser &parser, QString &problem);

} // namespace quorvane
