#include "gui/desktop_actions.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace pixtally {

void OpenWithDesktop(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShowInFileManager(const QString &path)
{
    const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{uri} << QString();
    // Asked without waiting: a file manager that is slow to answer must not
    // freeze the window. Without one, the folder is opened instead.
    const QString folder = QFileInfo(path).absolutePath();
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher *w) {
                         if (w->isError())
                             QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
                         w->deleteLater();
                     });
}

QString HomePageUrl()
{
    const QString configured = QStringLiteral(PIXTALLY_HOMEPAGE_URL);
    if (!configured.isEmpty())
        return configured;
    // Installed: share/doc beside bin; in a build tree: the source README.
    const QDir programDir(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {programDir.filePath(QStringLiteral("../share/doc/pixtally/README.md")),
                                     programDir.filePath(QStringLiteral("README.md")),
                                     programDir.filePath(QStringLiteral("../README.md"))}) {
        if (QFileInfo::exists(candidate))
            return QUrl::fromLocalFile(QDir::cleanPath(candidate)).toString();
    }
    return QUrl::fromLocalFile(programDir.filePath(QStringLiteral("README.md"))).toString();
}

} // namespace pixtally
