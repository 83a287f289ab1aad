#pragma once

#include "cli/cli_command.h"

namespace pixtally::cli {

// pixtally-cli show LIST.vlf
extern const CliCommand kShowCommand;

} // namespace pixtally::cli
