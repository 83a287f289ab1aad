/*
 * Checks the file-name functions that let the program reach files whose names are stored as GBK
 * bytes, which Qt 6 reads as invalid UTF-8. initTestCase builds one tree under a temporary folder,
 * with GBK and UTF-8 names, mixed paths, a name stored in both encodings, an unreadable name, two
 * look-alike names and a named pipe. The tests decode bytes to text, encode text back to the bytes
 * actually on disk, give readable forms of Qt's text, convert file URLs both ways and open files
 * for reading. Encoding depends on what exists on disk, so the encode, readable-name, URI and
 * opening rows all name paths inside that tree.
 */
#include "common/file_names.h"
#include "support/native_names.h"
#include "support/test_support.h"

#include <QtTest>

#include <sys/stat.h>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// What a three-byte name that neither encoding reads decodes to, as the "neither" row shows.
const QString kReplacement3 = QStringLiteral("\uFFFD\uFFFD\uFFFD");

} // namespace

class FileNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void qtReadsEveryNameAsUtf8();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void decodedNamesEncodeBack();
    void readableName_data();
    void readableName();
    void fileNameFromUrl_data();
    void fileNameFromUrl();
    void localFileUriUsesTheBytesOnDisk();
    void openForReading_data();
    void openForReading();

private:
    ByteNamedTemporaryDir dir_;
    // The tree's root as text, which every test joins its relative paths onto.
    QString root_;
};

// <root>/gbk/测试.jpg         GBK file in a plain folder
// <root>/订单/测试.jpg        GBK file in a UTF-8 folder
// <root>/测试/订单.jpg        UTF-8 file in a GBK folder
// <root>/both/测试.jpg twice  under its UTF-8 and its GBK bytes
// <root>/bad/\xFF\xFE\xFD.jpg neither UTF-8 nor GB18030
// <root>/twins/\xFF.jpg and \xFE.jpg, which read alike
// <root>/pipe.jpg            a named pipe
void FileNamesTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    root_ = dir_.path();
    // The tree is built from raw bytes, so the root is encoded once and each name is appended as
    // bytes.
    const QByteArray root = QFile::encodeName(root_);
    const QByteArray utf8Test = QStringLiteral("测试").toUtf8();
    const QByteArray utf8Order = QStringLiteral("订单").toUtf8();
    QVERIFY(MakeNativeFolder(root + "/gbk"));
    QVERIFY(WriteNativeFile(root + "/gbk/" + kGbkTest + ".jpg", "gbk"));
    QVERIFY(MakeNativeFolder(root + "/" + utf8Order));
    QVERIFY(WriteNativeFile(root + "/" + utf8Order + "/" + kGbkTest + ".jpg", "gbk in utf8"));
    QVERIFY(MakeNativeFolder(root + "/" + kGbkTest));
    QVERIFY(WriteNativeFile(root + "/" + kGbkTest + "/" + utf8Order + ".jpg", "utf8 in gbk"));
    QVERIFY(MakeNativeFolder(root + "/both"));
    // Two files in one folder whose names differ only in their encoding; the "utf-8 first when
    // both exist" row relies on this pair.
    QVERIFY(WriteNativeFile(root + "/both/" + utf8Test + ".jpg", "utf8"));
    QVERIFY(WriteNativeFile(root + "/both/" + kGbkTest + ".jpg", "gbk"));
    QVERIFY(MakeNativeFolder(root + "/bad"));
    QVERIFY(WriteNativeFile(root + "/bad/" + kUnreadableJpeg, "bad"));
    QVERIFY(MakeNativeFolder(root + "/twins"));
    // Two single-byte names that both read as one replacement character, so their text names
    // collide.
    QVERIFY(WriteNativeFile(root + "/twins/\xFF.jpg", "ff"));
    QVERIFY(WriteNativeFile(root + "/twins/\xFE.jpg", "fe"));
    // A pipe without a writer would block a reader that waits for one.
    QVERIFY(::mkfifo(QByteArray(root + "/pipe.jpg").constData(), 0600) == 0);
}

// Qt 6 reads file names as UTF-8 whatever the locale (the tests may run in
// the C locale): a GBK name comes back as replacement characters that reach
// nothing. This is the fault the module exists for.
void FileNamesTest::qtReadsEveryNameAsUtf8()
{
    const QString decoded = QFile::decodeName(kGbkTest + ".jpg");
    // The two-character GBK name becomes four replacement characters, and that text finds no file.
    QCOMPARE(decoded, QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD.jpg"));
    QVERIFY(!QFile::exists(root_ + "/gbk/" + decoded));
    // Encoding goes the other way: text always becomes its UTF-8 bytes, which cannot reach the GBK
    // file.
    QCOMPARE(QFile::encodeName(QStringLiteral("测试")), QStringLiteral("测试").toUtf8());
}

void FileNamesTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("a.jpg") << QStringLiteral("a.jpg");
    QTest::newRow("utf-8") << QStringLiteral("测试.jpg").toUtf8() << QStringLiteral("测试.jpg");
    // Bytes that are not valid UTF-8 but do read as GBK decode to the GBK text.
    QTest::newRow("gbk") << kGbkTest + ".jpg" << QStringLiteral("测试.jpg");
    // A path mixing a UTF-8 folder with GBK components below it decodes into one readable string.
    QTest::newRow("gbk path under a utf-8 folder")
        << QStringLiteral("/图片/").toUtf8() + kGbkOrder + "/" + kGbkTest + ".jpg"
        << QStringLiteral("/图片/订单/测试.jpg");
    // Bytes that neither encoding reads turn into replacement characters, and the suffix stays
    // readable.
    QTest::newRow("neither") << kUnreadableJpeg << kReplacement3 + ".jpg";
    // A lead byte with nothing after it is no GB18030 character either.
    QTest::newRow("cut-off gbk") << QByteArray("a\xB2") << QStringLiteral("a\uFFFD");
    // A UTF-8 sequence cut short is no longer valid UTF-8, so its two bytes are read as GBK and
    // give one character.
    QTest::newRow("cut-off utf-8 read as gbk") << QByteArray("\xE6\xB5") << QStringLiteral("娴");
    // The byte-order mark is decoded as U+FEFF, not dropped.
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF"
                                                        "a")
                                          << QStringLiteral("\uFEFFa");
    QTest::newRow("empty") << QByteArray() << QString();
}

void FileNamesTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeFileName(bytes), text);
}

void FileNamesTest::encode_data()
{
    QTest::addColumn<QString>("below"); // the text under the root
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray utf8Test = QStringLiteral("测试").toUtf8();
    const QByteArray utf8Order = QStringLiteral("订单").toUtf8();
    // Each expected value is the bytes that exist on disk for that text, so the same text becomes
    // GBK in one place and UTF-8 in another.
    QTest::newRow("gbk file") << QStringLiteral("/gbk/测试.jpg") << QByteArray("/gbk/" + kGbkTest + ".jpg");
    QTest::newRow("gbk file in a utf-8 folder")
        << QStringLiteral("/订单/测试.jpg") << QByteArray("/" + utf8Order + "/" + kGbkTest + ".jpg");
    QTest::newRow("utf-8 file in a gbk folder")
        << QStringLiteral("/测试/订单.jpg") << QByteArray("/" + kGbkTest + "/" + utf8Order + ".jpg");
    QTest::newRow("gbk folder alone") << QStringLiteral("/测试") << QByteArray("/" + kGbkTest);
    // When both spellings exist, the UTF-8 one is chosen.
    QTest::newRow("utf-8 first when both exist")
        << QStringLiteral("/both/测试.jpg") << QByteArray("/both/" + utf8Test + ".jpg");
    // Text of replacement characters finds the one unreadable file whose bytes read as that text.
    QTest::newRow("unreadable name by its replacement characters")
        << QStringLiteral("/bad/") + kReplacement3 + ".jpg" << QByteArray("/bad/" + kUnreadableJpeg);
    // Qt's replacement-character reading of the GBK folder also leads to the folder's real bytes.
    QTest::newRow("gbk folder as Qt reads it") << QStringLiteral("/\uFFFD\uFFFD\uFFFD\uFFFD/订单.jpg")
                                               << QByteArray("/" + kGbkTest + "/" + utf8Order + ".jpg");
    // Two names read alike: neither is taken, and the text stays UTF-8.
    QTest::newRow("names that read alike")
        << QStringLiteral("/twins/\uFFFD.jpg") << QStringLiteral("/twins/\uFFFD.jpg").toUtf8();
    // Nothing on disk matches, so the text falls back to plain UTF-8.
    QTest::newRow("missing") << QStringLiteral("/新/测试.jpg") << QStringLiteral("/新/测试.jpg").toUtf8();
    // Even below a GBK folder that exists, a missing file makes the whole path UTF-8, including
    // the folder's part.
    QTest::newRow("missing below a gbk folder")
        << QStringLiteral("/测试/新.jpg") << QStringLiteral("/测试/新.jpg").toUtf8();
}

void FileNamesTest::encode()
{
    QFETCH(QString, below);
    QFETCH(QByteArray, bytes);
    // Only the part below the root is compared by its bytes, because the root is a plain path that
    // encodeName handles.
    QCOMPARE(EncodeFileName(root_ + below), QFile::encodeName(root_) + bytes);
}

void FileNamesTest::decodedNamesEncodeBack()
{
    // Relative paths resolve from the working folder, as the system's do.
    const QString previous = QDir::currentPath();
    // The working folder is restored before the comparison, so a failing QCOMPARE, which returns
    // at once, cannot leave it changed for later tests.
    QVERIFY(QDir::setCurrent(root_));
    const QByteArray gbkInUtf8 = QStringLiteral("订单/").toUtf8() + kGbkTest + ".jpg";
    const QByteArray relative = EncodeFileName(DecodeFileName(gbkInUtf8));
    QDir::setCurrent(previous);
    QCOMPARE(relative, gbkInUtf8);
    // An absolute path with a GBK file, one with an unreadable name, and one with a UTF-8 file in
    // a GBK folder must each come back as the same bytes after decoding and encoding.
    for (const QByteArray &below :
         {QByteArray("/gbk/" + kGbkTest + ".jpg"), QByteArray("/bad/" + kUnreadableJpeg),
          QByteArray("/" + kGbkTest + "/") + QStringLiteral("订单.jpg").toUtf8()}) {
        const QByteArray path = QFile::encodeName(root_) + below;
        QCOMPARE(EncodeFileName(DecodeFileName(path)), path);
    }
}

void FileNamesTest::readableName_data()
{
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("readable");
    // Replacement characters that stand for GBK bytes on disk are swapped for the GBK reading of
    // those bytes.
    QTest::newRow("gbk folder as Qt reads it")
        << QStringLiteral("/\uFFFD\uFFFD\uFFFD\uFFFD/订单.jpg") << QStringLiteral("/测试/订单.jpg");
    QTest::newRow("gbk file as Qt reads it")
        << QStringLiteral("/gbk/\uFFFD\uFFFD\uFFFD\uFFFD.jpg") << QStringLiteral("/gbk/测试.jpg");
    // An unreadable name has no better reading, so its text is kept.
    QTest::newRow("unreadable stays as it reads") << "/bad/" + kReplacement3 + ".jpg"
                                                  << "/bad/" + kReplacement3 + ".jpg";
    QTest::newRow("missing") << QStringLiteral("/新.jpg") << QStringLiteral("/新.jpg");
}

void FileNamesTest::readableName()
{
    QFETCH(QString, below);
    QFETCH(QString, readable);
    QCOMPARE(ReadableFileName(root_ + below), root_ + readable);
}

void FileNamesTest::fileNameFromUrl_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QString>("path");
    // Percent escapes are raw bytes: escapes that read as GBK decode as GBK, and UTF-8 escapes
    // decode as UTF-8.
    QTest::newRow("gbk bytes") << QByteArray("file:///tmp/%B6%A9%B5%A5/%B2%E2%CA%D4.jpg")
                               << QStringLiteral("/tmp/订单/测试.jpg");
    QTest::newRow("utf-8") << QByteArray("file:///tmp/%E8%AE%A2%E5%8D%95") << QStringLiteral("/tmp/订单");
    QTest::newRow("escaped blank") << QByteArray("file:///tmp/a%20b") << QStringLiteral("/tmp/a b");
    // A URL that is not a local file gives an empty string.
    QTest::newRow("not a file") << QByteArray("https://example.org/a.jpg") << QString();
}

void FileNamesTest::fileNameFromUrl()
{
    QFETCH(QByteArray, url);
    QFETCH(QString, path);
    QCOMPARE(FileNameFromUrl(QUrl::fromEncoded(url)), path);
}

void FileNamesTest::localFileUriUsesTheBytesOnDisk()
{
    // Slashes are left unescaped, so this prefix matches the start of each URI.
    const QByteArray root = QUrl::toPercentEncoding(root_, "/");
    // The URI is built from the bytes on disk, so the GBK file appears as its GBK escapes, not as
    // the UTF-8 escapes of its text.
    QCOMPARE(LocalFileUri(root_ + "/gbk/测试.jpg"), "file://" + root + "/gbk/%B2%E2%CA%D4.jpg");
    QCOMPARE(LocalFileUri(root_ + "/订单/测试.jpg"),
             "file://" + root + "/%E8%AE%A2%E5%8D%95/%B2%E2%CA%D4.jpg");
    // A path without a file is named by its UTF-8 bytes.
    QCOMPARE(LocalFileUri(root_ + "/新.jpg"), "file://" + root + "/%E6%96%B0.jpg");
}

void FileNamesTest::openForReading_data()
{
    QTest::addColumn<QString>("below");
    QTest::addColumn<QByteArray>("contents"); // empty: not opened
    QTest::newRow("gbk file") << QStringLiteral("/gbk/测试.jpg") << QByteArray("gbk");
    QTest::newRow("utf-8 file in a gbk folder")
        << QStringLiteral("/测试/订单.jpg") << QByteArray("utf8 in gbk");
    QTest::newRow("folder") << QStringLiteral("/gbk") << QByteArray();
    QTest::newRow("pipe") << QStringLiteral("/pipe.jpg") << QByteArray();
    QTest::newRow("missing") << QStringLiteral("/missing.jpg") << QByteArray();
}

void FileNamesTest::openForReading()
{
    QFETCH(QString, below);
    QFETCH(QByteArray, contents);
    // Set up before opening, so that it can tell afterwards whether the folder or the pipe was
    // opened at all.
    OpenWatch watch(root_ + below); // watches nothing for the missing file
    const std::unique_ptr<QFile> file = OpenFileForReading(EncodeFileName(root_ + below));
    // A handle comes back only for the two regular files; the folder, the pipe and the missing
    // path all give null.
    QCOMPARE(file != nullptr, !contents.isEmpty());
    if (file)
        QCOMPARE(file->readAll(), contents);
    else if (watch.isWatching())
        QVERIFY(!watch.wasOpened()); // neither the folder nor the pipe was opened at all
}

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_file_names.moc"
