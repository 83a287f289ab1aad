#pragma once

#include "cli/cli_command.h"
#include "cli/print_spooler.h"

namespace pixtally::cli {

extern const CliCommand kPrintCommand;
extern const CliCommand kPrintersCommand;

// The commands with the print service they talk to.
int RunPrint(const QByteArrayList &arguments, PrintSpooler &spooler);
int RunPrinters(const QByteArrayList &arguments, PrintSpooler &spooler);

} // namespace pixtally::cli
