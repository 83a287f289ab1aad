/*
 * Checks that Gb18030SaveFile, given text piece by piece through write() and finished by commit(),
 * leaves at the path exactly the GB18030 encoding of the joined pieces, replacing what the file
 * held. A successful commit returns no FileError. A failed commit returns one whose message names
 * the path, and leaves no file behind in the folder.
 */
#include "common/gb18030_save_file.h"
#include "common/text_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

class Gb18030SaveFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesMakeTheWholeText_data();
    void piecesMakeTheWholeText();
    void failureNamesPathAndKeepsOldFile();
};

void Gb18030SaveFileTest::piecesMakeTheWholeText_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("count");
    QTest::newRow("nothing") << "" << 1;
    QTest::newRow("one short piece") << "客户名称：A\r\n" << 1;
    // Far more than one encoding piece: ASCII, GBK, four-byte GB18030 and
    // surrogate pairs fall on every kind of boundary.
    QTest::newRow("many pieces") << "IMG_0001.JPG\r\n婚纱照\r\n😀𠀀é\r\n" << 40000;
    // One write of 700000 copies of U+5A5A, so a single piece is far larger than any chunk the
    // encoder may work in.
    QTest::newRow("one huge piece") << QString(700000, QChar(0x5A5A)) << 1;
}

void Gb18030SaveFileTest::piecesMakeTheWholeText()
{
    QFETCH(QString, piece);
    QFETCH(int, count);
    ScopedDataHome home;
    // The file already holds other bytes, so the comparison below shows that commit replaced them
    // and did not append.
    const QString path = WriteBytes(home.file("out.txt"), "old contents");

    Gb18030SaveFile file(path);
    QString whole;
    for (int i = 0; i < count; ++i) {
        file.write(piece);
        whole += piece;
    }
    QCOMPARE(ErrorMessage(file.commit()), QString());

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), EncodeGb18030(whole));
    // QDir::Hidden is included so that any file left next to out.txt would fail this check, even
    // if its name starts with a dot.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

void Gb18030SaveFileTest::failureNamesPathAndKeepsOldFile()
{
    ScopedDataHome home;
    const QString missing = home.file("missing/out.txt");
    Gb18030SaveFile inMissingFolder(missing);
    inMissingFolder.write(u"text");
    // The folder "missing" was never created, so the commit cannot succeed.
    const std::optional<FileError> error = inMissingFolder.commit();
    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains(missing), qPrintable(error->message()));

    // A folder in the way of the file: nothing is replaced, nothing is left.
    QVERIFY(QDir(home.path()).mkdir("taken"));
    Gb18030SaveFile onFolder(home.file("taken"));
    onFolder.write(u"text");
    QVERIFY(onFolder.commit().has_value());
    QVERIFY(QFileInfo(home.file("taken")).isDir());
    // No file at all is left, so nothing written for the commit remains beside the folder.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(Gb18030SaveFileTest)
#include "tst_gb18030_save_file.moc"
