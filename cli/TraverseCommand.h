#pragma once
// quorvane-cli traverse: takes a duct traverse with the live meter, point by
// point as lines arrive on standard input (Enter takes the next point, r redoes
// the last one, s skips), saving each point to the traverse file as it is taken.

#include "cli/CliCommand.h"

namespace quorvane {

CliCommand traverseCommand();

} // namespace quorvane
