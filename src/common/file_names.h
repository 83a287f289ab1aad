#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QUrl;

// To the system a file name is bytes. Most names are UTF-8, but folders
// unpacked from archives made on Chinese Windows carry GBK names, which Qt
// (reading every name as UTF-8) turns into replacement characters that lead
// nowhere. These functions turn such bytes into the text the operator reads
// and that text back into the bytes that reach the file.

namespace pixtally {

// The text of a name or a path, each "/"-separated component decoded by
// itself: as UTF-8 when it is valid UTF-8, else as GB18030 when its bytes are
// a GB18030 text that encodes back to the same bytes (every GBK name), else
// as UTF-8 with replacement characters, so the name still shows.
QString DecodeFileName(const QByteArray &name);

// The bytes that name `path` on disk: its UTF-8 encoding when that exists;
// else, component by component from the start, each component that is not
// plain ASCII as UTF-8 or as GB18030 (which gives back a GBK name's own
// bytes), whichever exists, or, for a component holding replacement
// characters, the one entry of its folder whose bytes read as that text. So
// a GBK folder holding UTF-8 names, a UTF-8 folder holding GBK names and
// paths Qt decoded itself are all reached. A path found none of these ways
// comes back as UTF-8, the encoding a new file gets.
QByteArray EncodeFileName(const QString &path);

// The program's text for a path that Qt decoded (file dialogs, the folder
// tree): each component as DecodeFileName reads its bytes on disk.
QString ReadableFileName(const QString &path);

// The local path a file:// URL names, its percent-encoded bytes read as
// DecodeFileName reads a name; empty for any other URL.
QString FileNameFromUrl(const QUrl &url);

// The file:// URI of `path` (made absolute and clean) from its bytes on
// disk, every byte but letters, digits and "!$&'()*+,-./:=@_~" written as
// %XX, as file managers write it: the thumbnail cache's key, and what the
// desktop is asked to open.
QByteArray LocalFileUri(const QString &path);

// True when the path names a folder, following symbolic links.
bool IsFolder(const QByteArray &nativePath);

// A regular file (or a link to one), opened for reading by the bytes of its
// name; null when it cannot be opened or is no regular file. Anything else,
// a pipe or a device, is never opened.
std::unique_ptr<QFile> OpenFileForReading(const QByteArray &nativePath);

} // namespace pixtally
