#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace pixtally {

// What the cache knows of a file to tell whether an entry still shows it: its
// modification time in whole seconds and its size in bytes, as stat() gives
// them.
struct FileStamp
{
    qint64 modified = 0;
    qint64 size = 0;
};

// The desktop's shared thumbnail cache, as the freedesktop Thumbnail Managing
// Standard lays it out: one PNG per file under normal/ (128 pixels) or
// large/ (256 pixels), named by the MD5 of the file's URI, carrying the URI
// and the file's modification time as text. File managers fill it as the
// operator browses, so a folder seen there before appears at once here, and
// what is decoded here serves them in turn.
//
// An entry is taken only when its modification time (and its file size, when
// it states one) matches the file and its pixel size is the file's scaled to
// the flavour's edge (the short side may be off by one: writers round
// differently). Entries show pictures upright, as they are meant to be seen,
// so `full` is always the upright size. Reading and writing are safe from
// several threads at once.
class ThumbnailCache
{
public:
    enum class Flavor { Normal, Large };

    // $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
    static QString defaultFolder();

    explicit ThumbnailCache(const QString &folder = defaultFolder());
    QString folder() const { return folder_; }

    // The longest side of an entry: 128 or 256.
    static int edge(Flavor flavor);
    // The pixel size of an entry for a picture of `full` pixels: the long
    // side `edge`, the short side in proportion (at least 1).
    static QSize entrySize(QSize full, int edge);

    // The file's canonical URI (LocalFileUri): "file://" and the bytes of its
    // absolute path on disk, every byte outside the characters a path may
    // carry unescaped written as %XX — the escaping GLib uses, so the names
    // match those file managers write, GBK names included.
    static QByteArray fileUri(const QString &path);
    // Where the entry of the file lies.
    QString entryPath(const QString &path, Flavor flavor) const;

    // True for files inside the cache itself, which get no entries.
    bool contains(const QString &path) const;

    // The entry of the file when it is valid for a picture of `full` pixels;
    // null otherwise.
    QImage read(const QString &path, const FileStamp &stamp, QSize full, Flavor flavor) const;

    // Writes an entry of `flavor` for the file (the thumbnail must have
    // entrySize(full, edge(flavor))): an 8-bit RGBA PNG with Thumb::URI,
    // Thumb::MTime, Thumb::Size and the picture's size, written to a
    // temporary file of mode 0600 beside it and renamed into place, in
    // folders of mode 0700. False when it could not be written; the cache is
    // then as it was.
    bool write(const QString &path, const FileStamp &stamp, QSize full, const QImage &thumbnail,
               Flavor flavor = Flavor::Large) const;

private:
    QString folder_;
};

} // namespace pixtally
