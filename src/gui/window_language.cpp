/*
 * Switches Qt's own Chinese texts on or off alongside the program's texts. One translator is kept
 * in a function-local static, loaded into the application object once and reused. Asking for any
 * other language deletes it, which also uninstalls it, and the pointer then reads null.
 */
#include "gui/window_language.h"

#include "settings/ui_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace pixtally {

namespace {

// Qt's zh_CN texts (qt6-translations-l10n), owned by the application object.
bool UseQtChinese(bool wanted)
{
    static QPointer<QTranslator> translator;
    if (!wanted) {
        delete translator.data();
        return true;
    }
    if (translator)
        return true;
    auto *loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return QCoreApplication::installTranslator(translator);
}

} // namespace

bool UseWindowLanguage(UiLanguage language)
{
    // Runs first and is kept aside, so Qt's texts change even when UseUiLanguage fails.
    const bool qtTexts = UseQtChinese(language == UiLanguage::Chinese);
    return UseUiLanguage(language) && qtTexts;
}

} // namespace pixtally
