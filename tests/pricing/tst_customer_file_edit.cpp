/*
 * Tests how one window's CustomerFileEdit stores its customer list when the file on disk may have
 * been changed meanwhile. Each test writes a starting file under a scoped data home and reads it
 * into the edit. It may then overwrite the file as another window would, and calls store with a
 * scripted prompter or storeWithoutAsking with a fixed time. Checks cover the outcome, the file's
 * bytes, the questions shown, the list the edit now counts as stored and any timestamped backup
 * beside the file. Import and export of backups are checked to count as this window's own change
 * and to fail on unreachable paths.
 */
#include "pricing/customer_file_edit.h"
#include "support/metatypes.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

#include <QDir>
#include <QtTest>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

using Customers = QList<Customer>;

namespace {

// What the edit reads at the start: A at 30.00 and B at 12.
const QByteArray kRead("A\r\n30.00\r\nB\r\n12\r\n");
// Adds C to what was read, so storing it is a change made in this window.
const Customers kOurs{{"A", "30.00"}, {"B", "12"}, {"C", "5.00"}};
// Another window's version, different from both kRead and kOurs.
const QByteArray kTheirs("A\r\n30.00\r\nD\r\n8\r\n");
// A fixed time, so the backup's name can be predicted down to the second.
const QDateTime kNow(QDate(2026, 12, 13), QTime(21, 45, 30));

// A prompter that does something while its question is open, as another
// window (or the program being told to end) may.
class BusyPrompter : public ScriptedPrompter
{
public:
    std::function<void()> whileAsking;

    bool askYesNo(const QString &title, const QString &text) override
    {
        // std::exchange empties whileAsking before calling it, so the action runs once, on the
        // first question only, and a store started from inside it finds no action left.
        if (whileAsking)
            std::exchange(whileAsking, nullptr)();
        return ScriptedPrompter::askYesNo(title, text);
    }
};

// Backups written beside the customer file.
QStringList Backups(const ScopedDataHome &home)
{
    // Matches only backup files whose names start with CustomInfo.
    return QDir(home.path()).entryList({"CustomInfo*.bak"}, QDir::Files);
}

} // namespace

// One window's edit of the customer file while others may change it too.
class CustomerFileEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeAfterAChangeElsewhere_data();
    void storeAfterAChangeElsewhere();
    void storeWithoutAsking_data();
    void storeWithoutAsking();
    void endingWhileAskedWritesNothingMore();
    void importIsRemembered();
    void exportWritesWhatIsStored();
};

void CustomerFileEditTest::storeAfterAChangeElsewhere_data()
{
    QTest::addColumn<Customers>("stored");
    QTest::addColumn<QByteArray>("theirs");      // written elsewhere after reading; null: none
    QTest::addColumn<QByteArray>("whileAsking"); // written elsewhere during the first question
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<CustomerStoreResult::Outcome>("outcome");
    QTest::addColumn<QByteArray>("file");

    using O = CustomerStoreResult::Outcome;
    const QByteArray ours = EncodeCustomers(kOurs);
    const QByteArray third("E\r\n1\r\n");
    QTest::newRow("no change elsewhere")
        << kOurs << QByteArray() << QByteArray() << QList<bool>{} << 0 << O::Written << ours;
    QTest::newRow("yes overwrites") << kOurs << kTheirs << QByteArray() << QList<bool>{true} << 1
                                    << O::Written << ours;
    QTest::newRow("no keeps theirs") << kOurs << kTheirs << QByteArray() << QList<bool>{false} << 1
                                     << O::KeptTheirs << kTheirs;
    // The first yes is not final: third lands during that question, so the file changed again, a
    // second question is asked, and the no keeps third.
    QTest::newRow("changed again while asked, then no")
        << kOurs << kTheirs << third << QList<bool>{true, false} << 2 << O::KeptTheirs << third;
    QTest::newRow("changed again while asked, yes twice")
        << kOurs << kTheirs << third << QList<bool>{true, true} << 2 << O::Written << ours;
    // What is stored equals what was read, so this window changed nothing and the other window's
    // change is kept without a question.
    QTest::newRow("nothing changed here: theirs stands unasked")
        << DecodeCustomers(kRead) << kTheirs << QByteArray() << QList<bool>{} << 0 << O::KeptTheirs
        << kTheirs;
    // The other window wrote the very bytes being stored, so nothing is lost and nothing is asked.
    QTest::newRow("the same change made there")
        << kOurs << ours << QByteArray() << QList<bool>{} << 0 << O::Written << ours;
}

void CustomerFileEditTest::storeAfterAChangeElsewhere()
{
    QFETCH(Customers, stored);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, whileAsking);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(CustomerStoreResult::Outcome, outcome);
    QFETCH(QByteArray, file);

    ScopedDataHome home;
    // WriteBytes returns the path it wrote, which becomes the store's file.
    const QString path = WriteBytes(home.file("CustomInfo.dat"), kRead);
    CustomerFileEdit edit{CustomerStore(path)};
    edit.read();
    // A null array means no other write; an empty non-null one would write an empty file.
    if (!theirs.isNull())
        WriteBytes(path, theirs);
    BusyPrompter prompter;
    for (const bool answer : answers)
        prompter.yesNoAnswers.enqueue(answer);
    if (!whileAsking.isNull())
        prompter.whileAsking = [&] { WriteBytes(path, whileAsking); };

    const CustomerStoreResult result = edit.store(stored, prompter);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(FileBytes(path), file);
    QCOMPARE(prompter.shown.size(), questions);
    for (const QString &shown : std::as_const(prompter.shown))
        QCOMPARE(shown, "提示|" + CustomerFileChangedQuestion());
    // Whatever the outcome, the edit now holds the file's contents as its stored list.
    QCOMPARE(edit.storedCustomers(), DecodeCustomers(file));
    // store writes no backup in any of these rows.
    QVERIFY(Backups(home).isEmpty());

    // What is stored now counts as read: storing again asks nothing.
    prompter.shown.clear();
    // The same list stored again is Written with no question.
    QCOMPARE(edit.store(stored, prompter).outcome, CustomerStoreResult::Outcome::Written);
    QCOMPARE(prompter.shown, QStringList());
}

void CustomerFileEditTest::storeWithoutAsking_data()
{
    QTest::addColumn<Customers>("stored");
    QTest::addColumn<QByteArray>("theirs"); // null: none
    QTest::addColumn<bool>("fileIsAFolder");
    QTest::addColumn<CustomerStoreResult::Outcome>("outcome");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("backedUp");

    using O = CustomerStoreResult::Outcome;
    const QByteArray ours = EncodeCustomers(kOurs);
    QTest::newRow("no change elsewhere") << kOurs << QByteArray() << false << O::Written << ours << false;
    QTest::newRow("changed elsewhere: both kept")
        << kOurs << kTheirs << false << O::BackedUp << kTheirs << true;
    QTest::newRow("nothing changed here")
        << DecodeCustomers(kRead) << kTheirs << false << O::KeptTheirs << kTheirs << false;
    QTest::newRow("file cannot be written")
        << kOurs << QByteArray() << true << O::BackedUp << QByteArray() << true;
}

void CustomerFileEditTest::storeWithoutAsking()
{
    QFETCH(Customers, stored);
    QFETCH(QByteArray, theirs);
    QFETCH(bool, fileIsAFolder);
    QFETCH(CustomerStoreResult::Outcome, outcome);
    QFETCH(QByteArray, file);
    QFETCH(bool, backedUp);

    ScopedDataHome home;
    const QString path = home.file("CustomInfo.dat");
    // A folder at the file's path makes writing the file fail.
    if (fileIsAFolder)
        QVERIFY(QDir(home.path()).mkdir("CustomInfo.dat"));
    else
        WriteBytes(path, kRead);
    CustomerFileEdit edit{CustomerStore(path)};
    edit.read();
    if (!theirs.isNull())
        WriteBytes(path, theirs);

    // storeWithoutAsking never asks: when the file changed elsewhere or cannot be written, this
    // window's list goes into a timestamped backup beside it instead.
    const CustomerStoreResult result = edit.storeWithoutAsking(stored, kNow);
    QCOMPARE(result.outcome, outcome);
    if (!fileIsAFolder)
        QCOMPARE(FileBytes(path), file);
    // The error names the file's path only when the write failed.
    QCOMPARE(result.error.contains(path), fileIsAFolder);
    // The backup name is built from the file's base name and kNow to the second.
    const QString backup = home.file("CustomInfo[2026-12-13_214530].bak");
    QCOMPARE(result.backupPath, backedUp ? backup : QString());
    QCOMPARE(Backups(home), backedUp ? QStringList{QFileInfo(backup).fileName()} : QStringList());
    if (backedUp)
        QCOMPARE(CustomerStore(backup).load(), stored);

    // That ended the edit: a later store writes and asks nothing.
    ScriptedPrompter prompter;
    prompter.yesNoAnswers.enqueue(true);
    // The ended edit returns its earlier result again; the queued yes is never used.
    QCOMPARE(edit.store({{"Z", "1"}}, prompter), result);
    QCOMPARE(prompter.shown, QStringList());
    QVERIFY(!CustomerStore(path).load().contains(Customer{"Z", "1"}));
}

void CustomerFileEditTest::endingWhileAskedWritesNothingMore()
{
    // The program is told to end while the operator is being asked about
    // another window's change: the list goes beside the file, and the
    // answer that comes afterwards no longer writes anything.
    ScopedDataHome home;
    const QString path = WriteBytes(home.file("CustomInfo.dat"), kRead);
    CustomerFileEdit edit{CustomerStore(path)};
    edit.read();
    WriteBytes(path, kTheirs);
    BusyPrompter prompter;
    prompter.yesNoAnswers.enqueue(true);
    CustomerStoreResult ending;
    // Runs while store's one question is still open.
    prompter.whileAsking = [&] { ending = edit.storeWithoutAsking(kOurs, kNow); };

    const CustomerStoreResult result = edit.store(kOurs, prompter);
    QCOMPARE(ending.outcome, CustomerStoreResult::Outcome::BackedUp);
    // The yes that follows gets the ending result back instead of writing.
    QCOMPARE(result, ending);
    QCOMPARE(prompter.shown.size(), 1);
    // The file keeps the other window's version, and this window's list is in the backup.
    QCOMPARE(FileBytes(path), kTheirs);
    QCOMPARE(CustomerStore(ending.backupPath).load(), kOurs);
}

void CustomerFileEditTest::importIsRemembered()
{
    ScopedDataHome home;
    const QString path = WriteBytes(home.file("CustomInfo.dat"), kRead);
    CustomerFileEdit edit{CustomerStore(path)};
    edit.read();
    // Whatever the backup holds is taken, byte for byte.
    const QByteArray imported("a\r\r\n1\r\nodd\n");
    // The file takes the backup's bytes unchanged, not re-encoded.
    QCOMPARE(edit.importBackup(WriteBytes(home.file("old.bak"), imported)), CustomerMessage::Imported);
    QCOMPARE(FileBytes(path), imported);
    QCOMPARE(edit.storedCustomers(), (Customers{{"a", "1"}, {"odd", ""}}));

    // The import is this window's own doing: storing over it asks nothing.
    ScriptedPrompter prompter;
    // The import counts as read, so no question.
    QCOMPARE(edit.store(kOurs, prompter).outcome, CustomerStoreResult::Outcome::Written);
    QCOMPARE(prompter.shown, QStringList());

    // A backup that cannot be read changes nothing.
    QCOMPARE(edit.importBackup(home.file("missing.bak")), CustomerMessage::ImportFailed);
    // The failed import leaves kOurs from the store just before.
    QCOMPARE(edit.storedCustomers(), kOurs);
    QCOMPARE(CustomerStore(path).load(), kOurs);

    const QString backup = WriteBytes(home.file("b.bak"), "x\r\n1\r\n");
    // A file where the folder should be makes the target path unwritable.
    WriteBytes(home.file("blocked"), "a file where the folder should be");
    CustomerFileEdit nowhere{CustomerStore(home.file("blocked/CustomInfo.dat"))};
    QCOMPARE(nowhere.importBackup(backup), CustomerMessage::ImportFailed);
}

void CustomerFileEditTest::exportWritesWhatIsStored()
{
    ScopedDataHome home;
    const QString path = WriteBytes(home.file("CustomInfo.dat"), kRead);
    CustomerFileEdit edit{CustomerStore(path)};
    edit.read();
    ScriptedPrompter prompter;
    QCOMPARE(edit.store(kOurs, prompter).outcome, CustomerStoreResult::Outcome::Written);

    // An existing file with a non-ASCII name at the export path gets replaced.
    const QString backup = WriteBytes(home.file("客户信息导出.bak"), "old backup\r\n");
    QCOMPARE(edit.exportBackup(backup), CustomerMessage::Exported);
    QCOMPARE(FileBytes(backup), EncodeCustomers(kOurs));

    // A missing folder and an empty path both give ExportFailed.
    QCOMPARE(edit.exportBackup(home.file("missing/b.bak")), CustomerMessage::ExportFailed);
    QCOMPARE(edit.exportBackup(QString()), CustomerMessage::ExportFailed);
}

QTEST_GUILESS_MAIN(CustomerFileEditTest)
#include "tst_customer_file_edit.moc"
