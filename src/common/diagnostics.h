#pragma once

#include <QLoggingCategory>

// The program's diagnostics, one category per subsystem. All are silent
// unless turned on, for example QT_LOGGING_RULES="pixtally.*=true":
// the operator sees nothing on standard error in normal use.
namespace pixtally {

// Files that could not be measured, and what the image libraries said about them.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
// Scans: their start, their end and their counts.
Q_DECLARE_LOGGING_CATEGORY(lcScan)
// Thumbnail decodes that failed, and the thumbnail cache's image library messages.
Q_DECLARE_LOGGING_CATEGORY(lcThumbnails)
// Print and PDF jobs: their page counts and why one failed.
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)
// The window's ending: what could not be kept or saved while nobody was
// there to be asked.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

} // namespace pixtally
