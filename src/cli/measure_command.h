#pragma once

#include "cli/cli_command.h"

namespace pixtally::cli {

// `measure FILE...`: one line per file with the seven measured values.
extern const CliCommand kMeasureCommand;

} // namespace pixtally::cli
