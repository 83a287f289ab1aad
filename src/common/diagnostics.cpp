#include "common/diagnostics.h"

namespace pixtally {

// Only critical messages pass by default, and the program writes none, so
// every category stays quiet until a logging rule turns it on.
Q_LOGGING_CATEGORY(lcFiles, "pixtally.files", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcScan, "pixtally.scan", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcThumbnails, "pixtally.thumbnails", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPrinting, "pixtally.printing", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSession, "pixtally.session", QtCriticalMsg)

} // namespace pixtally
