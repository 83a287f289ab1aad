/*
 * Makes the language current while the object lives, noting whether it loaded, then returns to
 * Chinese.
 */
#include "support/ui_language_scope.h"

#include "settings/ui_translation.h"

namespace pixtally::test {

ScopedUiLanguage::ScopedUiLanguage(UiLanguage language) : loaded_(UseUiLanguage(language)) {}

ScopedUiLanguage::~ScopedUiLanguage()
{
    UseUiLanguage(UiLanguage::Chinese);
}

} // namespace pixtally::test
