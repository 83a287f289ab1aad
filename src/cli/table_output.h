#pragma once

#include "output/quote.h"

#include <QString>

namespace pixtally::cli {

// The quote in a format other than pdf: tsv (all fifteen columns, on
// standard output unless `outputPath` is given), or the bytes the window
// writes for the same quote with its hidden columns left out: txt (the text
// export, on standard output without a path), vlf (a list file) and xlsx (a
// workbook). Errors name `command` on standard error. Returns the exit
// status.
int WriteTableOutput(const char *command, const QString &format, const QString &outputPath,
                     const Quote &quote);

} // namespace pixtally::cli
