/*
 * Creates files and folders whose names are raw bytes through POSIX calls, so Qt never re-encodes
 * the names, and removes them the same way. GbkTree writes three JPEGs under GBK, unreadable and
 * UTF-8 names, plus copies under UTF-8 names in a utf8 subfolder. ByteNamedTemporaryDir deletes
 * the whole tree by bytes in its destructor. utf8Copy maps a path as the program shows it to the
 * matching copy.
 */
#include "support/native_names.h"

#include "support/image_fixtures.h"

#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtally::test {

namespace {

// A fixture JPEG of the given size at 300 per unit in both directions; the density unit stays at
// the fixture default of dots per inch.
QByteArray Jpeg(int width, int height)
{
    JpegFixture header;
    header.width = width;
    header.height = height;
    header.xDensity = header.yDensity = 300;
    return JpegBytes(header);
}

// nftw callback: it removes each entry and returns 0, so the walk goes on even when one removal
// fails.
int RemoveEntry(const char *path, const struct stat *, int, FTW *)
{
    ::remove(path);
    return 0;
}

} // namespace

ByteNamedTemporaryDir::ByteNamedTemporaryDir() = default;

ByteNamedTemporaryDir::~ByteNamedTemporaryDir()
{
    if (dir_.isValid())
        ::nftw(QFile::encodeName(dir_.path()).constData(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool WriteNativeFile(const QByteArray &nativePath, const QByteArray &bytes)
{
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A short write counts as a failure.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close runs whatever the write did, so the descriptor is not left open.
    return ::close(fd) == 0 && written;
}

bool MakeNativeFolder(const QByteArray &nativePath)
{
    return ::mkdir(nativePath.constData(), 0755) == 0;
}

QByteArray NativePath(const QString &folder, const QByteArray &name)
{
    return QFile::encodeName(folder) + '/' + name;
}

// root can read dir here because dir is declared before it in GbkTree and so is constructed first.
GbkTree::GbkTree() : root(dir.path())
{
    const QByteArray landscape = Jpeg(3000, 2000);
    const QByteArray square = Jpeg(1181, 1181);
    const QByteArray portrait = Jpeg(2000, 3000);
    const QByteArray gbkFolder = NativePath(root, kGbkOrder);
    const QByteArray utf8 = NativePath(root, "utf8");
    // The && chain stops at the first failed step, which leaves made false and the rest of the
    // tree unwritten.
    made = WriteNativeFile(NativePath(root, kGbkTest + ".jpg"), landscape) &&
           WriteNativeFile(NativePath(root, kUnreadableJpeg), square) && MakeNativeFolder(gbkFolder) &&
           WriteNativeFile(gbkFolder + "/" + QStringLiteral("照片.jpg").toUtf8(), portrait) &&
           MakeNativeFolder(utf8) &&
           WriteNativeFile(utf8 + "/" + QStringLiteral("测试.jpg").toUtf8(), landscape) &&
           WriteNativeFile(utf8 + "/unreadable.jpg", square) &&
           MakeNativeFolder(utf8 + "/" + QStringLiteral("订单").toUtf8()) &&
           WriteNativeFile(utf8 + "/" + QStringLiteral("订单/照片.jpg").toUtf8(), portrait);
}

QString GbkTree::utf8Copy(const QString &shownPath) const
{
    // Assumes shownPath starts with root; only the part below root is kept.
    QString below = shownPath.mid(root.size());
    below.replace(QStringLiteral("\uFFFD\uFFFD\uFFFD.jpg"), QStringLiteral("unreadable.jpg"));
    return root + QStringLiteral("/utf8") + below;
}

} // namespace pixtally::test
