/*
 * Resolves the operator's language choice to Chinese or English, asking the system locale when the
 * choice follows the system.
 */
#include "settings/ui_language.h"

#include <QLocale>

namespace pixtally {

UiLanguage ChooseUiLanguage(LanguageChoice choice, const QStringList &uiLanguages)
{
    if (choice == LanguageChoice::Chinese)
        return UiLanguage::Chinese;
    if (choice == LanguageChoice::English)
        return UiLanguage::English;
    for (const QString &language : uiLanguages) {
        // Takes the part before the first '-' or '_', so "zh-Hans-CN" gives "zh" and "en_US" gives
        // "en"; the first entry that names Chinese or English wins.
        const QString primary = language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (primary.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0 ||
            language == QLatin1String("C") || language == QLatin1String("POSIX"))
            return UiLanguage::Chinese;
        if (primary.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            return UiLanguage::English;
    }
    // A list with no Chinese or English entry gives English; an empty list gives Chinese.
    return uiLanguages.isEmpty() ? UiLanguage::Chinese : UiLanguage::English;
}

UiLanguage ChooseUiLanguage(LanguageChoice choice)
{
    return ChooseUiLanguage(choice, QLocale::system().uiLanguages());
}

} // namespace pixtally
