#pragma once

#include "settings/ui_language.h"

namespace pixtally::test {

// Makes `language` the program's language for the lifetime of the object
// (the English translation loaded or not), then Chinese again, as every
// other test expects.
class ScopedUiLanguage
{
public:
    explicit ScopedUiLanguage(UiLanguage language);
    ~ScopedUiLanguage();
    ScopedUiLanguage(const ScopedUiLanguage &) = delete;
    ScopedUiLanguage &operator=(const ScopedUiLanguage &) = delete;

    // False when the translation could not be loaded.
    bool loaded() const { return loaded_; }

private:
    bool loaded_;
};

} // namespace pixtally::test
