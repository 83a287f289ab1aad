/*
 * Checks StartupPathFromArguments against a table of argument lists. The first entry is the
 * program name, and switches starting with a dash are skipped. The first remaining argument is
 * returned as given, except that file URIs become local paths with their percent escapes decoded.
 * Text that does not parse as a URI is returned unchanged. With no path, the result is an empty
 * string.
 */
#include "gui/startup_arguments.h"

#include <QtTest>

using namespace pixtally;

class StartupArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderFromArguments_data();
    void folderFromArguments();
};

void StartupArgumentsTest::folderFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");

    QTest::newRow("none") << QStringList{"pixtally"} << QString();
    QTest::newRow("a path") << QStringList{"pixtally", "/photos/order 1"} << "/photos/order 1";
    QTest::newRow("switches skipped") << QStringList{"pixtally", "-v", "/photos", "/other"} << "/photos";
    QTest::newRow("only switches") << QStringList{"pixtally", "--verbose"} << QString();
    QTest::newRow("relative path") << QStringList{"pixtally", "orders"} << "orders";
    // Nemo hands a folder over as its URI.
    QTest::newRow("file URI") << QStringList{"pixtally", "file:///photos/My%20photos%20'summer'%20%222024%22"}
                              << "/photos/My photos 'summer' \"2024\"";
    // %25 yields a literal percent sign in "a%b", which shows the escapes are decoded once and not
    // twice.
    QTest::newRow("file URI, UTF-8") << QStringList{"pixtally", "file:///%E7%85%A7%E7%89%87/a%25b"}
                                     << "/照片/a%b";
    // A folder with a GBK name, as a file manager writes its bytes.
    QTest::newRow("file URI, GBK") << QStringList{"pixtally", "file:///tmp/%B6%A9%B5%A5"} << "/tmp/订单";
    QTest::newRow("not a URI after all")
        << QStringList{"pixtally", "file://bad host/x y"} << "file://bad host/x y";
}

void StartupArgumentsTest::folderFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QCOMPARE(StartupPathFromArguments(arguments), folder);
}

QTEST_APPLESS_MAIN(StartupArgumentsTest)
#include "tst_startup_arguments.moc"
