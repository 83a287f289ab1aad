#pragma once

#include "settings/ui_language.h"

namespace pixtally {

// Makes `language` the language of every text the program translates from
// now on: English loads the program's English translation, Chinese takes it
// away again (the texts in the source are the Chinese ones). Texts already
// shown keep their language; the window picks its language once, at start.
// Returns false when the English translation cannot be loaded.
bool UseUiLanguage(UiLanguage language);

} // namespace pixtally
