/*
 * Tests DialogPrompter's message boxes and file choosers with the window language switched to
 * Chinese. Each test first arms a zero-delay timer and then calls a prompter method that blocks
 * until its dialog closes. The timer fires inside the dialog's own event loop, finds the dialog as
 * the active modal widget, records what it shows and then answers or dismisses it. Only after the
 * call returns are the recorded values compared, so the timer must always be armed before the
 * blocking call, or nothing would ever close the dialog.
 */
#include "gui/dialog_prompter.h"
#include "gui/window_language.h"
#include "support/native_names.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pixtally;
using pixtally::test::WriteBytes;

// The real message boxes: Chinese standard buttons, Yes as the default.
class DialogPrompterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void questionDefaultsToYes_data();
    void questionDefaultsToYes();
    void threeWayQuestion_data();
    void threeWayQuestion();
    void messageSaysOkInChinese();
    void boxesSitOverTheWindowInUse_data();
    void boxesSitOverTheWindowInUse();
    void fileChoosersOpenInTheFolderGiven_data();
    void fileChoosersOpenInTheFolderGiven();
    void typedNameGainsTheSuffix_data();
    void typedNameGainsTheSuffix();
};

namespace {

// Runs `act` on the message box once it is shown modally.
void WhenBoxOpens(const std::function<void(QMessageBox *)> &act)
{
    // The timer is queued before the box's modal loop starts and runs once that loop spins, when
    // the box is the active modal widget. `act` is captured by value because this function returns
    // long before the timer fires.
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failing QVERIFY here only leaves the lambda, but the failure is still recorded against
        // the running test.
        QVERIFY(box);
        act(box);
    });
}

} // namespace

void DialogPrompterTest::initTestCase()
{
    // Without the Chinese translations every standard button would keep its English text, so each
    // later text comparison would fail; failing here stops the whole test case instead.
    QVERIFY2(UseWindowLanguage(UiLanguage::Chinese),
             "qt6-translations-l10n (scripts/setup) holds qtbase_zh_CN.qm");
}

void DialogPrompterTest::questionDefaultsToYes_data()
{
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<bool>("expected");
    // Return activates the box's default button, so this row holds only if Yes is the default.
    QTest::newRow("Enter takes the default, Yes") << true << true;
    QTest::newRow("No clicked") << false << false;
}

void DialogPrompterTest::questionDefaultsToYes()
{
    QFETCH(bool, pressEnter);
    QFETCH(bool, expected);
    QWidget owner;
    DialogPrompter prompter(&owner);
    QStringList buttons;
    QString defaultButton;
    // Capturing by reference is sound because askYesNo does not return until this lambda has
    // closed the box.
    WhenBoxOpens([&](QMessageBox *box) {
        buttons = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
        // A box with no default button records an empty string, which then fails the comparison
        // below.
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (pressEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            box->button(QMessageBox::No)->click();
    });
    QCOMPARE(prompter.askYesNo(QStringLiteral("提示"), QStringLiteral("此文件夹已经扫描过，是否继续扫描？")),
             expected);
    QCOMPARE(buttons, (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}));
    QCOMPARE(defaultButton, QStringLiteral("是(&Y)"));
}

void DialogPrompterTest::threeWayQuestion_data()
{
    // Every Qt::Key value is nonzero, so 0 can stand for clicking No instead of pressing a key.
    QTest::addColumn<int>("key"); // 0: the No button clicked
    QTest::addColumn<Prompter::Answer>("expected");
    QTest::newRow("Enter takes the default, Yes") << int(Qt::Key_Return) << Prompter::Answer::Yes;
    QTest::newRow("No clicked") << 0 << Prompter::Answer::No;
    // Escape gives Cancel because the box offers a Cancel button for Escape to trigger.
    QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << Prompter::Answer::Cancel;
}

void DialogPrompterTest::threeWayQuestion()
{
    QFETCH(int, key);
    QFETCH(Prompter::Answer, expected);
    QWidget owner;
    DialogPrompter prompter(&owner);
    QStringList buttons;
    WhenBoxOpens([&](QMessageBox *box) {
        for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            buttons << (box->button(button) ? box->button(button)->text() : QString());
        if (key != 0)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->button(QMessageBox::No)->click();
    });
    QCOMPARE(prompter.askYesNoCancel(QStringLiteral("提示"), QStringLiteral("客户“C”尚未添加，是否添加？")),
             expected);
    QCOMPARE(buttons,
             (QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")}));
}

void DialogPrompterTest::messageSaysOkInChinese()
{
    QWidget owner;
    DialogPrompter prompter(&owner);
    QString ok;
    WhenBoxOpens([&](QMessageBox *box) {
        ok = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    // inform returns nothing, so only the OK text seen in the box is checked.
    prompter.inform(QStringLiteral("提示"), QStringLiteral("请先输入或选择要扫描的文件夹。"));
    QCOMPARE(ok, QStringLiteral("确定"));
}

void DialogPrompterTest::boxesSitOverTheWindowInUse_data()
{
    QTest::addColumn<bool>("ownerShown");
    QTest::newRow("over the main window") << true;
    QTest::newRow("main window hidden: over the preview") << false;
}

// While the main window is hidden (a print preview stands in for it), the
// boxes belong to the window the operator is using.
void DialogPrompterTest::boxesSitOverTheWindowInUse()
{
    QFETCH(bool, ownerShown);
    QWidget owner;
    QWidget inUse;
    if (ownerShown)
        owner.show();
    inUse.show();
    // The second window is made active, so the test can tell the owner apart from the active
    // window.
    QApplication::setActiveWindow(&inUse);
    // The prompt starts only after activation has settled; otherwise the box could pick its parent
    // before the active window is known.
    QVERIFY(QTest::qWaitForWindowActive(&inUse));
    DialogPrompter prompter(&owner);
    QWidget *parent = nullptr;
    WhenBoxOpens([&](QMessageBox *box) {
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    prompter.inform(QStringLiteral("提示"), QStringLiteral("导出PDF失败"));
    // A visible owner keeps the box; a hidden one hands it to the active window.
    QCOMPARE(parent, ownerShown ? &owner : &inUse);
}

void DialogPrompterTest::fileChoosersOpenInTheFolderGiven_data()
{
    QTest::addColumn<bool>("save"); // else open
    QTest::addColumn<bool>("gbk");  // the folder's name is GBK bytes, else UTF-8
    QTest::newRow("save, utf-8 folder") << true << false;
    QTest::newRow("open, utf-8 folder") << false << false;
    QTest::newRow("save, gbk folder") << true << true;
    QTest::newRow("open, gbk folder") << false << true;
}

// The file dialog knows names only as UTF-8: a folder in a GBK folder, which
// it cannot reach, opens the nearest folder above that it can, never the
// working folder.
void DialogPrompterTest::fileChoosersOpenInTheFolderGiven()
{
    QFETCH(bool, save);
    QFETCH(bool, gbk);
    const test::GbkTree tree;
    // The fixture reports through `made` whether its folders could be created on this file system.
    QVERIFY(tree.made);
    // Below the GBK folder: Qt itself tries the folder above the one it
    // cannot find, but no further.
    QVERIFY(test::MakeNativeFolder(test::NativePath(tree.root, test::kGbkOrder) + "/2024"));
    const QString folder =
        gbk ? tree.gbkFolder() + QStringLiteral("/2024") : tree.root + QStringLiteral("/utf8/订单");
    QWidget owner;
    DialogPrompter prompter(&owner);
    QString opened;
    QString offered;
    // The same zero-delay pattern as WhenBoxOpens, but for a QFileDialog; rejecting it makes the
    // chooser return an empty string.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        opened = dialog->directory().absolutePath();
        // The first selected file is the name the save dialog fills in.
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
    });
    const QString chosen =
        save ? prompter.chooseSaveFile(QStringLiteral("导出PDF"), folder + QStringLiteral("/导出内容.pdf"),
                                       QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("pdf"), true)
             : prompter.chooseOpenFile(QStringLiteral("导入"), folder, QStringLiteral("*.bak (*.bak)"),
                                       QStringLiteral("bak"));
    QCOMPARE(chosen, QString());
    // In the GBK case the dialog can reach neither the folder nor its GBK-named parent, so it is
    // expected at tree.root, the folder that holds the GBK one.
    QCOMPARE(opened, gbk ? tree.root : folder);
    if (save)
        QCOMPARE(offered, QStringLiteral("导出内容.pdf"));
}

void DialogPrompterTest::typedNameGainsTheSuffix_data()
{
    QTest::addColumn<bool>("save"); // else open
    QTest::addColumn<QString>("suffix");
    QTest::newRow("save") << true << "xlsx";
    QTest::newRow("open") << false << "vlf";
}

// A name typed without an extension is the file of the chooser's kind: the
// one written, or the one opened when it exists under that name.
void DialogPrompterTest::typedNameGainsTheSuffix()
{
    QFETCH(bool, save);
    QFETCH(QString, suffix);
    QTemporaryDir folder;
    // The file exists in both rows: the open chooser needs it to accept the typed name, and the
    // save chooser meets it as a file to overwrite.
    WriteBytes(folder.filePath("job1." + suffix), "existing");
    QWidget parent;
    DialogPrompter prompter(&parent);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The lookup by this object name finds the name field only in Qt's own widget-based file
        // dialog.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("job1"));
        QTest::keyClick(name, Qt::Key_Return);
        // Saving over an existing file asks first; Yes.
        QTimer::singleShot(0, [] {
            if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                question->button(QMessageBox::Yes)->click();
        });
    });
    const QString chosen =
        save ? prompter.chooseSaveFile(QStringLiteral("导出"), folder.filePath(QStringLiteral("导出内容")),
                                       QStringLiteral("Excel文件 (*.xlsx)"), suffix, false)
             : prompter.chooseOpenFile(QStringLiteral("导入清单"), folder.path(),
                                       QStringLiteral("清单文件(*.vlf);;所有文件 (*)"), suffix);
    // In both rows the bare name "job1" must come back as "job1." plus the suffix in the temporary
    // folder.
    QCOMPARE(chosen, folder.filePath("job1." + suffix));
}

QTEST_MAIN(DialogPrompterTest)
#include "tst_dialog_prompter.moc"
