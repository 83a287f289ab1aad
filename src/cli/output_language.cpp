#include "cli/output_language.h"

#include "settings/config_file.h"

namespace pixtally::cli {

LanguageOption TakeLanguageOption(QByteArrayList &arguments)
{
    LanguageOption option;
    if (arguments.isEmpty())
        return option;
    QByteArray value;
    const QByteArray inline_ = "--language=";
    if (arguments.first() == "--language") {
        if (arguments.size() < 2) {
            option.error = QStringLiteral("--language needs zh or en");
            arguments.removeFirst();
            return option;
        }
        value = arguments.at(1);
        arguments.remove(0, 2);
    } else if (arguments.first().startsWith(inline_)) {
        value = arguments.first().mid(inline_.size());
        arguments.removeFirst();
    } else {
        return option;
    }
    if (value == "zh")
        option.language = UiLanguage::Chinese;
    else if (value == "en")
        option.language = UiLanguage::English;
    else
        option.error =
            QStringLiteral("unknown language \"%1\": give zh or en").arg(QString::fromLocal8Bit(value));
    return option;
}

UiLanguage OutputLanguage(const LanguageOption &option)
{
    return option.language ? *option.language : ProgramUiLanguage();
}

} // namespace pixtally::cli
