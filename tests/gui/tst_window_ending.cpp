#include "gui/customer_box.h"
#include "gui/main_window.h"
#include "gui/print_preview_frame.h"
#include "gui/window_actions.h"
#include "results/kept_lists.h"
#include "results/list_file.h"
#include "results/recovery_file.h"
#include "results/result_table.h"
#include "support/result_rows.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace pixtally;
using namespace pixtally::test;

namespace {

// Opens something in the window that waits for the operator.
using Opening = std::function<void(MainWindow &)>;
// Whether what the opening shows is up.
using IsOpen = std::function<bool(MainWindow &)>;

bool ModalUp(MainWindow &)
{
    return QApplication::activeModalWidget() != nullptr;
}

// Counts the dialogs and message boxes shown from the moment it is armed.
class ShownDialogs : public QObject
{
public:
    bool armed = false;
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Show && qobject_cast<QDialog *>(watched))
            shown << QString::fromLatin1(watched->metaObject()->className());
        return false;
    }
};

// What the session log category says while a test listens.
QStringList sessionLog;
QtMessageHandler previousHandler = nullptr;

void KeepSessionLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("pixtally.session"))
        sessionLog << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}

// A list some window kept earlier, for the row chooser to offer.
JobState EarlierJob()
{
    const QList<ResultRow> rows = ScannedRows(QStringLiteral("IMG_0009.JPG"));
    JobState job;
    job.list.rows.assign(rows.begin(), rows.end());
    job.customer = QStringLiteral("甲");
    return job;
}

} // namespace

Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(IsOpen)

// Told to end from outside (a shutdown, a logout, SIGTERM, SIGHUP, Ctrl+C in
// the terminal: each ends up in MainWindow::endSession) while anything is
// open, the window keeps its list first, closes what is open without a
// question, and says what failed on standard error and in the session log,
// never in a dialog: nobody is there to answer one.
class WindowEndingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void endsKeepingTheList_data();
    void endsKeepingTheList();
};

void WindowEndingTest::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("pixtally.session=true"));
    previousHandler = qInstallMessageHandler(KeepSessionLog);
}

void WindowEndingTest::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void WindowEndingTest::endsKeepingTheList_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<IsOpen>("isOpen");
    QTest::addColumn<bool>("settingsWritable");

    const QList<std::tuple<const char *, Opening, IsOpen>> openings{
        {"nothing open", [](MainWindow &) {}, [](MainWindow &) { return true; }},
        {"settings", [](MainWindow &w) { w.actions().settings->trigger(); }, ModalUp},
        {"customers", [](MainWindow &w) { Q_EMIT w.customerBox()->addCustomerChosen(); }, ModalUp},
        {"file chooser", [](MainWindow &w) { w.actions().importList->trigger(); }, ModalUp},
        // Saving without a customer asks first.
        {"question", [](MainWindow &w) { w.actions().saveList->trigger(); }, ModalUp},
        {"row chooser", [](MainWindow &w) { w.actions().restoreKeptList->trigger(); }, ModalUp},
        {"print preview", [](MainWindow &w) { w.actions().print->trigger(); },
         [](MainWindow &w) { return w.printPreview() && w.printPreview()->isVisible(); }},
    };
    for (const auto &[name, opening, isOpen] : openings) {
        QTest::addRow("%s", name) << opening << isOpen << true;
        QTest::addRow("%s, Config.dat not writable", name) << opening << isOpen << false;
    }
}

void WindowEndingTest::endsKeepingTheList()
{
    QFETCH(Opening, opening);
    QFETCH(IsOpen, isOpen);
    QFETCH(bool, settingsWritable);

    const ScopedDataHome home;
    // An earlier list, so the row chooser has one to offer.
    QVERIFY(KeepJob(EarlierJob(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))).kept());
    if (!settingsWritable)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Config.dat")));
    sessionLog.clear();

    // Real dialogs, as the operator has them.
    MainWindow window{QString()};
    window.show();
    const QList<ResultRow> scanned = ScannedRows(QStringLiteral("IMG_0001.JPG"));
    window.table().appendRows(std::vector<ResultRow>(scanned.begin(), scanned.end()));
    window.table().updateTotals();
    window.findChild<QLineEdit *>(QStringLiteral("noteBox"))->setText(QStringLiteral("周五取件"));

    ShownDialogs dialogs;
    qApp->installEventFilter(&dialogs);
    QTimer::singleShot(0, &window, [&] { opening(window); });
    // Ends as soon as what was opened is up.
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &window, [&] {
        if (!isOpen(window))
            return;
        poll.stop();
        dialogs.armed = true;
        window.endSession();
    });
    poll.start();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    watchdog.start(30000);

    QCOMPARE(QCoreApplication::exec(), 0);
    qApp->removeEventFilter(&dialogs);

    QCOMPARE(dialogs.shown, QStringList());
    QVERIFY(!QApplication::activeModalWidget());
    // The list went among the kept lists, whole, with its note.
    const std::vector<KeptList> kept = ListKeptLists();
    QCOMPARE(kept.size(), size_t(2));
    const JobReading reading = ReadJob(kept.front().path);
    QVERIFY(reading.job);
    QCOMPARE(reading.job->list.rows.size(), size_t(2));
    QCOMPARE(reading.job->note, QStringLiteral("周五取件"));
    QCOMPARE(QDir(RecoveryFolder()).entryList({QStringLiteral("*.vlf")}, QDir::Files), QStringList());
    // Config.dat that cannot be written is told where nobody has to answer.
    QCOMPARE(sessionLog.filter(QStringLiteral("无法保存设置")).isEmpty(), settingsWritable);
}

QTEST_MAIN(WindowEndingTest)
#include "tst_window_ending.moc"
