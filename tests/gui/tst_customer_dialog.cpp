/*
 * Tests the customer dialog through Qt Test. Each test builds a Rig, which holds a temporary
 * folder, a customer file written from given bytes, a BusyPrompter and a CustomerDialog over a
 * CustomerStore for that file. The BusyPrompter records every chooser, question and message as
 * text and answers from queues. Tests drive the dialog through its public slots or simulated keys,
 * then compare the rows it shows, the prompter's record and the bytes left on disk. initTestCase
 * makes one user home for the whole run, while init gives every test a fresh data home, so each
 * test's first chooser opens in the documents folder. BusyPrompter can also run an action while a
 * question is open, which models the program ending mid-question.
 */
#include "gui/customer_dialog.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// A prompter that does something while one of its questions is open: the
// question after `questionsBefore` others.
class BusyPrompter : public ScriptedPrompter
{
public:
    // The action to run once. It is cleared before it is called, so a question that the action
    // itself raises does not fire it again.
    std::function<void()> whileAsking;
    // Counts the questions to let pass before the action runs; it is decremented only while an
    // action is set.
    int questionsBefore = 0;

    // Runs the pending action before the scripted answer is returned, so the dialog meets the
    // action while it is still waiting on this question.
    bool askYesNo(const QString &title, const QString &text) override
    {
        beforeAnswering();
        return ScriptedPrompter::askYesNo(title, text);
    }
    // Same hook for the three-way questions, which the dialog uses for a typed customer not yet
    // taken into the list.
    Answer askYesNoCancel(const QString &title, const QString &text) override
    {
        beforeAnswering();
        return ScriptedPrompter::askYesNoCancel(title, text);
    }

private:
    void beforeAnswering()
    {
        // The post-decrement tests the old value. With questionsBefore at 1, the first question
        // sees 1 and leaves it at 0, and the second sees 0 and fires. Short-circuiting means
        // nothing is decremented once the action is gone.
        if (whileAsking && questionsBefore-- == 0)
            std::exchange(whileAsking, nullptr)();
    }
};

// Built from the dialog's own question text, so the expectation follows its wording; the prompter
// records each question as "title|text".
const QString kChanged = "提示|" + CustomerFileChangedQuestion();

// The questions about a customer typed but not taken into the list.
QString NotAdded(const QString &name)
{
    // The recorded form of the three-way question asked on closing when the name box holds a name
    // that is not listed.
    return "提示|客户“" + name + "”尚未添加，是否添加？";
}

// Asked instead of NotAdded when the typed name is listed but the typed price differs from its
// row.
QString PriceNotChanged(const QString &name)
{
    return "提示|客户“" + name + "”的新单价尚未修改，是否修改？";
}

// The keyboard focus after `key` has been pressed where the focus is.
QString FocusAfter(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Sends the key to whatever has the focus, then reads the new focus; the result is empty when
    // no widget has it.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// The customer dialog: its buttons, its numbering, its messages and storing
// on every way out.
class CustomerDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests; init runs before each test.
    void initTestCase();
    void init();
    // Each _data slot fills a table whose rows Qt Test feeds, one run per row, to the slot of the
    // same name.
    void buttons_data();
    void buttons();
    void exportHoldsWhatTheDialogShows();
    void importReplacesTheList();
    void storedHoweverItCloses_data();
    void storedHoweverItCloses();
    void failedStoreIsTold();
    void tabOrder();
    void enterInTheBoxesTakesTheCustomer_data();
    void enterInTheBoxesTakesTheCustomer();
    void enterOnTheListCloses_data();
    void enterOnTheListCloses();
    void closingWithATypedCustomer_data();
    void closingWithATypedCustomer();
    void everyWayOfClosingAsks_data();
    void everyWayOfClosingAsks();
    void endingKeepsTheTypedCustomer_data();
    void endingKeepsTheTypedCustomer();
    void endingWhileAskedAboutATypedCustomer();
    void droppedCustomerStaysDroppedWhenEnding();
    void addedRowIsSelectedAndBoxesKeepTheText();
    void exportRefusals_data();
    void exportRefusals();
    void fileChangedUnderTheDialog_data();
    void fileChangedUnderTheDialog();
    void exportAfterAChangeElsewhere_data();
    void exportAfterAChangeElsewhere();
    void endingWhileAskedAboutAChange();
    void choosersOpenWhereTheLastBackupWas_data();
    void choosersOpenWhereTheLastBackupWas();

private:
    // The export chooser as the operator first sees it: the usual name in
    // the documents folder.
    QString firstExportChooser() const
    {
        // A chooser is recorded as title, starting path and filter joined by '|'.
        return "导出|" + user_->documents() + "/客户信息导出|*.bak (*.bak)";
    }

    // Kept for the whole run; its documents folder is where a chooser opens when no backup folder
    // has been remembered.
    std::unique_ptr<ScopedUserHome> user_;
    std::unique_ptr<ScopedDataHome> home_; // Config.dat, which keeps the choosers' folders

    // Members are destroyed in reverse order of declaration, so the dialog is destroyed before the
    // prompter and the folder it was built with.
    struct Rig
    {
        // The default array is null, so no customer file is written and the store starts without
        // one.
        explicit Rig(const QByteArray &file = QByteArray())
        {
            if (!file.isNull())
                WriteBytes(dir.filePath("CustomInfo.dat"), file);
            // Built after the file is written; the tests expect its rows on screen straight away,
            // with no further call.
            dialog =
                std::make_unique<CustomerDialog>(prompter, CustomerStore(dir.filePath("CustomInfo.dat")));
        }
        // Sets the boxes directly, without keystrokes, so no focus or key handling takes part.
        void type(const QString &name, const QString &price)
        {
            dialog->findChild<QLineEdit *>("nameBox")->setText(name);
            dialog->findChild<QLineEdit *>("priceBox")->setText(price);
        }
        // Joins the three columns of each row, for example "1|A|30.00".
        QStringList shownRows() const
        {
            QStringList rows;
            auto *list = dialog->findChild<QTableWidget *>("customerList");
            for (int i = 0; i < list->rowCount(); ++i)
                rows << list->item(i, 0)->text() + "|" + list->item(i, 1)->text() + "|" +
                            list->item(i, 2)->text();
            return rows;
        }
        // Reads the selection model, so the result reflects what the dialog itself selected.
        QList<int> selectedRows() const
        {
            QList<int> rows;
            auto *list = dialog->findChild<QTableWidget *>("customerList");
            for (const QModelIndex &index : list->selectionModel()->selectedRows())
                rows << index.row();
            return rows;
        }
        // The two boxes joined as "name|price".
        QString typed() const
        {
            return dialog->findChild<QLineEdit *>("nameBox")->text() + "|" +
                   dialog->findChild<QLineEdit *>("priceBox")->text();
        }
        // Shows the dialog with the focus in its name box.
        bool show()
        {
            dialog->show();
            dialog->activateWindow();
            // Key clicks go to the focus widget, so the key tests need a dialog that has really
            // become active. False here makes the caller's QVERIFY fail instead of sending keys
            // nowhere.
            if (!QTest::qWaitForWindowActive(dialog.get()))
                return false;
            dialog->findChild<QLineEdit *>("nameBox")->setFocus();
            return QApplication::focusWidget() == dialog->findChild<QLineEdit *>("nameBox");
        }
        QString path() const { return dir.filePath("CustomInfo.dat"); }
        // The dialog's backups of its own list are expected beside the customer file under this
        // pattern.
        QStringList backups() const { return QDir(dir.path()).entryList({"CustomInfo*.bak"}, QDir::Files); }
        // Gives an empty array when the file cannot be opened.
        QByteArray stored() const
        {
            QFile file(dir.filePath("CustomInfo.dat"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        QTemporaryDir dir;
        BusyPrompter prompter;
        std::unique_ptr<CustomerDialog> dialog;
    };
};

void CustomerDialogTest::initTestCase()
{
    user_ = std::make_unique<ScopedUserHome>();
}

void CustomerDialogTest::init()
{
    // The old home is destroyed before the new one is made, so two scoped data homes never exist
    // at once.
    home_.reset();
    home_ = std::make_unique<ScopedDataHome>();
}

void CustomerDialogTest::buttons_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    // Steps: "add name price", "modify row name price", "delete row".
    QTest::newRow("add normalises the price")
        << "add C 12.5" << QStringList{"1|A|30.00", "2|B|12", "3|C|12.50"} << "";
    // A price with no leading number becomes 0.00. Rows loaded from the file keep their text as
    // written, for example B stays 12.
    QTest::newRow("letters price as 0.00")
        << "add C abc" << QStringList{"1|A|30.00", "2|B|12", "3|C|0.00"} << "";
    // A duplicate name is refused with a message and the list is left as it was.
    QTest::newRow("name taken") << "add A 1" << QStringList{"1|A|30.00", "2|B|12"}
                                << "提示|已有重复的客户名称，请修改后再添加。";
    // Names are compared case by case, so "a" is new beside "A".
    QTest::newRow("case counts") << "add a 1" << QStringList{"1|A|30.00", "2|B|12", "3|a|1.00"} << "";
    // "-" stands for an empty box, as mapped by the lambda in buttons.
    QTest::newRow("empty name") << "add - 1" << QStringList{"1|A|30.00", "2|B|12"} << "提示|客户名不能为空。";
    QTest::newRow("empty price") << "add C -" << QStringList{"1|A|30.00", "2|B|12"} << "提示|单价不能为空。";
    // Modify does not check for a taken name. The price keeps its leading number, so 3元 becomes
    // 3.00.
    QTest::newRow("modify into a taken name")
        << "modify 1 A 3元" << QStringList{"1|A|30.00", "2|A|3.00"} << "";
    // Row -1 leaves no row selected before modify is called.
    QTest::newRow("modify without selection")
        << "modify -1 X 1" << QStringList{"1|A|30.00", "2|B|12"} << "提示|没有选中要修改的记录！";
    // Deleting A leaves B as number 2. The next added row is numbered after the remaining one row,
    // so C also shows 2.
    QTest::newRow("delete keeps numbers, add repeats one")
        << "delete 0;add C 1" << QStringList{"2|B|12", "2|C|1.00"} << "";
}

void CustomerDialogTest::buttons()
{
    QFETCH(QString, script);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    // The customer file alternates name and price lines, each ending in CRLF.
    Rig rig("A\r\n30.00\r\nB\r\n12\r\n");
    const auto text = [](const QString &word) { return word == "-" ? QString() : word; };
    // Steps are separated by ';' and their words by single spaces. The final else handles
    // "delete".
    for (const QString &step : script.split(';')) {
        const QStringList words = step.split(' ');
        if (words[0] == "add") {
            rig.type(text(words[1]), text(words[2]));
            rig.dialog->add();
        } else if (words[0] == "modify") {
            rig.dialog->selectRow(words[1].toInt());
            rig.type(text(words[2]), text(words[3]));
            rig.dialog->modify();
        } else {
            rig.dialog->selectRow(words[1].toInt());
            rig.dialog->remove();
        }
    }
    QCOMPARE(rig.shownRows(), rows);
    // Only the last message is compared, and it is empty when the prompter showed nothing.
    QCOMPARE(rig.prompter.shown.isEmpty() ? QString() : rig.prompter.shown.last(), message);
}

void CustomerDialogTest::exportHoldsWhatTheDialogShows()
{
    Rig rig("A\r\n30.00\r\n");
    rig.type("新客户", "20");
    rig.dialog->add();
    // The file chooser returns the next queued path.
    const QString backup = rig.dir.filePath("backup.bak");
    rig.prompter.fileAnswers.enqueue(backup);
    rig.dialog->exportBackup();
    QCOMPARE(rig.prompter.shown.last(), QStringLiteral("提示|导出成功！"));
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The existing row is followed by the added name, as the store writes its bytes, and the price
    // normalised to 20.00.
    QCOMPARE(file.readAll(),
             QByteArray("A\r\n30.00\r\n") + QByteArray("\xd0\xc2\xbf\xcd\xbb\xa7\r\n20.00\r\n"));
}

void CustomerDialogTest::importReplacesTheList()
{
    Rig rig("A\r\n30.00\r\n");
    // WriteBytes returns the path it wrote, which is queued as the chooser's answer.
    const QString backup = WriteBytes(rig.dir.filePath("old.bak"), "X\r\n1\r\nY\r\n2\r\n");
    rig.prompter.fileAnswers.enqueue(backup);
    rig.dialog->importBackup();
    QCOMPARE(rig.shownRows(), (QStringList{"1|X|1", "2|Y|2"}));
    QCOMPARE(rig.prompter.shown.last(), QStringLiteral("提示|导入成功！"));
    // The import chooser was given bak as its default suffix.
    QCOMPARE(rig.prompter.lastDefaultSuffix, QStringLiteral("bak"));
    // A file that cannot be copied: the list stays.
    rig.prompter.fileAnswers.enqueue(rig.dir.filePath("missing.bak"));
    rig.dialog->importBackup();
    QCOMPARE(rig.prompter.shown.last(), QStringLiteral("提示|导入失败！稍后再试。"));
    QCOMPARE(rig.shownRows(), (QStringList{"1|X|1", "2|Y|2"}));
}

void CustomerDialogTest::storedHoweverItCloses_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("accepted") << int(QDialog::Accepted);
    QTest::newRow("rejected (Escape, close box)") << int(QDialog::Rejected);
}

void CustomerDialogTest::storedHoweverItCloses()
{
    QFETCH(int, how);
    // The stray CR after A is not written back: the stored file has plain "A\r\n".
    Rig rig("A\r\r\n30.00\r\n");
    rig.type("B", "5");
    rig.dialog->add();
    // done with either result stores the list, so accepting and rejecting write the same bytes.
    rig.dialog->done(how);
    QCOMPARE(rig.stored(), QByteArray("A\r\n30.00\r\nB\r\n5.00\r\n"));
}

void CustomerDialogTest::failedStoreIsTold()
{
    // A rig without a customer file; only its folder and prompter are used here.
    Rig rig;
    // The data folder is a file: nothing can be written inside it.
    const QString blocked = WriteBytes(rig.dir.filePath("blocked"), "x");
    // The store path lies inside a plain file, so storing on close must fail.
    CustomerDialog dialog(rig.prompter, CustomerStore(blocked + "/CustomInfo.dat"));
    dialog.reject();
    QVERIFY(!rig.prompter.shown.isEmpty());
    // Errors are recorded with an "error:" prefix, and the message names the path that could not
    // be written.
    QVERIFY(rig.prompter.shown.last().startsWith("error:提示|"));
    QVERIFY(rig.prompter.shown.last().contains(blocked));
}

void CustomerDialogTest::tabOrder()
{
    Rig rig("A\r\n30.00\r\n");
    QVERIFY(rig.show());
    // The order in which Tab moves the focus from the name box, ending back at the name box.
    const QStringList ring{"priceBox",     "addButton",    "modifyButton", "deleteButton",
                           "exportButton", "importButton", "customerList", "nameBox"};
    QStringList forwards;
    for (qsizetype i = 0; i < ring.size(); ++i)
        forwards << FocusAfter(Qt::Key_Tab);
    QCOMPARE(forwards, ring);

    // Shift+Tab from the name box walks the same ring backwards.
    QStringList backwards;
    for (qsizetype i = 0; i < ring.size(); ++i)
        backwards << FocusAfter(Qt::Key_Backtab, Qt::ShiftModifier);
    // Starting from the name box, Shift+Tab visits customerList first and priceBox last, then
    // returns to nameBox. Skipping the ring's last entry and appending it gives exactly that
    // order.
    QStringList reversed{ring.rbegin() + 1, ring.rend()};
    reversed << ring.last();
    QCOMPARE(backwards, reversed);
}

void CustomerDialogTest::enterInTheBoxesTakesTheCustomer_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");

    const Qt::Key enter = Qt::Key_Return;
    QTest::newRow("Return in the name box adds")
        << "nameBox" << enter << "C"
        << "12.5" << QStringList{"1|A|30.00", "2|B|12", "3|C|12.50"} << "";
    QTest::newRow("keypad Enter in the price box adds")
        << "priceBox" << Qt::Key_Enter << "C"
        << "3元" << QStringList{"1|A|30.00", "2|B|12", "3|C|3.00"} << "";
    // A listed name makes Enter change that row's price instead of adding a row.
    QTest::newRow("a listed name changes its row") << "priceBox" << enter << "B"
                                                   << "7" << QStringList{"1|A|30.00", "2|B|7.00"} << "";
    QTest::newRow("the name as listed, case counts")
        << "nameBox" << enter << "b"
        << "7" << QStringList{"1|A|30.00", "2|B|12", "3|b|7.00"} << "";
    // Enter reuses the add checks and their messages.
    QTest::newRow("empty name refused as 添加 refuses it")
        << "nameBox" << enter << ""
        << "7" << QStringList{"1|A|30.00", "2|B|12"} << "提示|客户名不能为空。";
    QTest::newRow("new name without price refused")
        << "priceBox" << enter << "C"
        << "" << QStringList{"1|A|30.00", "2|B|12"} << "提示|单价不能为空。";
}

void CustomerDialogTest::enterInTheBoxesTakesTheCustomer()
{
    QFETCH(QString, box);
    QFETCH(Qt::Key, key);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);

    Rig rig("A\r\n30.00\r\nB\r\n12\r\n");
    QVERIFY(rig.show());
    rig.type(name, price);
    auto *widget = rig.dialog->findChild<QLineEdit *>(box);
    widget->setFocus();
    // Keypad Enter is sent with the keypad modifier, as a keyboard delivers it.
    QTest::keyClick(widget, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    // Enter in a box must not trigger a default button and close the dialog.
    QVERIFY(rig.dialog->isVisible());
    QCOMPARE(rig.shownRows(), rows);
    QCOMPARE(rig.prompter.shown, message.isEmpty() ? QStringList() : QStringList{message});
    // The boxes keep their text after Enter, whether or not it was taken in.
    QCOMPARE(rig.typed(), name + "|" + price);

    // What Enter took in is no longer pending: closing asks nothing more.
    if (message.isEmpty()) {
        rig.dialog->reject();
        QVERIFY(!rig.dialog->isVisible());
        QCOMPARE(rig.prompter.shown, QStringList());
    }
}

void CustomerDialogTest::enterOnTheListCloses_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
}

void CustomerDialogTest::enterOnTheListCloses()
{
    QFETCH(Qt::Key, key);
    Rig rig("A\r\n30.00\r\n");
    QVERIFY(rig.show());
    rig.type("B", "5");
    rig.dialog->add();
    auto *list = rig.dialog->findChild<QWidget *>("customerList");
    list->setFocus();
    // Enter on the list accepts the dialog; the boxes still hold B 5, now matching its row, so
    // nothing is asked.
    QTest::keyClick(list, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(!rig.dialog->isVisible());
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    // Accepting stored the list, including the row added just before.
    QCOMPARE(rig.stored(), QByteArray("A\r\n30.00\r\nB\r\n5.00\r\n"));
    QCOMPARE(rig.prompter.shown, QStringList());
}

void CustomerDialogTest::closingWithATypedCustomer_data()
{
    QTest::addColumn<QString>("script"); // steps before closing, ';'-separated
    QTest::addColumn<Prompter::Answer>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("stored"); // null: not stored

    const Prompter::Answer Yes = Prompter::Answer::Yes;
    const Prompter::Answer No = Prompter::Answer::No;
    const QByteArray listed("A\r\n30.00\r\nB\r\n12\r\n");
    // Steps: "type name price" ("-" for empty), "click row", "add", "delete".
    QTest::newRow("new name, Yes adds it")
        << "type C 5" << Yes << QStringList{NotAdded("C")} << true << listed + "C\r\n5.00\r\n";
    QTest::newRow("new name, No drops it")
        << "type C 5" << No << QStringList{NotAdded("C")} << true << listed;
    // Clicking row 1 fills the boxes with B 12. Typing 7 then makes the closing question about the
    // price.
    QTest::newRow("listed name, new price, Yes changes it")
        << "click 1;type B 7" << Yes << QStringList{PriceNotChanged("B")} << true
        << QByteArray("A\r\n30.00\r\nB\r\n7.00\r\n");
    // The name decides the question, not the selection: no row was clicked here.
    QTest::newRow("listed name, new price, No keeps the old")
        << "type B 7" << No << QStringList{PriceNotChanged("B")} << true << listed;
    // Clicking A fills its values. Renaming it in the box to D makes D a new customer, not a
    // rename of A.
    QTest::newRow("a row renamed in the box is a new customer")
        << "click 0;type D 30.00" << Yes << QStringList{NotAdded("D")} << true << listed + "D\r\n30.00\r\n";
    // Yes runs the same checks as adding, so the empty price is refused and the dialog stays open
    // without storing.
    QTest::newRow("new name without price, Yes refused: stays open")
        << "type C -" << Yes << QStringList{NotAdded("C"), "提示|单价不能为空。"} << false << QByteArray();
    QTest::newRow("new name, Cancel stays open with it")
        << "type C 5" << Prompter::Answer::Cancel << QStringList{NotAdded("C")} << false << QByteArray();
    QTest::newRow("listed name, new price, Cancel stays open with it")
        << "type B 7" << Prompter::Answer::Cancel << QStringList{PriceNotChanged("B")} << false
        << QByteArray();
    // A clicked row fills the boxes with its own values, so nothing differs from the list.
    QTest::newRow("a clicked row never asks") << "click 1" << Yes << QStringList() << true << listed;
    QTest::newRow("a clicked row deleted never asks")
        << "click 1;delete" << Yes << QStringList() << true << QByteArray("A\r\n30.00\r\n");
    // After the delete the closing stores the list as loaded, without C and without a question.
    QTest::newRow("an added row deleted never asks")
        << "type C 5;add;delete" << Yes << QStringList() << true << listed;
    // 12.00 equals the listed 12 as a number, so the price counts as unchanged.
    QTest::newRow("the listed price retyped with decimals")
        << "type B 12.00" << Yes << QStringList() << true << listed;
    // A listed name with an empty price box and a price with no name are not pending, so neither
    // is asked about.
    QTest::newRow("listed name, price box emptied") << "type B -" << Yes << QStringList() << true << listed;
    QTest::newRow("a price alone") << "type - 5" << Yes << QStringList() << true << listed;
}

void CustomerDialogTest::closingWithATypedCustomer()
{
    QFETCH(QString, script);
    QFETCH(Prompter::Answer, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, closed);
    QFETCH(QByteArray, stored);

    const QByteArray before("A\r\n30.00\r\nB\r\n12\r\n");
    Rig rig(before);
    QVERIFY(rig.show());
    const auto text = [](const QString &word) { return word == "-" ? QString() : word; };
    for (const QString &step : script.split(';')) {
        const QStringList words = step.split(' ');
        if (words[0] == "type")
            rig.type(text(words[1]), text(words[2]));
        else if (words[0] == "click")
            rig.dialog->selectRow(words[1].toInt());
        else if (words[0] == "add")
            rig.dialog->add();
        else
            rig.dialog->remove();
    }
    // One answer is queued for the single closing question; reject reaches it whichever case runs.
    rig.prompter.yesNoCancelAnswers.enqueue(answer);
    rig.dialog->reject();

    QCOMPARE(rig.prompter.shown, shown);
    QCOMPARE(rig.dialog->isVisible(), !closed);
    // A null expected value means the file must still hold exactly what the rig wrote.
    QCOMPARE(rig.stored(), stored.isNull() ? before : stored);
    if (!closed) {
        // What was typed is still there to be mended.
        QCOMPARE(rig.dialog->findChild<QLineEdit *>("nameBox")->text(), text(script.section(' ', -2, -2)));
    }
}

void CustomerDialogTest::everyWayOfClosingAsks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("Enter on the list") << "enter" << int(QDialog::Accepted);
    QTest::newRow("the close box") << "close" << int(QDialog::Rejected);
    QTest::newRow("accepted") << "accept" << int(QDialog::Accepted);
}

// Closing asks however it comes; when the answer keeps the dialog open
// (a customer 添加 refuses) it stays open whatever closed it.
void CustomerDialogTest::everyWayOfClosingAsks()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    Rig rig("A\r\n30.00\r\n");
    QVERIFY(rig.show());
    const auto close = [&] {
        if (how == "escape") {
            // The focus is in the name box after show, so Escape goes there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == "enter") {
            auto *list = rig.dialog->findChild<QWidget *>("customerList");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else if (how == "close") {
            rig.dialog->close();
        } else {
            rig.dialog->accept();
        }
    };

    // The empty price makes Yes fail the add check, which must keep the dialog open however it was
    // closed.
    rig.type("C", "");
    rig.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
    close();
    QCOMPARE(rig.prompter.shown, (QStringList{NotAdded("C"), "提示|单价不能为空。"}));
    QVERIFY(rig.dialog->isVisible());

    // The record is cleared so the second round is compared alone.
    rig.prompter.shown.clear();
    rig.type("C", "5");
    rig.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
    close();
    QCOMPARE(rig.prompter.shown, QStringList{NotAdded("C")});
    QVERIFY(!rig.dialog->isVisible());
    // The result still follows the way of closing, even though a question came first.
    QCOMPARE(rig.dialog->result(), result);
    QCOMPARE(rig.stored(), QByteArray("A\r\n30.00\r\nC\r\n5.00\r\n"));
}

void CustomerDialogTest::endingKeepsTheTypedCustomer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("new customer added") << "C"
                                        << "5" << QByteArray("A\r\n30.00\r\nB\r\n12\r\nC\r\n5.00\r\n");
    QTest::newRow("new price changed") << "B"
                                       << "7" << QByteArray("A\r\n30.00\r\nB\r\n7.00\r\n");
    QTest::newRow("without price nothing to keep") << "C"
                                                   << "" << QByteArray("A\r\n30.00\r\nB\r\n12\r\n");
}

void CustomerDialogTest::endingKeepsTheTypedCustomer()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QByteArray, stored);
    Rig rig("A\r\n30.00\r\nB\r\n12\r\n");
    QVERIFY(rig.show());
    rig.type(name, price);
    // Takes in what the boxes hold without asking: a new name is added, a listed name gets the new
    // price, and a name without a price is dropped.
    const CustomerStoreResult result = rig.dialog->storeAndCloseWithoutAsking();
    QCOMPARE(result.outcome, CustomerStoreResult::Outcome::Written);
    QVERIFY(!rig.dialog->isVisible());
    QCOMPARE(rig.prompter.shown, QStringList());
    QCOMPARE(rig.stored(), stored);
}

void CustomerDialogTest::endingWhileAskedAboutATypedCustomer()
{
    // The program is told to end while the dialog asks about a typed
    // customer: it is kept, and the answer, when it comes, counts no more
    // (Yes would add it a second time and tell of the name taken).
    Rig rig("A\r\n30.00\r\n");
    rig.type("C", "5");
    rig.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::Yes);
    // questionsBefore is 0, so the ending happens during the first question, the one about C.
    rig.prompter.whileAsking = [&] { rig.dialog->storeAndCloseWithoutAsking(); };
    rig.dialog->accept();
    QCOMPARE(rig.prompter.shown, QStringList{NotAdded("C")});
    QCOMPARE(rig.stored(), QByteArray("A\r\n30.00\r\nC\r\n5.00\r\n"));
    // The ending closed the dialog as rejected, although the test called accept.
    QCOMPARE(rig.dialog->result(), int(QDialog::Rejected));
}

void CustomerDialogTest::droppedCustomerStaysDroppedWhenEnding()
{
    // No drops the typed customer; the program ending during the next
    // question (another window changed the file) does not take it in again.
    Rig rig("A\r\n30.00\r\n");
    rig.type("B", "5");
    rig.dialog->add();
    rig.type("C", "5");
    // The file changes on disk after the dialog loaded it, so closing also meets the changed-file
    // question.
    WriteBytes(rig.path(), "A\r\n31.00\r\n");
    rig.prompter.yesNoCancelAnswers.enqueue(Prompter::Answer::No);
    // The first question, about C, is answered No; the ending fires during the second, the
    // changed-file question.
    rig.prompter.questionsBefore = 1;
    rig.prompter.whileAsking = [&] { rig.dialog->storeAndCloseWithoutAsking(); };
    rig.dialog->accept();
    QCOMPARE(rig.prompter.shown, (QStringList{NotAdded("C"), kChanged}));
    // The other writer's file is kept, and the dialog's list, with B but without C, goes to a
    // single backup.
    QCOMPARE(rig.stored(), QByteArray("A\r\n31.00\r\n"));
    const QStringList backups = rig.backups();
    QCOMPARE(backups.size(), 1);
    QCOMPARE(FileBytes(rig.dir.filePath(backups[0])), QByteArray("A\r\n30.00\r\nB\r\n5.00\r\n"));
}

void CustomerDialogTest::addedRowIsSelectedAndBoxesKeepTheText()
{
    Rig rig("A\r\n30.00\r\nB\r\n12\r\n");
    rig.type("C", "12.5");
    rig.dialog->add();
    // The added customer becomes the third row and is selected.
    QCOMPARE(rig.selectedRows(), QList<int>{2});
    QCOMPARE(rig.typed(), QStringLiteral("C|12.5"));

    // 修改 works on the new row at once, and the boxes keep what was typed.
    rig.type("D", "3元");
    rig.dialog->modify();
    // Modify finds the new row selected, so it does not report that nothing is selected.
    QCOMPARE(rig.prompter.shown, QStringList());
    QCOMPARE(rig.shownRows(), (QStringList{"1|A|30.00", "2|B|12", "3|D|3.00"}));
    QCOMPARE(rig.typed(), QStringLiteral("D|3元"));
    QCOMPARE(rig.selectedRows(), QList<int>{2});

    // A click on a row still fills the boxes from it.
    rig.dialog->selectRow(1);
    QCOMPARE(rig.typed(), QStringLiteral("B|12"));
}

void CustomerDialogTest::exportRefusals_data()
{
    QTest::addColumn<bool>("added");     // a customer is added before exporting
    QTest::addColumn<QString>("folder"); // of the customer file, under the rig's
    QTest::addColumn<QString>("backup"); // under the rig's folder
    QTest::addColumn<QStringList>("shown");

    const QString chooser = firstExportChooser();
    const QString failed = "提示|导出失败！稍后再试。";
    // With an empty list the message comes before any chooser, so the chooser is not recorded.
    QTest::newRow("nothing to export") << false << "."
                                       << "b.bak" << QStringList{"提示|没有导出的数据。"};
    // A customer file under the blocked path cannot be stored, so the export fails after the
    // chooser.
    QTest::newRow("list cannot be stored") << true << "blocked"
                                           << "b.bak" << QStringList{chooser, failed};
    // The list can be stored, but the backup path lies under the blocked file.
    QTest::newRow("backup cannot be written") << true << "."
                                              << "blocked/b.bak" << QStringList{chooser, failed};
}

void CustomerDialogTest::exportRefusals()
{
    QFETCH(bool, added);
    QFETCH(QString, folder);
    QFETCH(QString, backup);
    QFETCH(QStringList, shown);
    Rig rig;
    // A file where a folder should be: nothing can be written under it.
    WriteBytes(rig.dir.filePath("blocked"), "not a folder");
    // The folder "." puts the customer file directly in the rig's folder.
    CustomerDialog dialog(rig.prompter, CustomerStore(rig.dir.filePath(folder + "/CustomInfo.dat")));
    if (added) {
        dialog.findChild<QLineEdit *>("nameBox")->setText("A");
        dialog.findChild<QLineEdit *>("priceBox")->setText("1");
        dialog.add();
    }
    rig.prompter.fileAnswers.enqueue(rig.dir.filePath(backup));
    dialog.exportBackup();
    QCOMPARE(rig.prompter.shown, shown);
    // A refused export leaves no backup file behind.
    QVERIFY(!QFile::exists(rig.dir.filePath(backup)));
}

void CustomerDialogTest::fileChangedUnderTheDialog_data()
{
    QTest::addColumn<QString>("how"); // "yes", "no": closing and the answer; "end": without asking
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("backedUp");

    const QByteArray ours("A\r\n30.00\r\nB\r\n5.00\r\n");
    const QByteArray theirs("A\r\n31.00\r\n");
    // Yes writes the dialog's list over the other writer's file, and No leaves that file as it is;
    // neither makes a backup.
    QTest::newRow("yes overwrites theirs") << "yes" << true << ours << false;
    QTest::newRow("no keeps theirs") << "no" << true << theirs << false;
    // Ending without asking keeps the other writer's file and puts the dialog's list in a backup.
    QTest::newRow("ending without asking keeps both") << "end" << false << theirs << true;
}

void CustomerDialogTest::fileChangedUnderTheDialog()
{
    QFETCH(QString, how);
    QFETCH(bool, asked);
    QFETCH(QByteArray, file);
    QFETCH(bool, backedUp);
    Rig rig("A\r\n30.00\r\n");
    rig.type("B", "5");
    rig.dialog->add();
    // Another window (or workstation) stores its own change meanwhile.
    WriteBytes(rig.path(), "A\r\n31.00\r\n");

    if (how == "end") {
        const CustomerStoreResult result = rig.dialog->storeAndCloseWithoutAsking();
        QCOMPARE(result.outcome, CustomerStoreResult::Outcome::BackedUp);
        // The backup is written in the customer file's folder.
        QCOMPARE(QFileInfo(result.backupPath).absolutePath(), QFileInfo(rig.path()).absolutePath());
        QVERIFY(!rig.dialog->isVisible());
        // Closed: nothing is stored a second time.
        rig.dialog->reject();
    } else {
        // The changed-file question takes a yes or no answer, with no cancel.
        rig.prompter.yesNoAnswers.enqueue(how == "yes");
        rig.dialog->reject();
    }
    QCOMPARE(rig.prompter.shown, asked ? QStringList{kChanged} : QStringList());
    QCOMPARE(rig.stored(), file);
    const QStringList backups = rig.backups();
    QCOMPARE(backups.size(), backedUp ? 1 : 0);
    if (backedUp) {
        QVERIFY2(
            QRegularExpression(R"(^CustomInfo\[\d{4}-\d\d-\d\d_\d{6}\]\.bak$)").match(backups[0]).hasMatch(),
            qPrintable(backups[0]));
        QCOMPARE(FileBytes(rig.dir.filePath(backups[0])), QByteArray("A\r\n30.00\r\nB\r\n5.00\r\n"));
    }
}

void CustomerDialogTest::exportAfterAChangeElsewhere_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QByteArray>("backup");
    QTest::newRow("yes: ours") << true << QStringList{"1|A|30.00", "2|B|5.00"}
                               << QByteArray("A\r\n30.00\r\nB\r\n5.00\r\n");
    QTest::newRow("no: theirs, shown too")
        << false << QStringList{"1|A|31.00"} << QByteArray("A\r\n31.00\r\n");
}

void CustomerDialogTest::exportAfterAChangeElsewhere()
{
    QFETCH(bool, overwrite);
    QFETCH(QStringList, rows);
    QFETCH(QByteArray, backup);
    Rig rig("A\r\n30.00\r\n");
    rig.type("B", "5");
    rig.dialog->add();
    WriteBytes(rig.path(), "A\r\n31.00\r\n");
    // Answers are queued in the order asked: the chooser comes first, then the changed-file
    // question.
    rig.prompter.yesNoAnswers.enqueue(overwrite);
    rig.prompter.fileAnswers.enqueue(rig.dir.filePath("out.bak"));
    rig.dialog->exportBackup();
    QCOMPARE(rig.prompter.shown, (QStringList{firstExportChooser(), kChanged, "提示|导出成功！"}));
    // No reloads the other writer's list into the dialog, so the export and the dialog show the
    // same rows.
    QCOMPARE(rig.shownRows(), rows);
    QCOMPARE(FileBytes(rig.dir.filePath("out.bak")), backup);
    // Either way the customer file and the backup end with the same bytes.
    QCOMPARE(rig.stored(), backup);

    // What the dialog shows is what is stored now: closing asks nothing.
    rig.prompter.shown.clear();
    rig.dialog->accept();
    QCOMPARE(rig.prompter.shown, QStringList());
    QCOMPARE(rig.stored(), backup);
}

void CustomerDialogTest::endingWhileAskedAboutAChange()
{
    // The program is told to end while the dialog asks about another
    // window's change: both lists are kept, and the question's answer,
    // when it comes, neither writes nor tells anything.
    Rig rig("A\r\n30.00\r\n");
    rig.type("B", "5");
    rig.dialog->add();
    WriteBytes(rig.path(), "A\r\n31.00\r\n");
    rig.prompter.yesNoAnswers.enqueue(true);
    // The boxes hold B 5, already added, so the first question is the changed-file one and the
    // ending fires there.
    rig.prompter.whileAsking = [&] { rig.dialog->storeAndCloseWithoutAsking(); };
    rig.dialog->accept();
    QCOMPARE(rig.prompter.shown, QStringList{kChanged});
    QCOMPARE(rig.stored(), QByteArray("A\r\n31.00\r\n"));
    // One backup keeps the dialog's list beside the other writer's file.
    QCOMPARE(rig.backups().size(), 1);
    QCOMPARE(rig.dialog->result(), int(QDialog::Rejected));
}

void CustomerDialogTest::choosersOpenWhereTheLastBackupWas_data()
{
    QTest::addColumn<bool>("firstExports");  // else imports
    QTest::addColumn<bool>("secondExports"); // else imports
    QTest::newRow("exported, then imported") << true << false;
    QTest::newRow("imported, then exported") << false << true;
}

// Export and import share one folder: the first chooser opens in the
// documents folder, the next where a backup was chosen last (even one that
// could not be read). A cancelled chooser changes nothing.
void CustomerDialogTest::choosersOpenWhereTheLastBackupWas()
{
    QFETCH(bool, firstExports);
    QFETCH(bool, secondExports);
    Rig rig("A\r\n30.00\r\n");
    const QString documents = user_->documents();
    const QString picked = rig.dir.filePath("备份");
    QVERIFY(QDir().mkpath(picked));
    // The folders the choosers opened in; an empty answer cancels.
    const auto run = [&](bool exports, const QString &answer) {
        rig.prompter.chooserFolders.clear();
        rig.prompter.fileAnswers.enqueue(answer);
        if (exports)
            rig.dialog->exportBackup();
        else
            rig.dialog->importBackup();
        return rig.prompter.chooserFolders;
    };
    // A cancelled chooser opens in the documents folder and remembers nothing.
    QCOMPARE(run(firstExports, QString()), QStringList{documents});
    // It still opens in documents, since the cancel changed nothing. The answer picks a file in
    // the new folder.
    QCOMPARE(run(firstExports, picked + "/chosen.bak"), QStringList{documents});
    // Importing the missing file fails, but its folder is still remembered.
    QCOMPARE(rig.prompter.shown.last(),
             firstExports ? QStringLiteral("提示|导出成功！") : QStringLiteral("提示|导入失败！稍后再试。"));
    // Both the same chooser and the other one now open in the picked folder.
    QCOMPARE(run(firstExports, QString()), QStringList{picked});
    QCOMPARE(run(secondExports, QString()), QStringList{picked});
}

// Creates the application object the widgets need and runs every test slot. The moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(CustomerDialogTest)
#include "tst_customer_dialog.moc"
