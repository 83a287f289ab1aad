#include "settings/ui_translation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace pixtally {

namespace {

// Built into the program from translations/pixtally_en.ts.
const QString kEnglishTranslation = QStringLiteral(":/i18n/pixtally_en.qm");

// Owned by the application object, so it is gone before Qt is.
QPointer<QTranslator> &EnglishTranslator()
{
    static QPointer<QTranslator> translator;
    return translator;
}

} // namespace

bool UseUiLanguage(UiLanguage language)
{
    QPointer<QTranslator> &translator = EnglishTranslator();
    if (language == UiLanguage::Chinese) {
        delete translator.data();
        return true;
    }
    if (!translator) {
        auto *loaded = new QTranslator(QCoreApplication::instance());
        if (!loaded->load(kEnglishTranslation)) {
            delete loaded;
            return false;
        }
        translator = loaded;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace pixtally
