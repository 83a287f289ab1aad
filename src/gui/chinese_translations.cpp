/*
 * Loads qtbase_zh_CN from Qt's translations folder into a translator owned by the application,
 * then installs it.
 */
#include "gui/chinese_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pixtally {

bool InstallChineseTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted at once, so an unloaded translator does not stay until the application goes.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace pixtally
