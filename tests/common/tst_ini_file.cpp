#include "common/ini_file.h"
#include "common/text_file.h"
#include "support/junk_bytes.h"
#include "support/test_support.h"

#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

// Keys of section "Setting" and what each must read as; nullopt: missing.
using KeyValues = QList<std::pair<QString, std::optional<QString>>>;
Q_DECLARE_METATYPE(KeyValues)

namespace {

const QString kSection = QStringLiteral("Setting");

// A key before the junk and one after it, each in its own line.
QByteArray Around(const QByteArray &junk)
{
    return "[Setting]\r\nbefore=1\r\n" + junk + "\r\nafter=2\r\n";
}

KeyValues GoodKeysAnd(const KeyValues &more = {})
{
    return KeyValues{{"before", "1"}, {"after", "2"}} + more;
}

// Whether `lines` holds every line of `original` in the same order.
bool KeepsInOrder(const QStringList &lines, const QStringList &original)
{
    qsizetype at = 0;
    for (const QString &line : original) {
        while (at < lines.size() && lines[at] != line)
            ++at;
        if (at == lines.size())
            return false;
        ++at;
    }
    return true;
}

} // namespace

class IniFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void junkFiles_data();
    void junkFiles();
};

void IniFileTest::junkFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<KeyValues>("keys");

    QTest::newRow("bytes that are no GB18030, as a line")
        << Around(InvalidGb18030()) << GoodKeysAnd({{InvalidGb18030Text(), std::nullopt}});
    QTest::newRow("bytes that are no GB18030, in a value")
        << Around("title=" + InvalidGb18030()) << GoodKeysAnd({{"title", InvalidGb18030Text()}});
    QTest::newRow("NULs in a value") << Around(QByteArray("title=a\0b\0", 10))
                                     << GoodKeysAnd({{"title", QString::fromLatin1("a\0b\0", 4)}});
    QTest::newRow("random bytes in a line")
        << Around(RandomBytes(4096, 3, LineEnds::LeftOut)) << GoodKeysAnd();
    // Junk lines that happen to look like a section end section Setting, so
    // the file goes on with a section of its own after them.
    QTest::newRow("binary junk between two sections")
        << QByteArray("[Setting]\r\nbefore=1\r\n") + RandomBytes(8192, 5, LineEnds::Kept) +
               "\r\n[Setting]\r\nafter=2\r\n"
        << GoodKeysAnd();
    QTest::newRow("a 10 MB value") << Around("title=" + QByteArray(10 << 20, 'x'))
                                   << GoodKeysAnd({{"title", QString(10 << 20, QLatin1Char('x'))}});
    QTest::newRow("a 10 MB line without =") << Around(QByteArray(10 << 20, 'x')) << GoodKeysAnd();
    QTest::newRow("no line end after the last line")
        << QByteArray("[Setting]\r\nbefore=1\r\nafter=2") << GoodKeysAnd();
    QTest::newRow("cr only") << QByteArray("[Setting]\rbefore=1\r\rafter=2\r") << GoodKeysAnd();
    QTest::newRow("lf only") << QByteArray("[Setting]\nbefore=1\nafter=2") << GoodKeysAnd();
    QTest::newRow("cr lf and cr mixed") << QByteArray("[Setting]\r\nbefore=1\rafter=2\r\n") << GoodKeysAnd();
    QTest::newRow("lines of other shapes")
        << Around("no equals sign\r\n=no name\r\nmany=a=b\r\n[unclosed\r\n;before=3\r\n [ Setting ] "
                  "\r\nbefore=4")
        << GoodKeysAnd({{"many", "a=b"}, {"no equals sign", std::nullopt}});
    QTest::newRow("keys outside any section") << QByteArray("before=5\r\n") + Around({}) << GoodKeysAnd();
    QStringList manyLines{"[Setting]", "before=1"};
    for (int i = 0; i < 100000; ++i)
        manyLines.append(QStringLiteral("key%1=%1").arg(i));
    manyLines.append("after=2");
    QTest::newRow("a hundred thousand keys")
        << CrLfLines(manyLines) << GoodKeysAnd({{"key0", "0"}, {"key99999", "99999"}});
    // UTF-16 text puts a NUL after every ASCII letter: nothing is a key.
    QTest::newRow("utf-16") << QByteArray("[\0S\0e\0t\0t\0i\0n\0g\0]\0\r\0\n\0b\0e\0f\0o\0r\0e\0=\0001\0", 38)
                            << KeyValues{{"before", std::nullopt}};
}

void IniFileTest::junkFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(KeyValues, keys);

    ScopedDataHome home;
    const QString path = WriteBytes(home.file("Config.dat"), bytes);
    std::optional<IniFile> file = IniFile::load(path);
    QVERIFY(file.has_value());
    for (const auto &[key, value] : keys)
        QCOMPARE(file->value(kSection, key), value);

    // Writing a key into the damaged file keeps every line, junk included
    // (read as text: broken sequences stay U+FFFD), and every other key.
    const QStringList lines = file->lines();
    file->setValue(kSection, "written", "new");
    QCOMPARE(file->save(path), std::nullopt);
    const std::optional<IniFile> again = IniFile::load(path);
    QVERIFY(again.has_value());
    QCOMPARE(again->value(kSection, "written"), std::optional<QString>("new"));
    for (const auto &[key, value] : keys)
        QCOMPARE(again->value(kSection, key), value);
    QVERIFY(KeepsInOrder(again->lines(), lines));
    // The key, and the section with a blank line before it when it was missing.
    QVERIFY(again->lines().size() - lines.size() <= 3);
}

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_ini_file.moc"
