/*
 * Tests the customer file's storage and the customer dialog's list logic. DecodeCustomers and load
 * turn bytes into name and price pairs split at LF; save writes them back with CRLF. findPrice,
 * NormalisePrice, CustomerList and CustomerBoxItems are checked against small lists.
 * saveIfUnchanged writes only when the file still holds the expected bytes, under a write lock
 * another holder may keep, and saveBeside writes timestamped backups next to the file. Each file
 * test runs in a ScopedDataHome, where a default CustomerStore finds its path.
 */
#include "common/file_write_lock.h"
#include "common/text_file.h"
#include "pricing/customer_list.h"
#include "pricing/customer_store.h"
#include "support/child_process.h"
#include "support/junk_bytes.h"
#include "support/metatypes.h"
#include "support/test_support.h"
#include "support/write_lock_holder.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

using Customers = QList<Customer>;

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives a marker text, so it never compares equal to an empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The dialog's list as texts, "number name price" per row, for short
// expectations.
QStringList Shown(const CustomerList &list)
{
    QStringList texts;
    for (const CustomerListRow &row : list.rows())
        texts.append(QStringLiteral("%1 %2 %3").arg(row.number).arg(row.customer.name, row.customer.price));
    return texts;
}

// Runs one button of the dialog on the list: "add", "modify <row>" or
// "remove <row>", with the texts of the two edits.
CustomerMessage Press(CustomerList &list, const QString &button, const QString &name, const QString &price)
{
    // Row indexes are zero-based; toInt gives 0 when the index is missing or not a number.
    const QStringList words = button.split(QLatin1Char(' '));
    if (words[0] == QLatin1String("add"))
        return list.add(name, price);
    if (words[0] == QLatin1String("modify"))
        return list.modify(words.value(1).toInt(), name, price);
    // remove reports false when no row is selected, which maps to NothingSelected; success maps to
    // None.
    return list.remove(words.value(1).toInt()) ? CustomerMessage::None : CustomerMessage::NothingSelected;
}

// Three customers with an ASCII name, a Chinese name and a name with a blank, shared across the
// tests.
const Customers kThree{{"abc", "30.00"}, {"王记", "45.5"}, {"Studio 9", "60"}};

} // namespace

class CustomerStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void saveWritesOneCrLfPerLine();
    void storeLivesInDataFolder();
    void absentOrUnreadableFileIsEmpty();
    void loadsJunk_data();
    void loadsJunk();
    void saveFailureNamesPath();
    void findPrice_data();
    void findPrice();
    void normalisePrice_data();
    void normalisePrice();
    void dialogButtons_data();
    void dialogButtons();
    void saveIfUnchanged_data();
    void saveIfUnchanged();
    void unreadableFileIsNeverWrittenOver();
    void lockHeldByAnotherWindow_data();
    void lockHeldByAnotherWindow();
    void backupBesideIsNamedWithTheTime();
    void customerBoxItems_data();
    void customerBoxItems();
};

void CustomerStoreTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Customers>("customers");

    QTest::newRow("empty") << QByteArray() << Customers{};
    QTest::newRow("pairs") << QByteArray("abc\r\n30.00\r\nxyz\r\n12.5\r\n")
                           << Customers{{"abc", "30.00"}, {"xyz", "12.5"}};
    // Every CR directly before the LF is dropped, however many.
    QTest::newRow("runs of cr before lf")
        << QByteArray("abc\r\r\r\n30.00\r\r\n") << Customers{{"abc", "30.00"}};
    QTest::newRow("lf only") << QByteArray("abc\n30.00\n") << Customers{{"abc", "30.00"}};
    // Lines pair up as name then price; a lone last name gets an empty price.
    QTest::newRow("odd line count: empty price")
        << QByteArray("abc\r\n30\r\nxyz\r\n") << Customers{{"abc", "30"}, {"xyz", ""}};
    // The empty line after the last price makes a customer with an empty name.
    QTest::newRow("trailing empty line: empty customer")
        << QByteArray("abc\r\n30\r\n\r\n") << Customers{{"abc", "30"}, {"", ""}};
    // The last line counts even without an LF.
    QTest::newRow("last line without lf") << QByteArray("abc\r\n30") << Customers{{"abc", "30"}};
    // A CR not followed by LF is no line end; it stays in the text.
    QTest::newRow("lone cr stays") << QByteArray("a\rb\r\n3\r") << Customers{{"a\rb", "3\r"}};
    QTest::newRow("nothing trimmed") << QByteArray(" abc \r\n 30 \xD4\xAA\r\n")
                                     << Customers{{" abc ", " 30 元"}};
    // Duplicates stay, in file order.
    QTest::newRow("duplicates kept") << QByteArray("a\r\n1\r\na\r\n2\r\n")
                                     << Customers{{"a", "1"}, {"a", "2"}};
    QTest::newRow("gbk from windows")
        << QByteArray("\xCD\xF5\xBC\xC7\r\n30.00\r\n") << Customers{{"王记", "30.00"}};
}

void CustomerStoreTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Customers, customers);
    QCOMPARE(DecodeCustomers(bytes), customers);
}

void CustomerStoreTest::saveWritesOneCrLfPerLine()
{
    ScopedDataHome home;
    CustomerStore store;
    // Runs of CR and a bare LF in the file.
    WriteBytes(store.path(), "abc\r\r\n30.00\r\r\r\n\xCD\xF5\xBC\xC7\n12\r\n");
    // ErrorMessage gives an empty string on success, so a failure prints its message.
    QCOMPARE(ErrorMessage(store.save(store.load())), QString());
    // Saving what was loaded rewrites every line end as one CRLF.
    QCOMPARE(ReadBytes(store.path()), QByteArray("abc\r\n30.00\r\n\xCD\xF5\xBC\xC7\r\n12\r\n"));

    // Characters GBK lacks survive, and an empty list empties the file.
    const Customers beyond{{"𠀀😀", "1"}};
    QCOMPARE(ErrorMessage(store.save(beyond)), QString());
    QCOMPARE(store.load(), beyond);
    QCOMPARE(ErrorMessage(store.save({})), QString());
    QCOMPARE(ReadBytes(store.path()), QByteArray());
}

void CustomerStoreTest::storeLivesInDataFolder()
{
    ScopedDataHome home;
    // The default store resolves its path inside the data home.
    QCOMPARE(CustomerStore().path(), home.file("CustomInfo.dat"));
    // On the first start the data folder is not there yet: the first store
    // makes it.
    const CustomerStore firstStart(home.file("not-made-yet/CustomInfo.dat"));
    // save returns no error and makes the missing folder.
    QCOMPARE(firstStart.save({Customer{"A-Photo", "30.00"}}), std::nullopt);
    QCOMPARE(firstStart.load().size(), 1);
}

void CustomerStoreTest::absentOrUnreadableFileIsEmpty()
{
    ScopedDataHome home;
    CustomerStore store;
    QVERIFY(store.load().isEmpty());
    // With no file, findPrice finds nothing.
    QCOMPARE(store.findPrice("abc"), std::nullopt);
    // A folder at the file's path cannot be read and loads as an empty list.
    QVERIFY(QDir(home.path()).mkdir("CustomInfo.dat"));
    QVERIFY(store.load().isEmpty());
}

void CustomerStoreTest::loadsJunk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Customers>("customers");

    // Junk as the name of the second of three customers: the pairs around
    // it stay paired.
    const auto around = [](const QByteArray &junk) {
        // The junk becomes the second customer's name, between lines that keep the other pairs
        // aligned.
        return "abc\r\n30.00\r\n" + junk + "\r\n45.5\r\nStudio 9\r\n60\r\n";
    };
    const auto named = [](const QString &name) {
        return Customers{{"abc", "30.00"}, {name, "45.5"}, {"Studio 9", "60"}};
    };

    QTest::newRow("bytes that are no GB18030") << around(InvalidGb18030()) << named(InvalidGb18030Text());
    QTest::newRow("NULs") << around(QByteArray("\0a\0", 3)) << named(QString::fromLatin1("\0a\0", 3));
    // 4096 bytes from seed 13 with line ends left out, so they stay one line.
    const QByteArray random = RandomBytes(4096, 13, LineEnds::LeftOut);
    QTest::newRow("random bytes") << around(random) << named(TextOfLine(random));
    // 10 << 20 is 10,485,760 bytes of 'x' on a single line.
    QTest::newRow("a 10 MB line") << around(QByteArray(10 << 20, 'x'))
                                  << named(QString(10 << 20, QLatin1Char('x')));
    // Lines end at LF alone: a file with CR line ends is one name.
    QTest::newRow("cr only") << QByteArray("abc\r30.00\rxyz\r12\r")
                             << Customers{{"abc\r30.00\rxyz\r12\r", ""}};
    QByteArray many;
    Customers manyCustomers;
    // 100,000 pairs, each name encoded in GB18030 and each price the index.
    for (int i = 0; i < 100000; ++i) {
        manyCustomers.append({QStringLiteral("客户%1").arg(i), QString::number(i)});
        many += EncodeGb18030(manyCustomers.last().name) + "\r\n" + QByteArray::number(i) + "\r\n";
    }
    QTest::newRow("a hundred thousand customers") << many << manyCustomers;
    // UTF-16 text: each LF is followed by a NUL, which starts the next line.
    QTest::newRow("utf-16") << QByteArray("a\0\r\0\n\0"
                                          "3\0\r\0\n\0",
                                          12)
                            << Customers{{QString::fromLatin1("a\0\r\0", 4), QString::fromLatin1("\0"
                                                                                                 "3\0\r\0",
                                                                                                 5)},
                                         {QString::fromLatin1("\0", 1), ""}};
}

void CustomerStoreTest::loadsJunk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Customers, customers);
    ScopedDataHome home;
    // WriteBytes returns the path, so the store reads what was just written.
    const Customers loaded = CustomerStore(WriteBytes(home.file("CustomInfo.dat"), bytes)).load();
    QCOMPARE(loaded.size(), customers.size());
    // Compared one customer at a time, so a failure names its index instead of printing lists that
    // can hold 10 MB.
    for (qsizetype i = 0; i < customers.size(); ++i)
        QVERIFY2(loaded[i] == customers[i], qPrintable(QStringLiteral("customer %1").arg(i)));
}

void CustomerStoreTest::saveFailureNamesPath()
{
    ScopedDataHome home;
    // A file where the folder should be makes the save fail.
    WriteBytes(home.file("blocked"), "a file where the folder should be");
    const CustomerStore store(home.file("blocked/CustomInfo.dat"));
    const std::optional<FileError> error = store.save(kThree);
    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains(store.path()), qPrintable(error->message()));
}

void CustomerStoreTest::findPrice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("price");
    QTest::newRow("found") << "王记" << std::optional<QString>("45.5");
    // The data holds abc twice, at 30.00 and later at 99; the first one in the list wins.
    QTest::newRow("first of two") << "abc" << std::optional<QString>("30.00");
    // Names match exactly, by case and by blanks.
    QTest::newRow("case matters") << "ABC" << std::optional<QString>();
    QTest::newRow("blanks matter") << "abc " << std::optional<QString>();
    // An empty name finds the customer saved with an empty name.
    QTest::newRow("empty name") << "" << std::optional<QString>("9");
}

void CustomerStoreTest::findPrice()
{
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, price);
    ScopedDataHome home;
    CustomerStore store;
    // kThree plus a later duplicate abc at 99 and a customer with an empty name at 9.
    QCOMPARE(ErrorMessage(store.save(kThree + Customers{{"abc", "99"}, {"", "9"}})), QString());
    QCOMPARE(store.findPrice(name), price);
}

void CustomerStoreTest::normalisePrice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Every stored price gets exactly two decimals.
    QTest::newRow("decimals added") << "12.5"
                                    << "12.50";
    QTest::newRow("rounded") << "12.345"
                             << "12.35";
    QTest::newRow("not a number") << "abc"
                                  << "0.00";
    // The leading number is read and the rest ignored.
    QTest::newRow("unit after the number") << "3元"
                                           << "3.00";
    // An empty or unparsable text gives 0.00.
    QTest::newRow("empty") << ""
                           << "0.00";
    QTest::newRow("leading blanks") << "  7"
                                    << "7.00";
    // The exponent form is read as a number.
    QTest::newRow("exponent") << "1e2"
                              << "100.00";
    // Reading stops at the comma, so only 12 is taken.
    QTest::newRow("comma is not a decimal point") << "12,5"
                                                  << "12.00";
}

void CustomerStoreTest::normalisePrice()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(NormalisePrice(typed), stored);
}

void CustomerStoreTest::dialogButtons_data()
{
    // Each case starts from the three customers of kThree, numbered 1–3,
    // presses the buttons in turn and checks every message and the rows.
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QList<CustomerMessage>>("messages");
    QTest::addColumn<QStringList>("shown");

    using M = CustomerMessage;
    const QStringList three{"1 abc 30.00", "2 王记 45.5", "3 Studio 9 60"};

    // Names are case-sensitive, so ABC is new; its 12.5 is stored as 12.50 under number 4.
    QTest::newRow("add normalises the price")
        << QStringList{"add"} << QStringList{"ABC"} << QStringList{"12.5"} << QList<M>{M::None}
        << three + QStringList{"4 ABC 12.50"};
    // Each refusal leaves the list unchanged; the third add fails because abc is taken.
    QTest::newRow("add refuses empty name, empty price, taken name")
        << QStringList{"add", "add", "add"} << QStringList{"", "new", "abc"} << QStringList{"5", "", "5"}
        << QList<M>{M::NameEmpty, M::PriceEmpty, M::NameTaken} << three;
    QTest::newRow("empty name is checked before empty price")
        << QStringList{"add"} << QStringList{""} << QStringList{""} << QList<M>{M::NameEmpty} << three;
    // A price that is no number is accepted and normalised: "abc" to 0.00, "3元" to 3.00.
    QTest::newRow("add with a price that is no number")
        << QStringList{"add", "add"} << QStringList{"x", "y"} << QStringList{"abc", "3元"}
        << QList<M>{M::None, M::None} << three + QStringList{"4 x 0.00", "5 y 3.00"};
    // Modify skips add's checks: row index 1 becomes an empty name at 0.00 and row index 2 takes
    // the taken name abc; prices are still normalised.
    QTest::newRow("modify stores unchecked")
        << QStringList{"modify 1", "modify 2"} << QStringList{"", "abc"} << QStringList{"", "7"}
        << QList<M>{M::None, M::None} << QStringList{"1 abc 30.00", "2  0.00", "3 abc 7.00"};
    // -1 and 3 fall outside the indexes 0–2.
    QTest::newRow("modify without selection")
        << QStringList{"modify -1", "modify 3"} << QStringList{"x", "x"} << QStringList{"1", "1"}
        << QList<M>{M::NothingSelected, M::NothingSelected} << three;
    // Removing index 1 leaves numbers 1 and 3; the added row is numbered 3 as well.
    QTest::newRow("delete keeps the numbers, add repeats one")
        << QStringList{"remove 1", "add"} << QStringList{"", "new"} << QStringList{"", "8"}
        << QList<M>{M::None, M::None} << QStringList{"1 abc 30.00", "3 Studio 9 60", "3 new 8.00"};
    QTest::newRow("delete without selection changes nothing")
        << QStringList{"remove -1"} << QStringList{""} << QStringList{""} << QList<M>{M::NothingSelected}
        << three;
    // After index 0 is removed, the name abc is free to be added again.
    QTest::newRow("a deleted name may be added again")
        << QStringList{"remove 0", "add"} << QStringList{"", "abc"} << QStringList{"", "1"}
        << QList<M>{M::None, M::None} << QStringList{"2 王记 45.5", "3 Studio 9 60", "3 abc 1.00"};
}

void CustomerStoreTest::dialogButtons()
{
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, names);
    QFETCH(QStringList, prices);
    QFETCH(QList<CustomerMessage>, messages);
    QFETCH(QStringList, shown);

    CustomerList list(kThree);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        QCOMPARE(Press(list, buttons[i], names[i], prices[i]), messages[i]);
    QCOMPARE(Shown(list), shown);
    // The list's customers match the shown rows in count.
    QCOMPARE(list.customers().size(), shown.size());
}

void CustomerStoreTest::customerBoxItems_data()
{
    QTest::addColumn<Customers>("customers");
    QTest::addColumn<QStringList>("items");
    // The add-new item comes last, even with no customers.
    QTest::newRow("no customers") << Customers{} << QStringList{"添加新客户..."};
    QTest::newRow("file order, duplicates kept") << Customers{{"z", "1"}, {"a", "2"}, {"z", "3"}, {"", "4"}}
                                                 << QStringList{"z", "a", "z", "", "添加新客户..."};
    // A customer named like the item is listed first, and the real item is still the last.
    QTest::newRow("a customer named like the item")
        << Customers{{"添加新客户...", "5"}} << QStringList{"添加新客户...", "添加新客户..."};
}

void CustomerStoreTest::customerBoxItems()
{
    QFETCH(Customers, customers);
    QFETCH(QStringList, items);
    QCOMPARE(CustomerBoxItems(customers), items);
    QCOMPARE(CustomerBoxItems(customers).last(), AddCustomerItem());
}

void CustomerStoreTest::saveIfUnchanged_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("written");

    const QByteArray read("abc\r\n30.00\r\n");
    // The file holds exactly the expected bytes, so the save goes ahead.
    QTest::newRow("as read") << read << read << true;
    // A missing file and an empty file both match an empty expectation.
    QTest::newRow("no file, read as none") << QByteArray() << QByteArray("") << true;
    QTest::newRow("empty file, read as no file") << QByteArray("") << QByteArray("") << true;
    QTest::newRow("changed by another window") << QByteArray("abc\r\n31.00\r\n") << read << false;
    // An empty expectation but content on disk counts as a change.
    QTest::newRow("made by another window") << QByteArray("x\r\n1\r\n") << QByteArray("") << false;
    QTest::newRow("emptied by another window") << QByteArray("") << read << false;
    // A deleted file differs from a non-empty expectation.
    QTest::newRow("deleted by another window") << QByteArray() << read << false;
    // Contents count, not their spelling: line ends of another kind are a
    // change too.
    QTest::newRow("line ends changed") << QByteArray("abc\n30.00\n") << read << false;
    // The other window stored the very list being stored: nothing is lost.
    QTest::newRow("other window stored the same list") << EncodeCustomers(kThree) << read << true;
}

void CustomerStoreTest::saveIfUnchanged()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, expected);
    QFETCH(bool, written);
    ScopedDataHome home;
    const CustomerStore store;
    if (!file.isNull())
        WriteBytes(store.path(), file);

    const ConditionalSave saved = store.saveIfUnchanged(kThree, expected);
    if (written) {
        QCOMPARE(saved.outcome, ConditionalSave::Outcome::Written);
        // When written, bytes returns what was written.
        QCOMPARE(saved.bytes, EncodeCustomers(kThree));
        QCOMPARE(ReadBytes(store.path()), EncodeCustomers(kThree));
    } else {
        QCOMPARE(saved.outcome, ConditionalSave::Outcome::ChangedElsewhere);
        // When refused, bytes holds what the file holds now, empty for a missing file.
        QCOMPARE(saved.bytes, file.isNull() ? QByteArray("") : file);
        QCOMPARE(ReadBytes(store.path()), file.isNull() ? QByteArray("(unreadable)") : file);
    }
    // The lock file is gone afterwards, whether the save wrote or not.
    QCOMPARE(QFile::exists(FileWriteLock::lockPath(store.path())), false);
}

void CustomerStoreTest::unreadableFileIsNeverWrittenOver()
{
    // What such a file holds is unknown, so it cannot be told whether
    // another window changed it; it is left alone and the failure names it.
    ScopedDataHome home;
    const CustomerStore store;
    QVERIFY(QDir(home.path()).mkdir("CustomInfo.dat"));
    // readBytes gives nullopt for a path it cannot read.
    QCOMPARE(store.readBytes(), std::nullopt);
    const ConditionalSave saved = store.saveIfUnchanged(kThree, std::nullopt);
    QCOMPARE(saved.outcome, ConditionalSave::Outcome::Failed);
    QVERIFY2(saved.error->message().contains(store.path()), qPrintable(saved.error->message()));
    // The folder is still there after the failed save.
    QVERIFY(QFileInfo(store.path()).isDir());
}

void CustomerStoreTest::lockHeldByAnotherWindow_data()
{
    QTest::addColumn<bool>("givenBack"); // the other window lets go while the write waits
    QTest::newRow("given back while waiting") << true;
    QTest::newRow("held on") << false;
}

void CustomerStoreTest::lockHeldByAnotherWindow()
{
    QFETCH(bool, givenBack);
    ScopedDataHome home;
    const CustomerStore store;
    const QByteArray before("abc\r\n30.00\r\n");
    WriteBytes(store.path(), before);
    using LetGo = WriteLockHolder::LetGo;
    // WriteLockHolder takes the file's write lock as another window would; AfterAWhile lets go on
    // its own, WhenTold holds on until finish.
    WriteLockHolder other(store.path(), givenBack ? LetGo::AfterAWhile : LetGo::WhenTold);

    const ConditionalSave saved = store.saveIfUnchanged(kThree, before);
    // Read right after the save returns and before finish, so it tells whether the save waited for
    // the lock.
    const bool writtenAfterGivenBack = other.gaveBack();
    const ChildResult child = other.finish();
    QVERIFY(child.finished);
    // The holder must report nothing.
    QCOMPARE(child.output, QByteArray());
    if (givenBack) {
        QVERIFY2(writtenAfterGivenBack, "the write waited for the lock");
        QCOMPARE(saved.outcome, ConditionalSave::Outcome::Written);
        QCOMPARE(ReadBytes(store.path()), EncodeCustomers(kThree));
    } else {
        QVERIFY(!writtenAfterGivenBack);
        // When the lock never comes back, the save fails, names the path and leaves the file as it
        // was.
        QCOMPARE(saved.outcome, ConditionalSave::Outcome::Failed);
        QVERIFY2(saved.error->message().contains(store.path()), qPrintable(saved.error->message()));
        QCOMPARE(ReadBytes(store.path()), before);
    }
}

void CustomerStoreTest::backupBesideIsNamedWithTheTime()
{
    ScopedDataHome home;
    const CustomerStore store;
    WriteBytes(store.path(), "theirs\r\n1\r\n");
    const QDateTime now(QDate(2026, 12, 13), QTime(21, 45, 30));
    // Two in one second, as two windows ending at once write them.
    const SideBackup first = store.saveBeside(kThree, now);
    const SideBackup second = store.saveBeside({{"b", "2"}}, now);
    QCOMPARE(first.error, std::nullopt);
    QCOMPARE(second.error, std::nullopt);
    QCOMPARE(first.path, home.file("CustomInfo[2026-12-13_214530].bak"));
    // A second backup in the same second gets "-2" before ".bak".
    QCOMPARE(second.path, home.file("CustomInfo[2026-12-13_214530]-2.bak"));
    QCOMPARE(ReadBytes(first.path), EncodeCustomers(kThree));
    QCOMPARE(ReadBytes(second.path), QByteArray("b\r\n2\r\n"));
    // The store's own file is left as it was.
    QCOMPARE(ReadBytes(store.path()), QByteArray("theirs\r\n1\r\n"));

    // With the folder missing, nothing is written: the path is empty and the error names the
    // backup path that was tried.
    const SideBackup nowhere = CustomerStore(home.file("missing/CustomInfo.dat")).saveBeside(kThree, now);
    QVERIFY(nowhere.path.isEmpty());
    QVERIFY(nowhere.error.has_value());
    QVERIFY2(nowhere.error->message().contains(home.file("missing/CustomInfo[2026-12-13_214530].bak")),
             qPrintable(nowhere.error->message()));
}

QTEST_GUILESS_MAIN(CustomerStoreTest)
#include "tst_customer_store.moc"
