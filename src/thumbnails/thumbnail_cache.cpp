/*
 * Reads and writes entries of the shared thumbnail cache, each a PNG named by the hex MD5 of the
 * file's URI under a normal/ or large/ folder. Reading checks that the entry's chunks fit its
 * file, that its pixel size matches entrySize, and that its Thumb::MTime, Thumb::Size and
 * Thumb::URI texts match the file. Writing makes the folders with mode 0700 and writes an RGBA PNG
 * through libpng to a mkstemp file in the entry's folder. It then renames that file over the
 * entry, so the entry is replaced in one step.
 */
#include "thumbnails/thumbnail_cache.h"

#include "common/diagnostics.h"
#include "common/file_names.h"
#include "measure/byte_source.h"
#include "measure/png_probe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <png.h>

namespace pixtally {

namespace {

constexpr int kNormalEdge = 128;
constexpr int kLargeEdge = 256;
// zlib's level 3: entries are written while the operator waits for the
// cells, and the best compression would cost more than the decode.
constexpr int kCompressionLevel = 3;

const char *FlavorFolder(ThumbnailCache::Flavor flavor)
{
    return flavor == ThumbnailCache::Flavor::Normal ? "normal" : "large";
}

QString AbsolutePath(const QString &path)
{
    // cleanPath drops "." and ".." parts and any trailing slash, so folder_ plus '/' in contains()
    // gives a single separator.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Creates each missing folder of `path` with mode 0700; folders already there
// are left as they are.
bool MakePrivateFolders(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Stops at each '/' and at the end of the path: "/a/b" makes "/a", then "/a/b". Starting at 1
    // skips the empty prefix before the leading slash.
    for (qsizetype at = 1; at <= native.size(); ++at) {
        if (at < native.size() && native[at] != '/')
            continue;
        const QByteArray part = native.left(at);
        // EEXIST is accepted even when a file, not a folder, holds that name; only the final stat
        // checks that the whole path is a folder.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    return ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// libpng's messages while writing a cache entry go to the thumbnails
// category instead of standard error.
void ReportWarning(png_structp, png_const_charp message)
{
    qCWarning(lcThumbnails) << "libpng warning:" << message;
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message)
{
    qCWarning(lcThumbnails) << "libpng error:" << message;
    // Returns to the setjmp in WritePngRows with the value 1, where the structs are destroyed and
    // false is returned.
    png_longjmp(png, 1);
}

// libpng leaves by longjmp on an error, so this frame holds no object with
// a destructor.
bool WritePngRows(std::FILE *file, int width, int height, const uchar *const *rows, png_text *texts,
                  int textCount)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpOnError, &ReportWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass. It gives non-zero when JumpOnError leaves any later libpng
    // call below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, kCompressionLevel);
    // With 8 bits per channel, RGBA matches Format_RGBA8888's byte order, so scan lines are passed
    // unchanged.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Set before png_write_info, so the text chunks are written ahead of the pixels.
    png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows[y]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes `image` (RGBA8888) with the text chunks (tEXt, uncompressed).
bool WritePng(std::FILE *file, const QImage &image, const QList<QByteArray> &keys,
              const QList<QByteArray> &values)
{
    // values are read at the keys' indices, so both lists must be the same length.
    std::vector<png_text> texts(std::size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        png_text &text = texts[std::size_t(i)];
        text = png_text();
        text.compression = PNG_TEXT_COMPRESSION_NONE;
        text.key = const_cast<char *>(keys[i].constData());
        text.text = const_cast<char *>(values[i].constData());
        text.text_length = std::size_t(values[i].size());
    }
    // The rows point into the image's own pixels and are not copied.
    std::vector<const uchar *> rows(std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[std::size_t(y)] = image.constScanLine(y);
    return WritePngRows(file, image.width(), image.height(), rows.data(), texts.data(), int(texts.size()));
}

} // namespace

QString ThumbnailCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails");
}

ThumbnailCache::ThumbnailCache(const QString &folder) : folder_(AbsolutePath(folder)) {}

int ThumbnailCache::edge(Flavor flavor)
{
    return flavor == Flavor::Normal ? kNormalEdge : kLargeEdge;
}

QSize ThumbnailCache::entrySize(QSize full, int edge)
{
    if (full.width() >= full.height())
        return QSize(edge, std::max(1, int(std::lround(double(full.height()) * edge / full.width()))));
    return QSize(std::max(1, int(std::lround(double(full.width()) * edge / full.height()))), edge);
}

QByteArray ThumbnailCache::fileUri(const QString &path)
{
    return LocalFileUri(path);
}

QString ThumbnailCache::entryPath(const QString &path, Flavor flavor) const
{
    // The file name is the 32 lowercase hex digits of the digest.
    const QByteArray hash = QCryptographicHash::hash(fileUri(path), QCryptographicHash::Md5).toHex();
    return folder_ + QLatin1Char('/') + QLatin1String(FlavorFolder(flavor)) + QLatin1Char('/') +
           QString::fromLatin1(hash) + QStringLiteral(".png");
}

bool ThumbnailCache::contains(const QString &path) const
{
    // The trailing '/' keeps a sibling such as "…/thumbnails-old" from counting as inside; the
    // cache folder itself is not inside.
    return AbsolutePath(path).startsWith(folder_ + QLatin1Char('/'));
}

QImage ThumbnailCache::read(const QString &path, const FileStamp &stamp, QSize full, Flavor flavor) const
{
    // Entries come from any program that writes the cache; one whose chunks
    // claim more than the file holds is damaged, and would cost what they
    // claim in memory before the decoder noticed.
    ByteSource source;
    if (!source.openFile(QFile::encodeName(entryPath(path, flavor))) || !PngChunksFitInFile(source))
        return {};
    const std::unique_ptr<QIODevice> device = source.openDevice();
    if (!device)
        return {};
    QImageReader reader(device.get(), "png");
    const QSize expected = entrySize(full, edge(flavor));
    const QSize size = reader.size();
    // With 4000 × 3000 in large/, 256 × 193 is taken, but 256 × 194 or 255 × 192 is not; only the
    // short side may differ by one.
    const bool longSideOk =
        full.width() >= full.height() ? size.width() == expected.width() : size.height() == expected.height();
    const bool shortSideOk = full.width() >= full.height() ? std::abs(size.height() - expected.height()) <= 1
                                                           : std::abs(size.width() - expected.width()) <= 1;
    // The size is invalid when the header cannot be read.
    if (!size.isValid() || !longSideOk || !shortSideOk)
        return {};
    QImage entry = reader.read();
    if (entry.isNull())
        return {};
    // The keys may also follow the pixels; they are all known once the image is read.
    bool ok = false;
    // A missing or unparsable Thumb::MTime leaves ok false and rejects the entry; Size and URI are
    // checked only when present.
    if (entry.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok) != stamp.modified || !ok)
        return {};
    const QString fileSize = entry.text(QStringLiteral("Thumb::Size"));
    if (!fileSize.isEmpty() && fileSize.toLongLong() != stamp.size)
        return {};
    const QString uri = entry.text(QStringLiteral("Thumb::URI"));
    // The URI is plain ASCII with %XX escapes, so toLatin1 gives back the bytes fileUri makes.
    if (!uri.isEmpty() && uri.toLatin1() != fileUri(path))
        return {};
    return entry;
}

bool ThumbnailCache::write(const QString &path, const FileStamp &stamp, QSize full, const QImage &thumbnail,
                           Flavor flavor) const
{
    // Files inside the cache get no entries of their own.
    if (thumbnail.isNull() || contains(path))
        return false;
    const QString folder = QFileInfo(entryPath(path, flavor)).path();
    if (!MakePrivateFolders(folder))
        return false;
    // WritePng writes scan lines as RGBA8888 bytes, so any other format is converted first.
    const QImage rgba = thumbnail.convertToFormat(QImage::Format_RGBA8888);
    const QList<QByteArray> keys = {"Thumb::URI",          "Thumb::MTime",         "Thumb::Size",
                                    "Thumb::Image::Width", "Thumb::Image::Height", "Software"};
    const QList<QByteArray> values = {fileUri(path),
                                      QByteArray::number(stamp.modified),
                                      QByteArray::number(stamp.size),
                                      QByteArray::number(full.width()),
                                      QByteArray::number(full.height()),
                                      QByteArray("Pixtally " PIXTALLY_VERSION)};
    // mkstemp makes the file with mode 0600, as the thumbnail standard asks.
    QByteArray temporary = QFile::encodeName(folder) + "/pixtally-XXXXXX";
    // mkstemp fills in the XXXXXX inside temporary's buffer, so temporary then names the file it
    // made.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // When fdopen fails, the descriptor is not yet owned by a FILE, so it is closed and the file
    // removed by hand; otherwise fclose closes it.
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    }
    const bool written = WritePng(file, rgba, keys, values);
    // Bytes still buffered in stdio reach the file only on flush, so a full disk may show only
    // here.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // Always called, even after a failed write, so the FILE and its descriptor are released.
    const bool closed = std::fclose(file) == 0;
    const QByteArray target = QFile::encodeName(entryPath(path, flavor));
    // The rename runs only after writing, flushing and closing all succeed. On any failure the
    // temporary file is removed, so no partial entry is left and an old entry stays as it was.
    if (!written || !flushed || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace pixtally
