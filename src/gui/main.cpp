#include "common/file_names.h"
#include "gui/main_window.h"
#include "gui/session_end.h"
#include "gui/startup_arguments.h"
#include "gui/window_language.h"
#include "settings/config_file.h"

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
    pixtally::UseWindowLanguage(pixtally::ProgramUiLanguage());

    // From the bytes of the arguments: Qt reads them as UTF-8, which would
    // lose a GBK folder name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(pixtally::DecodeFileName(argv[i]));
    pixtally::MainWindow window(pixtally::StartupPathFromArguments(arguments));
    // A shutdown, a logout or Ctrl+C in the terminal ends the window as
    // closing it does, its list kept.
    const pixtally::SessionEnd sessionEnd(app);
    QObject::connect(&sessionEnd, &pixtally::SessionEnd::endRequested, &window,
                     &pixtally::MainWindow::endSession);
    window.show();
    return QApplication::exec();
}
