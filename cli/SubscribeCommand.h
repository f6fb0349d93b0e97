#pragma once
// quorvane-cli subscribe: records the readings that meters publish to an MQTT
// broker, each meter into its own recording file in one folder.

#include "cli/CliCommand.h"

namespace quorvane {

CliCommand subscribeCommand();

} // namespace quorvane
