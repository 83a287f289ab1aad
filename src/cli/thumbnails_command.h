#pragma once

#include "cli/cli_command.h"

namespace pixtally::cli {

// `thumbnails [--cell WxH] --output DIR FOLDER`: the thumbnail page's cells
// of FOLDER as PNG files.
extern const CliCommand kThumbnailsCommand;

} // namespace pixtally::cli
