#include "common/prompter.h"
#include "gui/about_dialog.h"
#include "gui/customer_dialog.h"
#include "gui/dialog_prompter.h"
#include "gui/print_preview_frame.h"
#include "gui/window_language.h"
#include "main_window_fixture.h"
#include "pricing/customer_store.h"
#include "results/list_file.h"
#include "support/test_support.h"
#include "widget_texts.h"

#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pixtally;

namespace {

// The texts of the modal dialog that `open` shows, read once it is up; the
// dialog is then closed as Escape would.
QStringList TextsOfModal(const std::function<void()> &open)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        texts = test::ShownTexts(dialog);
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
        texts << test::ShownTexts(w.window.get());
        texts << TextsOfModal([&w] { w->actions().settings->trigger(); });
        // What the window says through its prompter: its questions (each
        // answered No), messages and the file choosers' titles, names and
        // filters.
        w.prompter->yesNoAnswers.enqueue(false);
        w.scan(photos_.filePath("order"), false);
        for (QAction *action : {w->actions().saveList, w->actions().importList, w->actions().exportText,
                                w->actions().exportExcel, w->actions().restoreLastList})
            action->trigger();
        for (const QString &shown : std::as_const(w.prompter->shown))
            texts << QStringLiteral("prompter: ") + shown;
        w->actions().print->trigger();
        if (!w->printPreview())
            return {};
        texts << test::ShownTexts(w->printPreview());
        w->printPreview()->close();
    }
    {
        test::ScriptedPrompter prompter;
        CustomerDialog customers(prompter, CustomerStore());
        texts << test::ShownTexts(&customers);
        AboutDialog about;
        texts << test::ShownTexts(&about);
    }
    DialogPrompter prompter(nullptr);
    texts << TextsOfModal([&prompter] { prompter.askYesNo(NoticeTitle(), ImportReplacesRowsQuestion()); });
    texts << TextsOfModal([&prompter] { prompter.showError(NoticeTitle(), NoLastListMessage()); });
    texts << TextsOfModal([&prompter] {
        prompter.chooseRow(QStringLiteral("-"), {QStringLiteral("A")}, {{QStringLiteral("1")}},
                           QStringLiteral("-"));
    });
    if (withFileChooser)
        texts << TextsOfModal([&prompter] {
            prompter.chooseSaveFile(QStringLiteral("-"), QDir::tempPath() + QStringLiteral("/x.vlf"),
                                    ListFileSaveFilter(), true);
        });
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
