#include "gui/desktop_actions.h"

#include "common/file_names.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace pixtally {

namespace {

// A URL over the name's own bytes: Qt keeps percent-encoded bytes that are no
// UTF-8 as they are and hands them to the desktop unchanged.
QUrl LocalFileUrl(const QString &path)
{
    return QUrl::fromEncoded(LocalFileUri(path), QUrl::StrictMode);
}

} // namespace

void OpenWithDesktop(const QString &path)
{
    QDesktopServices::openUrl(LocalFileUrl(path));
}

void ShowInFileManager(const QString &path)
{
    const QString uri = QString::fromLatin1(LocalFileUri(path));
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
                             QDesktopServices::openUrl(LocalFileUrl(folder));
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
