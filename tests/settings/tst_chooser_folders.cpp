#include "common/file_names.h"
#include "settings/chooser_folders.h"
#include "support/metatypes.h"
#include "support/native_names.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

// Where each file chooser opens: the folder last chosen for its kind, kept
// in Config.dat, while it is still there; else documents; else home.
class ChooserFoldersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startFolder_data();
    void startFolder();
    void folderWrittenByHand_data();
    void folderWrittenByHand();
    void gbkFolderChosenAsQtReadsIt();
    void eachKindKeepsItsOwnFolder();
    void otherKeysAreLeftAsTheyWere();
    void folderNotKeptIsTold();
};

void ChooserFoldersTest::startFolder_data()
{
    QTest::addColumn<QString>("chosen");       // a file under the test's folder; empty: none chosen
    QTest::addColumn<QString>("afterwards");   // "kept", "removed", "file": what became of its folder
    QTest::addColumn<bool>("documentsFolder"); // whether the documents folder exists
    QTest::addColumn<QString>("expected");     // "chosen", "documents", "home"

    QTest::newRow("nothing chosen") << ""
                                    << "kept" << true << "documents";
    QTest::newRow("nothing chosen, no documents folder") << ""
                                                         << "kept" << false << "home";
    QTest::newRow("chosen folder still there") << "jobs/a.vlf"
                                               << "kept" << true << "chosen";
    QTest::newRow("chosen folder removed") << "jobs/a.vlf"
                                           << "removed" << true << "documents";
    QTest::newRow("chosen folder removed, no documents folder") << "jobs/a.vlf"
                                                                << "removed" << false << "home";
    QTest::newRow("a file in place of the chosen folder") << "jobs/a.vlf"
                                                          << "file" << true << "documents";
    QTest::newRow("chinese folder") << QStringLiteral("报价单/二〇二四年/清单.vlf") << "kept" << true
                                    << "chosen";
    // Config.dat trims blanks at the ends of a value unless it is quoted.
    QTest::newRow("folder name ending in a blank")
        << QStringLiteral("'客户' /a.txt") << "kept" << true << "chosen";
}

void ChooserFoldersTest::startFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QString, afterwards);
    QFETCH(bool, documentsFolder);
    QFETCH(QString, expected);
    const ScopedDataHome data;
    const ScopedUserHome home(documentsFolder);
    QTemporaryDir dir;

    const QString file = chosen.isEmpty() ? QString() : dir.filePath(chosen);
    const QString folder = QFileInfo(file).path();
    if (!file.isEmpty())
        QVERIFY(QDir().mkpath(folder));
    RememberChooserFolder(ChooserKind::List, file);
    if (afterwards == "removed" || afterwards == "file")
        QVERIFY(QDir(folder).removeRecursively());
    if (afterwards == "file")
        WriteBytes(folder, "not a folder");

    const QString start = ChooserStartFolder(ChooserKind::List);
    if (expected == "chosen")
        QCOMPARE(start, folder);
    else if (expected == "documents")
        QCOMPARE(start, home.documents());
    else
        QCOMPARE(start, home.path());
}

void ChooserFoldersTest::folderWrittenByHand_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("taken"); // else the documents folder
    // "<dir>" stands for the test's own folder, which exists.
    QTest::newRow("absolute folder") << QByteArray("<dir>") << true;
    QTest::newRow("quoted") << QByteArray("\"<dir>\"") << true;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("the working folder, relative") << QByteArray(".") << false;
    QTest::newRow("the folder above the working folder, relative") << QByteArray("..") << false;
}

// Config.dat is a file operators edit; what they write there is used only
// when it names a folder wholly.
void ChooserFoldersTest::folderWrittenByHand()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, taken);
    const ScopedDataHome data;
    const ScopedUserHome home;
    QTemporaryDir dir;
    value.replace("<dir>", QFile::encodeName(dir.path()));
    WriteBytes(data.file("Config.dat"), "[Setting]\r\nPdfFolder=" + value + "\r\n");
    QCOMPARE(ChooserStartFolder(ChooserKind::Pdf), taken ? dir.path() : home.documents());
}

// The dialog reads a GBK folder name as replacement characters; the folder
// is kept under its Chinese text, in GB18030 (GBK's own bytes), and found
// again by it.
void ChooserFoldersTest::gbkFolderChosenAsQtReadsIt()
{
    const ScopedDataHome data;
    const ScopedUserHome home;
    const GbkTree tree;
    QVERIFY(tree.made);
    const QString asQtReadsIt = QFile::decodeName(NativePath(tree.root, kGbkOrder) + "/新清单.vlf");
    QVERIFY(asQtReadsIt.contains(QChar::ReplacementCharacter));

    RememberChooserFolder(ChooserKind::List, asQtReadsIt);
    QCOMPARE(ChooserStartFolder(ChooserKind::List), tree.gbkFolder());
    QVERIFY(FileBytes(data.file("Config.dat")).contains("ListFolder=" + NativePath(tree.root, kGbkOrder)));
}

void ChooserFoldersTest::eachKindKeepsItsOwnFolder()
{
    const ScopedDataHome data;
    const ScopedUserHome home;
    QTemporaryDir dir;
    // The key each kind is kept under in Config.dat, for every later start.
    const QList<std::pair<ChooserKind, QString>> kinds{{ChooserKind::List, "ListFolder"},
                                                       {ChooserKind::TextExport, "TextExportFolder"},
                                                       {ChooserKind::Workbook, "WorkbookFolder"},
                                                       {ChooserKind::Pdf, "PdfFolder"},
                                                       {ChooserKind::CustomerBackup, "CustomerBackupFolder"},
                                                       {ChooserKind::ScanFolder, "ScanFolder"}};
    const auto folderOf = [&](const QString &key) { return dir.filePath(QStringLiteral("为") + key); };
    for (const auto &[kind, key] : kinds) {
        QVERIFY(QDir().mkpath(folderOf(key)));
        if (kind == ChooserKind::ScanFolder)
            RememberChosenFolder(kind, folderOf(key)); // a folder chooser
        else
            RememberChooserFolder(kind, folderOf(key) + "/file");
    }
    const ProfileStore store;
    for (const auto &[kind, key] : kinds) {
        QCOMPARE(ChooserStartFolder(kind), folderOf(key));
        QCOMPARE(store.readText(key), folderOf(key));
    }

    // Choosing again replaces only that kind's folder.
    RememberChooserFolder(ChooserKind::Workbook, dir.filePath("another.xlsx"));
    for (const auto &[kind, key] : kinds)
        QCOMPARE(ChooserStartFolder(kind), kind == ChooserKind::Workbook ? dir.path() : folderOf(key));
}

void ChooserFoldersTest::otherKeysAreLeftAsTheyWere()
{
    const ScopedDataHome data;
    const ScopedUserHome home;
    QTemporaryDir dir;
    // As an older installation left it, in GBK, with a comment and a section
    // of someone else's.
    const QByteArray before("; \xb1\xa3\xc1\xf4\r\n"
                            "[Setting]\r\n"
                            "PrintTile=\xbf\xec\xd3\xa1\xb5\xea\xb1\xa8\xbc\xdb\xb5\xa5\r\n"
                            "dw=\xc3\xd7(m)\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "ListFolder=/elsewhere\r\n");
    const QString config = WriteBytes(data.file("Config.dat"), before);

    // A cancelled chooser leaves the file alone.
    RememberChooserFolder(ChooserKind::List, QString());
    QCOMPARE(FileBytes(config), before);

    const QByteArray folder = QFile::encodeName(dir.path());
    QByteArray after = before;
    after.insert(after.indexOf("\r\n\r\n[Other]") + 2, "ListFolder=" + folder + "\r\n");
    RememberChooserFolder(ChooserKind::List, dir.filePath("a.vlf"));
    QCOMPARE(FileBytes(config), after);

    // Choosing again replaces the line where it stands.
    const QString sub = dir.filePath("sub");
    QVERIFY(QDir().mkpath(sub));
    RememberChooserFolder(ChooserKind::List, sub + "/b.vlf");
    after.replace("ListFolder=" + folder + "\r\n", "ListFolder=" + QFile::encodeName(sub) + "\r\n");
    QCOMPARE(FileBytes(config), after);
}

// A folder that cannot be kept (Config.dat cannot be written) is handed
// back to the caller, and the choosers tell the operator, once, as of any
// setting not saved.
void ChooserFoldersTest::folderNotKeptIsTold()
{
    const ScopedDataHome home;
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Config.dat")));
    QTemporaryDir dir;
    const std::optional<FileError> error = RememberChooserFolder(ChooserKind::List, dir.filePath("a.vlf"));
    QVERIFY(error.has_value());
    QCOMPARE(error->path, ConfigPath());

    ScriptedPrompter prompter;
    prompter.fileAnswers << dir.filePath("a.vlf") << dir.filePath("b.txt");
    QCOMPARE(ChooseSaveFileOfKind(prompter, ChooserKind::List, "保存清单", "a", "f", "vlf", false),
             dir.filePath("a.vlf"));
    QCOMPARE(ChooseOpenFileOfKind(prompter, ChooserKind::TextExport, "t", "f", QString()),
             dir.filePath("b.txt"));
    const QStringList told = prompter.shown.filter(QStringLiteral("无法保存设置：%1（").arg(ConfigPath()));
    QCOMPARE(told.size(), 1);
}

QTEST_MAIN(ChooserFoldersTest)
#include "tst_chooser_folders.moc"
