#pragma once

class QCoreApplication;

namespace pixtally {

// Loads Qt's own Chinese (zh_CN) translations, so the standard buttons and
// dialogs read 是(Y)/否(N)/确定 and the file choosers are Chinese whatever
// the desktop's locale: the program's own texts are Chinese, and a message
// box must not mix languages. Returns false when the translations are not
// installed (the standard texts then stay English).
bool InstallChineseTranslations(QCoreApplication &application);

} // namespace pixtally
