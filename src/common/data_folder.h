#pragma once

#include <QString>

namespace pixtally {

// The folder that holds Config.dat and CustomInfo.dat: $PIXTALLY_HOME when
// set, else the per-user configuration folder (~/.config/pixtally).
QString DataFolder();

} // namespace pixtally
