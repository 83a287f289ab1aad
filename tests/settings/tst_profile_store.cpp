/*
 * Exercises ProfileStore, the INI-style reader and writer of Config.dat, mostly by comparing the
 * exact bytes on disk. Read tests cover parsing: numbers, trimming, quotes, case of keys and
 * sections, and the first occurrence of a key winning. Write tests cover what is kept byte for
 * byte and where a new key or section lands. Round-trip tests feed values the reader would
 * otherwise trim or unquote. The last tests run a second process against the same file, showing
 * that writes replace the file whole, wait for a held lock and report failure when it is never
 * given back.
 */
#include "settings/profile_store.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "support/write_lock_holder.h"

#include <QFile>
#include <QtTest>

using namespace pixtally;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as an empty array, so callers cannot tell an absent file from an empty
    // one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class ProfileStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readInt_data();
    void readInt();
    void readText_data();
    void readText();
    void readTextOfGbkFile();
    void write_data();
    void write();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();
    void lineBreakInValueCannotAddKey();
    void replacesFileAtomically();
    void writeTextsKeepsOrder();
    void twoWindowsKeepEachOthersKeys();
    void lockHeldByAnotherWindow_data();
    void lockHeldByAnotherWindow();
};

void ProfileStoreTest::readInt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("expected");
    // The default is 7 throughout; a null file means no Config.dat at all.
    QTest::newRow("no file") << QByteArray() << 7;
    QTest::newRow("key missing") << QByteArray("[Setting]\r\nother=3\r\n") << 7;
    QTest::newRow("empty value") << QByteArray("[Setting]\r\nk=\r\n") << 7;
    QTest::newRow("blank value") << QByteArray("[Setting]\r\nk=   \r\n") << 7;
    QTest::newRow("number") << QByteArray("[Setting]\r\nk=12\r\n") << 12;
    // Only leading digits are read, so "12abc" gives 12. "abc" gives 0 rather than the default, so
    // a present but non-numeric value is not treated as missing.
    QTest::newRow("number then text") << QByteArray("[Setting]\r\nk=12abc\r\n") << 12;
    QTest::newRow("no number") << QByteArray("[Setting]\r\nk=abc\r\n") << 0;
    QTest::newRow("signs") << QByteArray("[Setting]\r\nk=-5\r\n") << -5;
    QTest::newRow("plus sign") << QByteArray("[Setting]\r\nk=+3\r\n") << 3;
    // Reading stops at the x, so only the leading 0 counts.
    QTest::newRow("hex is not read") << QByteArray("[Setting]\r\nk=0x10\r\n") << 0;
    // The quotes are dropped before the number is read.
    QTest::newRow("quoted") << QByteArray("[Setting]\r\nk=\"42\"\r\n") << 42;
    // Only [Setting] is searched, so k in another section falls back to the default.
    QTest::newRow("key in another section") << QByteArray("[Other]\r\nk=5\r\n") << 7;
}

void ProfileStoreTest::readInt()
{
    QFETCH(QByteArray, file);
    QFETCH(int, expected);
    test::ScopedDataHome home;
    // A null array means no file; a non-null empty one still writes a zero-byte file (see
    // write_data).
    if (!file.isNull())
        test::WriteBytes(home.file("Config.dat"), file);
    // The default-constructed store uses the Config.dat in home, as writeTextsKeepsOrder checks
    // against store.path().
    QCOMPARE(ProfileStore().readInt("k", 7), expected);
}

void ProfileStoreTest::readText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    // A 1000-character value shows that reading has no short line limit.
    const QByteArray longValue(1000, 'x');
    // The default is "dflt" throughout.
    QTest::newRow("no file") << QByteArray() << "dflt";
    QTest::newRow("key missing") << QByteArray("[Setting]\r\n") << "dflt";
    // Unlike readInt, an empty text value is returned as is, not replaced by the default.
    QTest::newRow("empty value is not the default") << QByteArray("[Setting]\r\nk=\r\n") << "";
    // Blanks and tabs around the key and the value are trimmed; the blank inside "a b" stays.
    QTest::newRow("blanks around = trimmed") << QByteArray("[Setting]\r\n  k \t= a b \t\r\n") << "a b";
    QTest::newRow("key case ignored") << QByteArray("[Setting]\r\nK=v\r\n") << "v";
    // Section names are trimmed and compared without case.
    QTest::newRow("section case ignored") << QByteArray("[ setting ]\r\nk=v\r\n") << "v";
    // A repeated key does not override: "k=1" then "k=2" gives "1".
    QTest::newRow("first occurrence counts") << QByteArray("[Setting]\r\nk=1\r\nk=2\r\n") << "1";
    QTest::newRow("comment is no key") << QByteArray("[Setting]\r\n;k=c\r\n") << "dflt";
    QTest::newRow("line without = is no key") << QByteArray("[Setting]\r\nk\r\n") << "dflt";
    QTest::newRow("= and ; inside value") << QByteArray("[Setting]\r\nk=a=b;c\r\n") << "a=b;c";
    // Only a matching pair of outer quotes is dropped. What lies inside, blanks included, is kept:
    // ' a ' gives " a ".
    QTest::newRow("matching quotes dropped") << QByteArray("[Setting]\r\nk=' a '\r\n") << " a ";
    // A lone opening quote is part of the value.
    QTest::newRow("unmatched quote kept") << QByteArray("[Setting]\r\nk=\"a\r\n") << "\"a";
    QTest::newRow("lf line ends") << QByteArray("[Setting]\nj=1\nk=v\n") << "v";
    QTest::newRow("last line without line end") << QByteArray("[Setting]\r\nk=v") << "v";
    QTest::newRow("long value kept whole")
        << QByteArray("[Setting]\r\nk=" + longValue + "\r\n") << QString::fromLatin1(longValue);
    // A key above every section header belongs to no section, so it is not found.
    QTest::newRow("key before any section") << QByteArray("k=v\r\n[Setting]\r\n") << "dflt";
}

void ProfileStoreTest::readText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    test::ScopedDataHome home;
    if (!file.isNull())
        test::WriteBytes(home.file("Config.dat"), file);
    QCOMPARE(ProfileStore().readText("k", "dflt"), expected);
}

void ProfileStoreTest::readTextOfGbkFile()
{
    // As an older Windows installation wrote it, in GBK: a title, a footer
    // with the line-break marker, and the unit.
    const QByteArray gbk("[Setting]\r\n"
                         "PrintTile=\xbf\xec\xd3\xa1\xb5\xea\xb1\xa8\xbc\xdb\xb5\xa5\r\n"
                         "PrintName=\xd5\xd5\xcf\xe0\xb9\xdd[\xbb\xd8\xb3\xb5]\xb5\xda\xb6\xfe\xd0\xd0\r\n"
                         "dw=\xc3\xd7(m)\r\n");
    test::ScopedDataHome home;
    test::WriteBytes(home.file("Config.dat"), gbk);
    const ProfileStore store;
    // readText turns the file's non-UTF-8 bytes into these texts, so an existing file reads
    // correctly without conversion.
    QCOMPARE(store.readText("PrintTile"), QStringLiteral("快印店报价单"));
    // The [回车] marker comes back as plain text inside the value.
    QCOMPARE(store.readText("PrintName"), QStringLiteral("照相馆[回车]第二行"));
    QCOMPARE(store.readText("dw"), QStringLiteral("米(m)"));

    // Rewriting one key leaves the others byte for byte as they were.
    store.writeText("je", "1");
    // The new key is appended with CR LF after the last line of [Setting]. Every earlier byte is
    // unchanged, so the old text is not re-encoded.
    QCOMPARE(ReadAll(store.path()), gbk + "je=1\r\n");
}

void ProfileStoreTest::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    // With no file, the [Setting] header is created along with the key.
    QTest::newRow("no file") << QByteArray() << "mj"
                             << "4" << QByteArray("[Setting]\r\nmj=4\r\n");
    QTest::newRow("empty file") << QByteArray("") << "mj"
                                << "4" << QByteArray("[Setting]\r\nmj=4\r\n");
    // The key matches without case. The file's spelling MJ is kept, the blanks around = and the
    // value are dropped on that line only, and A and B are untouched.
    QTest::newRow("replaced where it stands, spelling kept")
        << QByteArray("[Setting]\r\nA=1\r\n  MJ = 6 \r\nB=2\r\n") << "mj"
        << "3" << QByteArray("[Setting]\r\nA=1\r\nMJ=3\r\nB=2\r\n");
    // A new key goes after the last non-blank line of [Setting], past the comment and before the
    // blank line and [Other]. The mj already in [Other] is left alone.
    QTest::newRow("added at end of section, before blank and next section")
        << QByteArray("[Setting]\r\nA=1\r\n; note\r\n\r\n[Other]\r\nmj=9\r\n") << "mj"
        << "2" << QByteArray("[Setting]\r\nA=1\r\n; note\r\nmj=2\r\n\r\n[Other]\r\nmj=9\r\n");
    // A missing [Setting] section is appended after a blank line, and the existing LF lines come
    // back as CR LF. The value reaches the file as the same bytes the GBK test reads as 米(m).
    QTest::newRow("section added after other sections")
        << QByteArray("[Other]\nx=1\n") << "dw"
        << "米(m)" << QByteArray("[Other]\r\nx=1\r\n\r\n[Setting]\r\ndw=\xc3\xd7(m)\r\n");
    // A comment above the first section, unknown keys and a line without = all survive.
    QTest::newRow("unknown keys and comments kept")
        << QByteArray(";by hand\r\n[Setting]\r\nFoo=bar\r\nje=2\r\nlegacy\r\n") << "je"
        << "0" << QByteArray(";by hand\r\n[Setting]\r\nFoo=bar\r\nje=0\r\nlegacy\r\n");
    QTest::newRow("empty value") << QByteArray("[Setting]\r\nPrintTile=x\r\n") << "PrintTile"
                                 << "" << QByteArray("[Setting]\r\nPrintTile=\r\n");
}

void ProfileStoreTest::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    test::ScopedDataHome home;
    // Same null-versus-empty rule as in readInt.
    if (!before.isNull())
        test::WriteBytes(home.file("Config.dat"), before);
    ProfileStore().writeText(key, value);
    QCOMPARE(ReadAll(home.file("Config.dat")), after);
}

void ProfileStoreTest::valuesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("value");
    // The reader trims blanks, so the writer must store these so that they survive.
    QTest::newRow("blanks at both ends") << "  title \t";
    // The reader drops a matching pair of quotes, so a value with its own quotes must be stored so
    // that they come back.
    QTest::newRow("own pair of quotes") << "\"quoted\"";
    QTest::newRow("own single quotes with blank") << "' x'";
    QTest::newRow("lone quote") << "\"";
    // The first character here is an ideographic space, which must also survive any trimming.
    QTest::newRow("ideographic space first") << QStringLiteral("　标题");
    // Characters the row names as beyond GBK must still round trip.
    QTest::newRow("beyond gbk") << QStringLiteral("照片😀𠀀é");
    QTest::newRow("= and ;") << "a=b ;c";
    // The marker text is stored and read back literally.
    QTest::newRow("marker") << QStringLiteral("A[回车]B");
    QTest::newRow("long") << QString(2000, QLatin1Char('w'));
}

void ProfileStoreTest::valuesReadBackAsWritten()
{
    QFETCH(QString, value);
    test::ScopedDataHome home;
    const ProfileStore store;
    store.writeText("PrintTile", value);
    QCOMPARE(store.readText("PrintTile"), value);
}

void ProfileStoreTest::lineBreakInValueCannotAddKey()
{
    test::ScopedDataHome home;
    const ProfileStore store;
    // The value holds LF and CR LF line breaks that could otherwise start a new line dw=x.
    store.writeText("PrintTile", "a\ndw=x\r\nb");
    QCOMPARE(store.readText("dw", "none"), QStringLiteral("none"));
    // Each of \n, \r and \n became a blank: "a\n" gives "a ", and "\r\n" gives two blanks before
    // b.
    QCOMPARE(store.readText("PrintTile"), QStringLiteral("a dw=x  b"));
}

void ProfileStoreTest::replacesFileAtomically()
{
    // The old file is replaced by a new one, never rewritten in place: a
    // reader that opened it before the write still sees all of it.
    const QByteArray before("[Setting]\r\nje=2\r\nFoo=bar\r\n");
    test::ScopedDataHome home;
    const QString path = test::WriteBytes(home.file("Config.dat"), before);
    QFile earlier(path);
    // Opened before the write so its handle still points to the old file afterwards.
    QVERIFY(earlier.open(QIODevice::ReadOnly));

    ProfileStore(path).writeText("je", "1");

    // The old handle reads all the old bytes, which only holds if the file was replaced, not
    // truncated and rewritten.
    QCOMPARE(earlier.readAll(), before);
    QCOMPARE(ReadAll(path), QByteArray("[Setting]\r\nje=1\r\nFoo=bar\r\n"));
    // Hidden files are listed too, so no temporary or lock file may be left beside Config.dat.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.dat"});
}

void ProfileStoreTest::writeTextsKeepsOrder()
{
    test::ScopedDataHome home;
    const ProfileStore store;
    // b appears twice: it keeps the position of its first entry and takes the value of its last,
    // giving b=3 before a=2.
    store.writeTexts({{"b", "1"}, {"a", "2"}, {"b", "3"}});
    QCOMPARE(ReadAll(store.path()), QByteArray("[Setting]\r\nb=3\r\na=2\r\n"));
    QCOMPARE(store.path(), home.file("Config.dat"));
}

void ProfileStoreTest::twoWindowsKeepEachOthersKeys()
{
    // Two windows write keys of their own into one Config.dat at the same
    // time; every write reads the file first, so without taking turns one
    // would put back a file that lacks what the other just wrote.
    test::ScopedDataHome home;
    const ProfileStore store;
    // Each side writes 40 keys of its own, so 80 must be present at the end.
    constexpr int kWrites = 40;
    test::SideChild other([&](const std::function<void()> &ready) {
        ready();
        // Any error text is gathered and returned, and the parent expects an empty output from the
        // child.
        QByteArray failures;
        for (int i = 0; i < kWrites; ++i) {
            if (const std::optional<FileError> error = store.writeText(QStringLiteral("other%1").arg(i), "o"))
                failures += error->message().toUtf8() + '\n';
        }
        return failures;
    });
    for (int i = 0; i < kWrites; ++i)
        QCOMPARE(store.writeText(QStringLiteral("mine%1").arg(i), "m"), std::nullopt);
    const test::ChildResult child = other.finish();
    QVERIFY(child.finished);
    QCOMPARE(child.output, QByteArray());

    // Read once after both sides finished. Any key lost to an overlapping read-modify-write is
    // listed by name.
    const IniFile file = store.snapshot();
    QStringList missing;
    for (int i = 0; i < kWrites; ++i) {
        for (const QString &key : {QStringLiteral("mine%1").arg(i), QStringLiteral("other%1").arg(i)}) {
            if (!file.value("Setting", key))
                missing << key;
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

void ProfileStoreTest::lockHeldByAnotherWindow_data()
{
    // true: the other window lets go while the write waits. false: it holds the lock until told.
    QTest::addColumn<bool>("givenBack"); // the other window lets go while the write waits
    QTest::newRow("given back while waiting") << true;
    QTest::newRow("held on") << false;
}

void ProfileStoreTest::lockHeldByAnotherWindow()
{
    QFETCH(bool, givenBack);
    test::ScopedDataHome home;
    const QByteArray before("[Setting]\r\nje=2\r\n");
    const QString path = test::WriteBytes(home.file("Config.dat"), before);
    using LetGo = test::WriteLockHolder::LetGo;
    test::WriteLockHolder other(path, givenBack ? LetGo::AfterAWhile : LetGo::WhenTold);

    // The write blocks here while the other process holds the lock.
    const std::optional<FileError> error = ProfileStore(path).writeText("je", "1");
    // Read right after the write returns. true means the lock had been given back before the write
    // finished.
    const bool writtenAfterGivenBack = other.gaveBack();
    const test::ChildResult child = other.finish();
    QVERIFY(child.finished);
    QCOMPARE(child.output, QByteArray());
    if (givenBack) {
        QVERIFY2(writtenAfterGivenBack, "the write waited for the lock");
        QCOMPARE(error, std::nullopt);
        QCOMPARE(ReadAll(path), QByteArray("[Setting]\r\nje=1\r\n"));
    } else {
        QVERIFY(!writtenAfterGivenBack);
        // Holding on past the wait makes the write fail, name the file in its message and leave
        // the old bytes.
        QVERIFY(error.has_value());
        QVERIFY2(error->message().contains(path), qPrintable(error->message()));
        QCOMPARE(ReadAll(path), before);
    }
}

QTEST_GUILESS_MAIN(ProfileStoreTest)
#include "tst_profile_store.moc"
