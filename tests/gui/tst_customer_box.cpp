/*
 * Tests the customer box as the main window uses it. Shown writes a two-customer file into a
 * scoped data home, builds the box beside a line edit, fills it and shows the window. Each data
 * row sets a starting text and types, then ends with Enter, Tab, a wheel turn, keys in the
 * drop-down, or nothing. It then checks the counts of customerPicked and addCustomerChosen and the
 * text left in the box. fillKeepsTheText refills the box from a rewritten file.
 */
#include "gui/customer_box.h"
#include "support/test_support.h"
#include "type_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using namespace pixtally;
using namespace pixtally::test;

// The main window's customer box: what is typed stays typed, and only a
// deliberate pick prices the rows.
class CustomerBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingAndPicking_data();
    void typingAndPicking();
    void fillKeepsTheText();

private:
    // The box beside another field to leave it for, in a shown window.
    struct Shown
    {
        Shown()
        {
            // Written before the box exists, so fill reads A-Photo at 30.00 and B at 12, followed
            // in the list by the last item the rows below name.
            WriteBytes(home.file("CustomInfo.dat"), "A-Photo\r\n30.00\r\nB\r\n12\r\n");
            // The box and the line edit are children of window, which deletes them; only the
            // pointers are kept here.
            box = new CustomerBox(CustomerStore(), &window);
            other = new QLineEdit(&window);
            auto *layout = new QHBoxLayout(&window);
            layout->addWidget(box);
            layout->addWidget(other);
            box->fill();
            window.show();
        }
        ScopedDataHome home;
        QWidget window;
        CustomerBox *box;
        QLineEdit *other;
    };
};

void CustomerBoxTest::typingAndPicking_data()
{
    QTest::addColumn<QString>("before"); // the customer text to start from
    QTest::addColumn<QString>("typed");
    // What follows the typing: "enter", "tab" (leaving the box), "wheel",
    // "list down…" (the arrow key opens the list, then arrows and Enter in
    // it), or nothing.
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("picked"); // price and previous text; empty: no pick
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("text"); // the customer text afterwards

    const auto row = [](const char *name, const QString &before, const QString &typed, const QString &then,
                        const QStringList &picked, bool dialog, const QString &text) {
        QTest::newRow(name) << before << typed << then << picked << dialog << text;
    };
    const QStringList none;
    row("a stays a", "", "a", "", none, false, "a");
    row("a, enter", "", "a", "enter", none, false, "a");
    row("a, tab", "", "a", "tab", none, false, "a");
    // Enter on the exact stored name picks it, emitting price 30.00 and previous text A-Photo.
    // Tab, a different case, or the typed last item emits nothing.
    row("stored name, enter", "", "A-Photo", "enter", {"30.00", "A-Photo"}, false, "A-Photo");
    row("stored name, tab", "", "A-Photo", "tab", none, false, "A-Photo");
    row("stored name in other case, enter", "", "a-photo", "enter", none, false, "a-photo");
    row("添", "", "添", "", none, false, "添");
    row("添, enter", "", "添", "enter", none, false, "添");
    row("添, tab", "", "添", "tab", none, false, "添");
    row("the whole last item, enter", "", "添加新客户...", "enter", none, false, "添加新客户...");
    row("wheel", "王先生", "", "wheel", none, false, "王先生");
    // The list opens on its first item.
    row("pick from the list", "王先生", "", "list down enter", {"12", "王先生"}, false, "B");
    // Two Downs reach the last item, which raises the add-customer signal once and leaves the text
    // alone.
    row("pick the last item", "王先生", "", "list down down enter", none, true, "王先生");
    row("list closed with escape", "王先生", "", "list down escape", none, false, "王先生");
}

void CustomerBoxTest::typingAndPicking()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QStringList, picked);
    QFETCH(bool, dialog);
    QFETCH(QString, text);

    Shown shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    CustomerBox *box = shown.box;
    box->setCustomerText(before);
    QSignalSpy picks(box, &CustomerBox::customerPicked);
    QSignalSpy dialogs(box, &CustomerBox::addCustomerChosen);

    box->setFocus();
    QVERIFY(box->hasFocus());
    // Keys go to whichever widget holds focus inside the box, which may be its line edit rather
    // than the box itself.
    QWidget *keys = QApplication::focusWidget();
    TypeText(keys, typed);
    QCOMPARE(box->customerText(), before + typed);

    // An empty "then" gives no steps and skips every branch, so only the typed text is checked.
    const QStringList steps = then.split(' ', Qt::SkipEmptyParts);
    if (steps.value(0) == "enter") {
        QTest::keyClick(keys, Qt::Key_Return);
    } else if (steps.value(0) == "tab") {
        QTest::keyClick(keys, Qt::Key_Tab);
        QVERIFY(shown.other->hasFocus());
    } else if (steps.value(0) == "wheel") {
        const QPointF at = box->rect().center();
        // One notch down (-120) over the box's centre, which must neither change the text nor
        // pick.
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    } else if (steps.value(0) == "list") {
        QTest::keyClick(keys, Qt::Key_Down);
        QVERIFY(box->view()->isVisible());
        for (const QString &key : steps.mid(1)) {
            QTest::keyClick(box->view(), key == "down"     ? Qt::Key_Down
                                         : key == "escape" ? Qt::Key_Escape
                                                           : Qt::Key_Return);
        }
        // Waits for the popup to close after the keys.
        QTRY_VERIFY(!box->view()->isVisible());
    }

    QCOMPARE(picks.size(), picked.isEmpty() ? 0 : 1);
    if (!picked.isEmpty())
        QCOMPARE((QStringList{picks[0][0].toString(), picks[0][1].toString()}), picked);
    QCOMPARE(dialogs.size(), dialog ? 1 : 0);
    QCOMPARE(box->customerText(), text);
}

void CustomerBoxTest::fillKeepsTheText()
{
    // Filled again after the customer dialog closes: the customer typed
    // before stays, and no item is selected.
    Shown shown;
    shown.box->setCustomerText("王先生");
    // The file now holds only C. A count of 2 is C plus the last item, and index -1 means no item
    // is selected.
    WriteBytes(shown.home.file("CustomInfo.dat"), "C\r\n1\r\n");
    shown.box->fill();
    QCOMPARE(shown.box->customerText(), QStringLiteral("王先生"));
    QCOMPARE(shown.box->currentIndex(), -1);
    QCOMPARE(shown.box->count(), 2);
    QCOMPARE(shown.box->itemText(0), QStringLiteral("C"));
}

QTEST_MAIN(CustomerBoxTest)
#include "tst_customer_box.moc"
