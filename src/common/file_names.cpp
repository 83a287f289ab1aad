#include "common/file_names.h"

#include "common/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pixtally {

namespace {

bool IsAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// A sequence cut off at the end is an error, not left pending, and a leading
// byte-order mark is a character of the name like any other.
constexpr QStringDecoder::Flags kStrictly =
    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

bool Exists(const QByteArray &nativePath)
{
    struct stat info;
    return ::lstat(nativePath.isEmpty() ? "." : nativePath.constData(), &info) == 0;
}

std::optional<QString> DecodeStrictly(QStringDecoder &decoder, QByteArrayView bytes)
{
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, kStrictly);
    return DecodeStrictly(decoder, bytes);
}

QString DecodeComponent(QByteArrayView bytes)
{
    if (std::optional<QString> text = DecodeUtf8(bytes))
        return *text;
    QStringDecoder gb18030("GB18030", kStrictly);
    // Only a text that gives back the same bytes can find the file again.
    if (std::optional<QString> text = DecodeStrictly(gb18030, bytes); text && EncodeGb18030(*text) == bytes)
        return *text;
    return QString::fromUtf8(bytes);
}

// The one entry of `folder` (native, empty for the working folder) whose
// bytes read as `name` when every invalid byte becomes a replacement
// character, as Qt and DecodeFileName read them; none when no entry or
// several do.
std::optional<QByteArray> UniqueEntryReadingAs(const QByteArray &folder, QStringView name)
{
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return std::nullopt;
    std::optional<QByteArray> found;
    bool ambiguous = false;
    while (dirent *entry = ::readdir(dir)) {
        if (QString::fromUtf8(entry->d_name) != name)
            continue;
        ambiguous = found.has_value();
        if (ambiguous)
            break;
        found = QByteArray(entry->d_name);
    }
    ::closedir(dir);
    return ambiguous ? std::nullopt : found;
}

// The bytes of the entry `name` of `folder` (native, with its trailing "/";
// empty for the working folder), none when it cannot be found.
std::optional<QByteArray> FindEntryBytes(const QByteArray &folder, QStringView name)
{
    const QByteArray utf8 = name.toUtf8();
    if (Exists(folder + utf8))
        return utf8;
    const QByteArray gb18030 = EncodeGb18030(name.toString());
    if (Exists(folder + gb18030))
        return gb18030;
    if (name.contains(QChar::ReplacementCharacter))
        return UniqueEntryReadingAs(folder, name);
    return std::nullopt;
}

} // namespace

QString DecodeFileName(const QByteArray &name)
{
    // A "/" never occurs inside a UTF-8 sequence: a path that is valid
    // UTF-8 is made of valid UTF-8 names.
    if (std::optional<QString> text = DecodeUtf8(name))
        return *text;
    QString text;
    qsizetype start = 0;
    while (true) {
        const qsizetype slash = name.indexOf('/', start);
        const qsizetype end = slash < 0 ? name.size() : slash;
        text += DecodeComponent(QByteArrayView(name).sliced(start, end - start));
        if (slash < 0)
            return text;
        text += QLatin1Char('/');
        start = slash + 1;
    }
}

QByteArray EncodeFileName(const QString &path)
{
    const QByteArray utf8 = path.toUtf8();
    if (IsAscii(path) || Exists(utf8))
        return utf8;
    QByteArray found;
    const QList<QStringView> components = QStringView(path).split(u'/');
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            found += '/';
        const QStringView component = components[i];
        if (IsAscii(component)) {
            found += component.toLatin1();
            continue;
        }
        const std::optional<QByteArray> bytes = FindEntryBytes(found, component);
        if (!bytes)
            return utf8;
        found += *bytes;
    }
    return Exists(found) ? found : utf8;
}

QString ReadableFileName(const QString &path)
{
    return DecodeFileName(EncodeFileName(path));
}

QString FileNameFromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // Percent-encoded bytes that are no UTF-8 stay encoded in the URL's
    // encoded form; toLocalFile() would turn them into replacement characters.
    const QString path =
        DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    // A host names a shared folder, as toLocalFile() has it.
    const QString host = url.host();
    return host.isEmpty() ? path : QStringLiteral("//") + host + path;
}

QByteArray LocalFileUri(const QString &path)
{
    static const char kHex[] = "0123456789ABCDEF";
    // The characters GLib leaves unescaped in the path of a file URI.
    static const QByteArray kUnescaped("!$&'()*+,-./:=@_~");
    QByteArray uri("file://");
    for (const char byte : EncodeFileName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            kUnescaped.contains(char(c))) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

bool IsFolder(const QByteArray &nativePath)
{
    struct stat info;
    return ::stat(nativePath.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::unique_ptr<QFile> OpenFileForReading(const QByteArray &nativePath)
{
    // Asked before opening: opening a device can act (a tape drive rewinds),
    // and asked again of what was opened, in case the entry changed between.
    struct stat info;
    if (::stat(nativePath.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace pixtally
