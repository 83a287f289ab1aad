#pragma once

#include "settings/ui_language.h"

namespace pixtally {

// Makes `language` the window's language: the program's own texts (see
// UseUiLanguage) and Qt's texts on the standard buttons and dialogs with
// them — Qt's Chinese (是(Y)/否(N)/确定, Chinese file choosers) for the
// Chinese window, Qt's own English for the English one — so a message box
// never mixes languages. The window picks its language once, at start.
// Returns false when a translation is not installed (its texts then stay
// as the source has them).
bool UseWindowLanguage(UiLanguage language);

} // namespace pixtally
