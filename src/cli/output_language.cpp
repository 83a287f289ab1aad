/*
 * Pulls --language options out of a command line and works out which language the commands write
 * in. TakeLanguageOption walks the arguments and removes each "--language VALUE" or
 * "--language=VALUE" form, and ReadLanguage sets or clears the result for each one. OutputLanguage
 * falls back to the program's own setting when no language was given.
 */
#include "cli/output_language.h"

#include "settings/config_file.h"

namespace pixtally::cli {

namespace {

// Reads a value of --language into `option`.
void ReadLanguage(const QByteArray &value, LanguageOption &option)
{
    // Only exact, case-sensitive matches count, so "ZH" or "english" go to the error branch.
    if (value == "zh") {
        option.language = UiLanguage::Chinese;
    } else if (value == "en") {
        option.language = UiLanguage::English;
    } else {
        // Clearing the value stops an earlier valid --language from surviving next to the error.
        option.language.reset();
        option.error =
            QStringLiteral("unknown language \"%1\": give zh or en").arg(QString::fromLocal8Bit(value));
    }
}

} // namespace

LanguageOption TakeLanguageOption(QByteArrayList &arguments)
{
    LanguageOption option;
    const QByteArray inline_ = "--language=";
    // What follows "--" is the command's, whatever it looks like.
    for (qsizetype i = 0; i < arguments.size() && arguments.at(i) != "--";) {
        const QByteArray argument = arguments.at(i);
        if (argument == "--language") {
            if (i + 1 == arguments.size()) {
                option.language.reset();
                option.error = QStringLiteral("--language needs zh or en");
                arguments.remove(i);
                return option;
            }
            ReadLanguage(arguments.at(i + 1), option);
            arguments.remove(i, 2);
        } else if (argument.startsWith(inline_)) {
            ReadLanguage(argument.mid(inline_.size()), option);
            arguments.remove(i);
        } else {
            ++i;
        }
        if (!option.error.isEmpty())
            return option;
    }
    return option;
}

UiLanguage OutputLanguage(const LanguageOption &option)
{
    return option.language ? *option.language : ProgramUiLanguage();
}

} // namespace pixtally::cli
