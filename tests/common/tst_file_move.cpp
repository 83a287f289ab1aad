/*
 * Checks MoveFileReplacing, which moves a file to a path and replaces any file already there.
 * Moves are tested within one file system and from a second one, both onto an existing file and to
 * a new name. After a move the source must be gone, the target must hold the source's bytes and
 * modification time, and the target folder must hold no leftover files. A failed move must name
 * the target path and leave both files untouched. ScopedDataHome gives each row a fresh folder.
 */
#include "common/file_move.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Carries milliseconds, so the check on the moved file shows its modification time is kept to the
// millisecond.
const QDateTime kWritten(QDate(2015, 3, 1), QTime(14, 25, 30, 250));

// Writes the bytes and then sets the file's modification time to kWritten; if the file cannot be
// opened, it keeps the time of the write.
QString WriteOld(const QString &path, const QByteArray &bytes)
{
    WriteBytes(path, bytes);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(kWritten, QFileDevice::FileModificationTime);
    return path;
}

dev_t DeviceOf(const QString &path)
{
    struct stat info
    {
    };
    // Gives the device number of the file system holding path, or 0 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}

} // namespace

// Kept lists move into place in one step, and still move where no rename
// reaches.
class FileMoveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void move_data();
    void move();
    void failure_data();
    void failure();
};

void FileMoveTest::move_data()
{
    QTest::addColumn<bool>("acrossFileSystems");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("rename over a file") << false << true;
    QTest::newRow("rename to a new name") << false << false;
    QTest::newRow("across file systems, over a file") << true << true;
    QTest::newRow("across file systems, to a new name") << true << false;
}

void FileMoveTest::move()
{
    QFETCH(bool, acrossFileSystems);
    QFETCH(bool, targetExists);

    ScopedDataHome home;
    // /dev/shm is a file system of its own on Linux.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/pixtally-move-XXXXXX"));
    // Skipped when /dev/shm cannot hold a temporary folder or shares a device with the data home,
    // since no move across file systems could then take place.
    if (acrossFileSystems && (!elsewhere.isValid() || DeviceOf(elsewhere.path()) == DeviceOf(home.path())))
        QSKIP("no second file system to move from");

    // 8 bytes (two 3-byte characters plus CRLF) times 300000 gives 2,400,000 bytes, and any change
    // to the non-ASCII text or line ends would show in the byte comparison.
    const QByteArray bytes = QByteArray("列表\r\n").repeated(300000);
    const QString from = WriteOld((acrossFileSystems ? elsewhere.path() : home.path()) + "/from.vlf", bytes);
    const QString to = home.file("to.vlf");
    if (targetExists)
        WriteBytes(to, "old list");

    // Comparing the message rather than the optional makes a failure print its text.
    QCOMPARE(ErrorMessage(MoveFileReplacing(from, to)), QString());
    QVERIFY(!QFileInfo::exists(from));
    QCOMPARE(FileBytes(to), bytes);
    QCOMPARE(QFileInfo(to).lastModified(), kWritten);
    // Nothing left beside it.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"to.vlf"});
}

void FileMoveTest::failure_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Both rows first write from.vlf and to.vlf, so each failure must leave the source and the
    // existing target as they were.
    QTest::newRow("no such file") << "missing.vlf"
                                  << "to.vlf";
    QTest::newRow("no such folder to move to") << "from.vlf"
                                               << "missing/to.vlf";
}

void FileMoveTest::failure()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    ScopedDataHome home;
    WriteOld(home.file("from.vlf"), "the list");
    WriteBytes(home.file("to.vlf"), "old list");
    const std::optional<FileError> error = MoveFileReplacing(home.file(from), home.file(to));
    QVERIFY(error.has_value());
    // The message must contain the target path even when it is the source that is missing.
    QVERIFY2(error->message().contains(home.file(to)), qPrintable(error->message()));
    QCOMPARE(FileBytes(home.file("from.vlf")), QByteArray("the list"));
    QCOMPARE(FileBytes(home.file("to.vlf")), QByteArray("old list"));
}

QTEST_GUILESS_MAIN(FileMoveTest)
#include "tst_file_move.moc"
