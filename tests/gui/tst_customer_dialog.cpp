#include "gui/customer_dialog.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

// The customer dialog: its buttons, its numbering, its messages and storing
// on every way out.
class CustomerDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttons_data();
    void buttons();
    void exportHoldsWhatTheDialogShows();
    void importReplacesTheList();
    void storedHoweverItCloses_data();
    void storedHoweverItCloses();
    void failedStoreIsTold();

private:
    struct Rig
    {
        explicit Rig(const QByteArray &file = QByteArray())
        {
            if (!file.isNull())
                WriteBytes(dir.filePath("CustomInfo.dat"), file);
            dialog =
                std::make_unique<CustomerDialog>(prompter, CustomerStore(dir.filePath("CustomInfo.dat")));
        }
        void type(const QString &name, const QString &price)
        {
            dialog->findChild<QLineEdit *>("nameBox")->setText(name);
            dialog->findChild<QLineEdit *>("priceBox")->setText(price);
        }
        QStringList shownRows() const
        {
            QStringList rows;
            auto *list = dialog->findChild<QTreeWidget *>("customerList");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = list->topLevelItem(i);
                rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
            }
            return rows;
        }
        QByteArray stored() const
        {
            QFile file(dir.filePath("CustomInfo.dat"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        QTemporaryDir dir;
        ScriptedPrompter prompter;
        std::unique_ptr<CustomerDialog> dialog;
    };
};

void CustomerDialogTest::buttons_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    // Steps: "add name price", "modify row name price", "delete row".
    QTest::newRow("add normalises the price")
        << "add C 12.5" << QStringList{"1|A|30.00", "2|B|12", "3|C|12.50"} << "";
    QTest::newRow("letters price as 0.00")
        << "add C abc" << QStringList{"1|A|30.00", "2|B|12", "3|C|0.00"} << "";
    QTest::newRow("name taken") << "add A 1" << QStringList{"1|A|30.00", "2|B|12"}
                                << "提示|已有重复的客户名称，请修改后再添加。";
    QTest::newRow("case counts") << "add a 1" << QStringList{"1|A|30.00", "2|B|12", "3|a|1.00"} << "";
    QTest::newRow("empty name") << "add - 1" << QStringList{"1|A|30.00", "2|B|12"} << "提示|客户名不能为空。";
    QTest::newRow("empty price") << "add C -" << QStringList{"1|A|30.00", "2|B|12"} << "提示|单价不能为空。";
    QTest::newRow("modify into a taken name")
        << "modify 1 A 3元" << QStringList{"1|A|30.00", "2|A|3.00"} << "";
    QTest::newRow("modify without selection")
        << "modify -1 X 1" << QStringList{"1|A|30.00", "2|B|12"} << "提示|没有选中要修改的记录！";
    QTest::newRow("delete keeps numbers, add repeats one")
        << "delete 0;add C 1" << QStringList{"2|B|12", "2|C|1.00"} << "";
}

void CustomerDialogTest::buttons()
{
    QFETCH(QString, script);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    Rig rig("A\r\n30.00\r\nB\r\n12\r\n");
    const auto text = [](const QString &word) { return word == "-" ? QString() : word; };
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
    QCOMPARE(rig.prompter.shown.isEmpty() ? QString() : rig.prompter.shown.last(), message);
}

void CustomerDialogTest::exportHoldsWhatTheDialogShows()
{
    Rig rig("A\r\n30.00\r\n");
    rig.type("新客户", "20");
    rig.dialog->add();
    const QString backup = rig.dir.filePath("backup.bak");
    rig.prompter.fileAnswers.enqueue(backup);
    rig.dialog->exportBackup();
    QCOMPARE(rig.prompter.shown.last(), QStringLiteral("提示|导出成功！"));
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("A\r\n30.00\r\n") + QByteArray("\xd0\xc2\xbf\xcd\xbb\xa7\r\n20.00\r\n"));
}

void CustomerDialogTest::importReplacesTheList()
{
    Rig rig("A\r\n30.00\r\n");
    const QString backup = WriteBytes(rig.dir.filePath("old.bak"), "X\r\n1\r\nY\r\n2\r\n");
    rig.prompter.fileAnswers.enqueue(backup);
    rig.dialog->importBackup();
    QCOMPARE(rig.shownRows(), (QStringList{"1|X|1", "2|Y|2"}));
    QCOMPARE(rig.prompter.shown.last(), QStringLiteral("提示|导入成功！"));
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
    Rig rig("A\r\r\n30.00\r\n");
    rig.type("B", "5");
    rig.dialog->add();
    rig.dialog->done(how);
    QCOMPARE(rig.stored(), QByteArray("A\r\n30.00\r\nB\r\n5.00\r\n"));
}

void CustomerDialogTest::failedStoreIsTold()
{
    Rig rig;
    // The data folder is a file: nothing can be written inside it.
    const QString blocked = WriteBytes(rig.dir.filePath("blocked"), "x");
    CustomerDialog dialog(rig.prompter, CustomerStore(blocked + "/CustomInfo.dat"));
    dialog.reject();
    QVERIFY(!rig.prompter.shown.isEmpty());
    QVERIFY(rig.prompter.shown.last().startsWith("error:提示|"));
    QVERIFY(rig.prompter.shown.last().contains(blocked));
}

QTEST_MAIN(CustomerDialogTest)
#include "tst_customer_dialog.moc"
