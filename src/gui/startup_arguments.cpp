#include "gui/startup_arguments.h"

namespace pixtally {

QString StartupPathFromArguments(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return arguments[i];
    }
    return {};
}

} // namespace pixtally
