#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// File and folder names given as bytes, as archives made on Chinese Windows
// leave them: GBK names, and names that no encoding reads.

namespace pixtally::test {

// 测试 ("test") in GBK, which is not UTF-8.
inline const QByteArray kGbkTest = QByteArrayLiteral("\xB2\xE2\xCA\xD4");
// 订单 ("order") in GBK.
inline const QByteArray kGbkOrder = QByteArrayLiteral("\xB6\xA9\xB5\xA5");
// A name that is neither UTF-8 nor GB18030 (0xFF starts no character in
// either), shown as three replacement characters and ".jpg".
inline const QByteArray kUnreadableJpeg = QByteArrayLiteral("\xFF\xFE\xFD.jpg");

// A temporary folder that is removed by the bytes of its entries' names:
// QTemporaryDir cannot remove names that are not UTF-8.
class ByteNamedTemporaryDir
{
public:
    ByteNamedTemporaryDir();
    ~ByteNamedTemporaryDir();
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Writes `bytes` to the file named by `nativePath`, creating no folders;
// false when that fails.
bool WriteNativeFile(const QByteArray &nativePath, const QByteArray &bytes);
// Makes the folder named by `nativePath`; false when that fails.
bool MakeNativeFolder(const QByteArray &nativePath);

// The bytes of `folder` (a path Qt made, so UTF-8) and a name joined by "/".
QByteArray NativePath(const QString &folder, const QByteArray &name);

// A folder as a GBK archive unpacks, with a copy of each picture under a
// UTF-8 name to compare against, in a temporary folder of its own.
//   <root>/测试.jpg          GBK name       3000 × 2000 JPEG at 300 dpi
//   <root>/\xFF\xFE\xFD.jpg  unreadable     1181 × 1181 JPEG at 300 dpi
//   <root>/订单/             GBK folder
//   <root>/订单/照片.jpg     UTF-8 name     2000 × 3000 JPEG at 300 dpi
//   <root>/utf8/测试.jpg, <root>/utf8/unreadable.jpg, <root>/utf8/订单/照片.jpg
//                            the same pictures under UTF-8 names
struct GbkTree
{
    GbkTree();
    ByteNamedTemporaryDir dir;
    bool made = false;
    QString root;
    // The texts the program shows for the byte names.
    QString gbkFile() const { return root + QStringLiteral("/测试.jpg"); }
    QString unreadableFile() const { return root + QStringLiteral("/\uFFFD\uFFFD\uFFFD.jpg"); }
    QString gbkFolder() const { return root + QStringLiteral("/订单"); }
    QString fileInGbkFolder() const { return gbkFolder() + QStringLiteral("/照片.jpg"); }
    // The UTF-8 copies.
    QString utf8Copy(const QString &shownPath) const;
};

} // namespace pixtally::test
