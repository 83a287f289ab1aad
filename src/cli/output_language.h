#pragma once

#include "settings/ui_language.h"

#include <QByteArrayList>
#include <QString>

#include <optional>

namespace pixtally::cli {

// What `--language zh|en` (or `--language=zh|en`), before the command or
// among its arguments, asked for: the language of what the commands write —
// headings, totals, the words of exports and printed pages. The tool's own
// messages and help stay English.
struct LanguageOption
{
    std::optional<UiLanguage> language; // nothing when not given
    QString error;                      // set for a wrong or missing value
};

// Takes every --language off `arguments` (the command and its arguments),
// up to a "--"; the last one given counts. A wrong or missing value stops
// there with the error.
LanguageOption TakeLanguageOption(QByteArrayList &arguments);

// The language given, else the one the window would take: the operator's
// choice in the settings, else the locale's.
UiLanguage OutputLanguage(const LanguageOption &option);

} // namespace pixtally::cli
