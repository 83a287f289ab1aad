#include "gui/chinese_translations.h"
#include "gui/main_window.h"
#include "gui/startup_arguments.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pixtally"));
    QApplication::setApplicationVersion(QStringLiteral(PIXTALLY_VERSION));
    // Wayland shells match the window to the installed menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.pixtally.Pixtally"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pixtally/pixtally.svg")));
    pixtally::InstallChineseTranslations(app);

    pixtally::MainWindow window(pixtally::StartupPathFromArguments(QApplication::arguments()));
    window.show();
    return QApplication::exec();
}
