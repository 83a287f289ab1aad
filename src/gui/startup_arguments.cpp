/*
 * Picks the startup folder: skipping the first argument and every switch, it returns the next
 * argument, a valid local file URI turned into its path.
 */
#include "gui/startup_arguments.h"

#include "common/file_names.h"

#include <QUrl>

namespace pixtally {

QString StartupPathFromArguments(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        if (argument.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
            const QUrl url(argument, QUrl::StrictMode);
            if (url.isValid() && url.isLocalFile())
                return FileNameFromUrl(url);
        }
        // A file URI that is invalid or not local falls through and comes back exactly as typed.
        return argument;
    }
    return {};
}

} // namespace pixtally
