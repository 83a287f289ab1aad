#pragma once

#include "cli/cli_command.h"

namespace pixtally::cli {

// pixtally-cli scan [options] FOLDER: one scan as the scan page runs it,
// printed as a table.
extern const CliCommand kScanCommand;

} // namespace pixtally::cli
