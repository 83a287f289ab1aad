#pragma once

#include <QString>

namespace pixtally {

// Both name the file to the desktop by a file:// URL made from the bytes of
// its name on disk, so a GBK name reaches the file as well.

// Opens a file in the program the desktop associates with its type. Nothing
// is reported back when that program fails, as with any file manager.
void OpenWithDesktop(const QString &path);

// Shows the file selected in the operator's file manager
// (org.freedesktop.FileManager1.ShowItems); opens its folder when no file
// manager answers that call.
void ShowInFileManager(const QString &path);

// The address behind "访问主页": the build's PIXTALLY_HOMEPAGE_URL, or the
// README installed beside the program.
QString HomePageUrl();

} // namespace pixtally
