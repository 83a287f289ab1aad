/*
 * Picks the data folder: a non-empty PIXTALLY_HOME wins, else "pixtally" under the per-user
 * configuration location, both with redundant separators removed.
 */
#include "common/data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace pixtally {

QString DataFolder()
{
    const QString home = qEnvironmentVariable("PIXTALLY_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::cleanPath(base + QLatin1String("/pixtally"));
}

} // namespace pixtally
