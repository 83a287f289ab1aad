#include "common/prompter.h"
#include "gui/about_dialog.h"
#include "gui/customer_dialog.h"
#include "gui/dialog_prompter.h"
#include "gui/print_preview_frame.h"
#include "gui/quote_command_texts.h"
#include "gui/window_language.h"
#include "main_window_fixture.h"
#include "pricing/customer_store.h"
#include "results/list_file.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

using namespace pixtally;

namespace {

class TextList
{
public:
    void add(const QObject *object, const char *kind, const QString &text)
    {
        if (text.trimmed().isEmpty())
            return;
        const QString where = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('#') +
                              object->objectName() + QLatin1Char(' ') + QLatin1String(kind);
        texts_.append(where + QStringLiteral(": ") + text);
    }
    QStringList texts() const { return texts_; }

private:
    QStringList texts_;
};

void AddHeadings(TextList &list, const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    const QHeaderView *header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (header && !header->isHidden()) {
        for (int column = 0; column < model->columnCount(); ++column)
            list.add(view, "heading", model->headerData(column, Qt::Horizontal).toString());
    }
    if (tree) {
        // Only the top: below it are folders and volumes, whose names are
        // the machine's.
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
            list.add(view, "top item", model->index(row, 0, tree->rootIndex()).data().toString());
    }
}

void AddWidget(TextList &list, QWidget *widget)
{
    if (widget->isWindow())
        list.add(widget, "title", widget->windowTitle());
    list.add(widget, "tool tip", widget->toolTip());
    list.add(widget, "status tip", widget->statusTip());
    list.add(widget, "what's this", widget->whatsThis());
    if (auto *label = qobject_cast<QLabel *>(widget))
        list.add(label, "text", label->text());
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        list.add(button, "text", button->text());
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        list.add(group, "title", group->title());
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        list.add(edit, "placeholder", edit->placeholderText());
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        list.add(plain, "placeholder", plain->placeholderText());
        if (plain->isReadOnly())
            list.add(plain, "text", plain->toPlainText());
    } else if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        list.add(rich, "placeholder", rich->placeholderText());
        if (rich->isReadOnly())
            list.add(rich, "text", rich->toPlainText());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            list.add(combo, "item", combo->itemText(i));
        list.add(combo, "placeholder", combo->placeholderText());
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            list.add(tabs, "tab", tabs->tabText(i));
            list.add(tabs, "tab tool tip", tabs->tabToolTip(i));
        }
    } else if (auto *menu = qobject_cast<QMenu *>(widget))
        list.add(menu, "menu title", menu->title());
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        list.add(spin, "special value", spin->specialValueText());
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        AddHeadings(list, view);
}

void AddAction(TextList &list, const QAction *action)
{
    list.add(action, "action", action->text());
    // Qt makes the tool tip from the text when none is set.
    if (action->toolTip() != QString(action->text()).remove(QLatin1Char('&')))
        list.add(action, "action tool tip", action->toolTip());
    list.add(action, "action status tip", action->statusTip());
}

// Every text a window shows the operator, one line each as "where: text":
// its title, tool tips, labels, buttons, group titles, combo box items, tab
// captions, placeholder texts, the text of read-only text boxes (the scan
// log), the headings of item views and the top level of tree views, and
// the texts of its actions and menus. What the operator typed or the list
// holds (line edits, the list's cells, folders below the tree's top) is
// data, not the window's words, and is left out. `where` names the widget
// by its class and object name.
QStringList ShownTexts(QWidget *window)
{
    TextList list;
    AddWidget(list, window);
    for (QWidget *widget : window->findChildren<QWidget *>())
        AddWidget(list, widget);
    for (const QAction *action : window->findChildren<QAction *>())
        AddAction(list, action);
    return list.texts();
}

// The texts of the modal dialog that `open` shows, read once it is up; the
// dialog is then closed as Escape would.
QStringList TextsOfModal(const std::function<void()> &open)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        texts = ShownTexts(dialog);
        dialog->done(QDialog::Rejected);
    });
    open();
    return texts;
}

// The Chinese window's texts as they were before the program could speak
// English: any change to them shows here. Set PIXTALLY_WRITE_WINDOW_TEXTS
// to write the file again after a deliberate change.
QString ChineseTextsFile()
{
    return qEnvironmentVariable("PIXTALLY_SOURCE_DIR") + QStringLiteral("/tests/gui/window_texts_zh.txt");
}

// Texts in Chinese script or full-width forms.
const QRegularExpression &Chinese()
{
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{AC00}-\\x{D7AF}\\x{F900}-\\x{FAFF}\\x{FE30}-\\x{FE4F}"
                       "\\x{FF00}-\\x{FFEF}]"));
    return chinese;
}

} // namespace

// Every window, dialog, message and menu in the window's language.
class WindowLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void englishShowsNoChinese();
    void chineseTextsUnchanged();
    void cleanupTestCase();

private:
    // Opens every window, dialog and menu after a scan of one picture and
    // gathers what they show; `withFileChooser` adds Qt's own file chooser,
    // whose listing depends on the machine.
    QStringList everyText(bool withFileChooser);

    QTemporaryDir photos_;
};

void WindowLanguageTest::initTestCase()
{
    test::MakePng(photos_.filePath("order/a.png"), 600, 400, 300);
}

void WindowLanguageTest::cleanupTestCase()
{
    UseWindowLanguage(UiLanguage::Chinese);
}

QStringList WindowLanguageTest::everyText(bool withFileChooser)
{
    const test::ScopedDataHome home;
    QStringList texts;
    {
        test::Window w;
        if (!w.scan(photos_.filePath("order"), false))
            return {};
        texts << ShownTexts(w.window.get());
        texts << TextsOfModal([&w] { w->actions().settings->trigger(); });
        // What the window says through its prompter: its questions (each
        // answered No), messages and the file choosers' titles, names and
        // filters.
        w.prompter->yesNoAnswers.enqueue(false);
        w.scan(photos_.filePath("order"), false);
        for (QAction *action : {w->actions().saveList, w->actions().importList, w->actions().exportText,
                                w->actions().exportExcel, w->actions().restoreKeptList})
            action->trigger();
        for (const QString &shown : std::as_const(w.prompter->shown))
            texts << QStringLiteral("prompter: ") + shown;
        w->actions().print->trigger();
        if (!w->printPreview())
            return {};
        texts << ShownTexts(w->printPreview());
        w->printPreview()->close();
    }
    {
        test::ScriptedPrompter prompter;
        CustomerDialog customers(prompter, CustomerStore());
        texts << ShownTexts(&customers);
        AboutDialog about;
        texts << ShownTexts(&about);
    }
    DialogPrompter prompter(nullptr);
    texts << TextsOfModal([&prompter] { prompter.askYesNo(NoticeTitle(), ImportReplacesRowsQuestion()); });
    texts << TextsOfModal([&prompter] { prompter.showError(NoticeTitle(), NoLastListMessage()); });
    texts << TextsOfModal([&prompter] {
        prompter.chooseRow(QStringLiteral("-"), {QStringLiteral("A")}, {{QStringLiteral("1")}},
                           QStringLiteral("-"));
    });
    if (withFileChooser) {
        // In a folder of its own: the chooser lists files, which are data.
        const QTemporaryDir empty;
        texts << TextsOfModal([&prompter, &empty] {
            prompter.chooseSaveFile(QStringLiteral("-"), empty.filePath(QStringLiteral("x.vlf")),
                                    ListFileSaveFilter(), QStringLiteral("vlf"), true);
        });
    }
    return texts;
}

void WindowLanguageTest::englishShowsNoChinese()
{
    QVERIFY(UseWindowLanguage(UiLanguage::English));
    const QStringList texts = everyText(true);
    QVERIFY(texts.size() > 100);
    if (qEnvironmentVariableIsSet("PIXTALLY_SHOW_WINDOW_TEXTS"))
        qInfo().noquote() << texts.join(QLatin1Char('\n'));
    QStringList chinese;
    for (const QString &text : texts) {
        // The language box names the languages in their own words.
        const QString shown = text.section(QStringLiteral(": "), 1);
        if (shown == QStringLiteral("语言 / Language") || shown == QStringLiteral("中文"))
            continue;
        if (text.contains(Chinese()))
            chinese << text;
    }
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
    // The English words are really there, not merely no Chinese ones.
    QVERIFY(texts.contains(QStringLiteral("QLabel#statusLabel text: Status: ready")));
}

void WindowLanguageTest::chineseTextsUnchanged()
{
    QVERIFY(UseWindowLanguage(UiLanguage::Chinese));
    const QStringList texts = everyText(false);
    QVERIFY(texts.size() > 100);
    // The folders' names change from run to run and machine to machine.
    const QString shown = texts.join(QLatin1Char('\n'))
                              .replace(photos_.path(), QStringLiteral("<photos>"))
                              .replace(QDir::homePath(), QStringLiteral("<home>"));
    QFile file(ChineseTextsFile());
    if (qEnvironmentVariableIsSet("PIXTALLY_WRITE_WINDOW_TEXTS")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(shown.toUtf8() + '\n');
        return;
    }
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QStringList expected =
        QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

QTEST_MAIN(WindowLanguageTest)
#include "tst_window_language.moc"
