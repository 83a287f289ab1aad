#pragma once

#include <QStringList>

namespace pixtally {

// The language the operator chose in the settings, kept in Config.dat.
enum class LanguageChoice { FollowSystem = 0, Chinese = 1, English = 2 };

// The languages the program speaks. Chinese texts are written in the source;
// English comes from its translation.
enum class UiLanguage { Chinese, English };

// The language of the window, its messages and its outputs: the operator's
// choice when there is one, else the first of `uiLanguages` (the locale's
// languages in order of preference, as QLocale::system().uiLanguages() gives
// them) that the program speaks. Chinese of any script and the C or POSIX
// locale (no locale set) give Chinese, English gives English; a list with
// neither gives English, as a desktop in any other language expects.
UiLanguage ChooseUiLanguage(LanguageChoice choice, const QStringList &uiLanguages);

// The same for this process's own locale.
UiLanguage ChooseUiLanguage(LanguageChoice choice);

} // namespace pixtally
