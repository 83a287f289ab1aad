#pragma once

#include <QString>

namespace pixtally {

// The folder that holds Config.dat and CustomInfo.dat: $PIXTALLY_HOME when
// set, else the per-user configuration folder (~/.config/pixtally).
QString DataFolder();

// DataFolder() joined with a file name; the folder is created when missing.
QString DataFilePath(const QString &fileName);

} // namespace pixtally
