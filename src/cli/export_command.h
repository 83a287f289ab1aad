/*
 * Makes the export command visible to the tool's command table.
 */
#pragma once

#include "cli/cli_command.h"

namespace pixtally::cli {

extern const CliCommand kExportCommand;

} // namespace pixtally::cli
