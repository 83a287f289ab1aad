/*
 * Tests the nine-field print calculator page by driving it as an operator would: focus a field,
 * replace its text, leave it with Tab, then compare all nine texts in keyboard order. Leaving a
 * field is what recomputes, and the expected rows trace pixels, resolution, printed size, area,
 * quantity, price and total through that rule. Other tests cover how the fields look, the centred
 * block, and the page as the last tab of the main window with a price of its own. Each test gets a
 * fresh data home from init.
 */
#include "gui/calculator_page.h"
#include "gui/controls/tab_host.h"
#include "gui/main_window.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "type_text.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QtTest>

using namespace pixtally;

namespace {

// The nine fields in keyboard order.
const char *const kFields[] = {"calcPixelWidth",   "calcPixelHeight",   "calcResolution",
                               "calcPrintedWidth", "calcPrintedHeight", "calcArea",
                               "calcQuantity",     "calcUnitPrice",     "calcTotal"};

// Warns with the missing name, so a renamed object shows up in the test log.
QLineEdit *Field(CalculatorPage &page, const QString &name)
{
    auto *field = page.findChild<QLineEdit *>(name);
    if (!field)
        qWarning("no field %s", qPrintable(name));
    return field;
}

QStringList Texts(CalculatorPage &page)
{
    QStringList texts;
    // The order of kFields fixes the order of the returned texts and of every expected list below.
    for (const char *name : kFields)
        texts << Field(page, QLatin1String(name))->text();
    return texts;
}

// Types `text` over a field's text and leaves it with Tab, as the operator
// does; each step is "field=text".
void Type(CalculatorPage &page, const QString &step)
{
    // Splits at the first '=' only: "calcUnitPrice=50元" gives calcUnitPrice and 50元, and
    // "calcQuantity=" gives an empty text.
    const QString name = step.section(QLatin1Char('='), 0, 0);
    const QString text = step.section(QLatin1Char('='), 1);
    QLineEdit *field = Field(page, name);
    field->setFocus(Qt::MouseFocusReason);
    QVERIFY(field->hasFocus());
    // Select-all then Delete empties the field first, so the typed text replaces the old text
    // instead of extending it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    test::TypeText(field, text);
    // Tab is the leaving that recomputes; the check after it fails the step if focus stayed in the
    // field.
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(!field->hasFocus());
}

struct ShownPage
{
    CalculatorPage page;
    ShownPage()
    {
        // The page is shown and activated so focus and Tab can move between fields; the tests wait
        // for activation before typing.
        page.resize(800, 260);
        page.show();
        page.activateWindow();
    }
};

} // namespace

class CalculatorPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startsWithItsTextsAndComputesNothing();
    void leavingFieldsRecomputes_data();
    void leavingFieldsRecomputes();
    void areaByHandThenQuantity();
    void ownContextMenuIsNotLeaving();
    void fieldsLook();
    void blockStaysCentred();
    void thirdTabOfMainWindow();

private:
    std::unique_ptr<test::ScopedDataHome> home_;
};

void CalculatorPageTest::init()
{
    // The old home is destroyed before the new one is made. Assigning make_unique alone would
    // build the new home while the old one still exists.
    home_.reset();
    home_ = std::make_unique<test::ScopedDataHome>();
}

void CalculatorPageTest::startsWithItsTextsAndComputesNothing()
{
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.page));
    QCOMPARE(Texts(shown.page), (QStringList{"", "", "240", "", "", "0", "1", "50.00", "0"}));
    // Walking through the fields in keyboard order, typing nothing, still
    // recomputes at every step.
    Field(shown.page, QLatin1String(kFields[0]))->setFocus();
    // Eight Tabs walk from field 0 to field 8, each landing on the next name in kFields.
    for (int i = 1; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Field(shown.page, QLatin1String(kFields[i])));
    }
    // Every visited field has been left once, so the empty ones now show zeros in their own
    // formats.
    QCOMPARE(Texts(shown.page),
             (QStringList{"0", "0", "240", "0.00", "0.00", "0.0000", "1", "50.00", "0.00"}));
}

void CalculatorPageTest::leavingFieldsRecomputes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");

    // Worked numbers: 3000 / 240 × 2.54 = 31.75 and 2000 / 240 × 2.54 = 21.17. The area is 0.3175
    // × 0.2117 = 0.0672, and the total is 0.0672 × 50 = 3.36.
    QTest::newRow("3000x2000 at 240")
        << QStringList{"calcPixelWidth=3000", "calcPixelHeight=2000"}
        << QStringList{"3000", "2000", "240", "31.75", "21.17", "0.0672", "1", "50.00", "3.36"};
    QTest::newRow("1200x1800 at the starting resolution")
        << QStringList{"calcPixelWidth=1200", "calcPixelHeight=1800"}
        << QStringList{"1200", "1800", "240", "12.70", "19.05", "0.0242", "1", "50.00", "1.21"};
    // Printed sizes go back to pixels: 10 / 2.54 × 300 = 1181.1 and 15 / 2.54 × 300 = 1771.7,
    // rounded to 1181 and 1772. The area is 0.1 × 0.15 = 0.0150 and the total 0.75. The typed
    // sizes stay as typed.
    QTest::newRow("10x15 cm at 300") << QStringList{"calcResolution=300", "calcPrintedWidth=10",
                                                    "calcPrintedHeight=15"}
                                     << QStringList{"1181",   "1772", "300",   "10",  "15",
                                                    "0.0150", "1",    "50.00", "0.75"};
    QTest::newRow("price typed with its unit")
        << QStringList{"calcPixelWidth=3000", "calcPixelHeight=2000", "calcQuantity=2", "calcUnitPrice=50元"}
        << QStringList{"3000", "2000", "240", "31.75", "21.17", "0.0672", "2", "50元", "6.72"};
    // An empty quantity stays empty and the total falls to 0.00.
    QTest::newRow("empty quantity") << QStringList{"calcPixelWidth=3000", "calcPixelHeight=2000",
                                                   "calcQuantity="}
                                    << QStringList{"3000",   "2000", "240",   "31.75", "21.17",
                                                   "0.0672", "",     "50.00", "0.00"};
    QTest::newRow("size round trip at 240")
        << QStringList{"calcPrintedWidth=10", "calcPrintedHeight=10", "calcQuantity=1"}
        << QStringList{"945", "945", "240", "10.00", "10.00", "0.0100", "1", "50.00", "0.50"};
    // 10 cm at 240 gives 944.9, rounded to 945 pixels. Those 945 pixels at the new 300 give 945 /
    // 300 × 2.54 = 8.00, an area of 0.0064 and a total of 0.32.
    QTest::newRow("a new resolution reprints the pixels")
        << QStringList{"calcPrintedWidth=10", "calcPrintedHeight=10", "calcResolution=300"}
        << QStringList{"945", "945", "300", "8.00", "8.00", "0.0064", "1", "50.00", "0.32"};
    // The total field accepts typing, but leaving it recomputes, and 999 is overwritten with 3.36.
    QTest::newRow("a typed total is replaced")
        << QStringList{"calcPixelWidth=3000", "calcPixelHeight=2000", "calcTotal=999"}
        << QStringList{"3000", "2000", "240", "31.75", "21.17", "0.0672", "1", "50.00", "3.36"};
    // With no resolution, the printed sizes, area and total all become zero.
    QTest::newRow("resolution emptied")
        << QStringList{"calcPixelWidth=3000", "calcPixelHeight=2000", "calcResolution="}
        << QStringList{"3000", "2000", "", "0.00", "0.00", "0.0000", "1", "50.00", "0.00"};
}

void CalculatorPageTest::leavingFieldsRecomputes()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.page));
    for (const QString &step : steps)
        Type(shown.page, step);
    QCOMPARE(Texts(shown.page), texts);
    // fields() must agree with what the total field shows.
    QCOMPARE(shown.page.fields().total, texts.last());
}

void CalculatorPageTest::areaByHandThenQuantity()
{
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.page));
    Type(shown.page, QStringLiteral("calcPixelWidth=3000"));
    Type(shown.page, QStringLiteral("calcPixelHeight=2000"));
    Type(shown.page, QStringLiteral("calcQuantity=3"));
    // A typed area replaces the computed one, giving 2 × 3 × 50 = 300.00.
    Type(shown.page, QStringLiteral("calcArea=2"));
    QCOMPARE(Texts(shown.page),
             (QStringList{"3000", "2000", "240", "31.75", "21.17", "2", "3", "50.00", "300.00"}));
    // Leaving the quantity field, changed or not, prices the pixels again.
    Type(shown.page, QStringLiteral("calcQuantity=3"));
    QCOMPARE(Texts(shown.page),
             (QStringList{"3000", "2000", "240", "31.75", "21.17", "0.0672", "3", "50.00", "10.08"}));
}

// The field's own context menu takes the focus for a moment; the operator
// has not left the field.
void CalculatorPageTest::ownContextMenuIsNotLeaving()
{
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.page));
    QLineEdit *width = Field(shown.page, QStringLiteral("calcPixelWidth"));
    width->setFocus();
    test::TypeText(width, QStringLiteral("3000"));
    // A focus-out with PopupFocusReason leaves the printed width empty; one with another reason
    // computes 31.75.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(width, &popup);
    QCOMPARE(Field(shown.page, QStringLiteral("calcPrintedWidth"))->text(), QString());
    QFocusEvent leaving(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(width, &leaving);
    QCOMPARE(Field(shown.page, QStringLiteral("calcPrintedWidth"))->text(), QStringLiteral("31.75"));
}

void CalculatorPageTest::fieldsLook()
{
    // Checked on a page that is never shown, so the alignment, weight, colour and editability need
    // no show.
    CalculatorPage page;
    for (const char *name : kFields) {
        QLineEdit *field = Field(page, QLatin1String(name));
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(field->font().weight(), QFont::ExtraBold);
        QCOMPARE(field->palette().color(QPalette::Text), QColor(0, 0, 255));
        QVERIFY(!field->isReadOnly());
    }
}

void CalculatorPageTest::blockStaysCentred()
{
    ShownPage shown;
    auto *block = shown.page.findChild<QGroupBox *>(QStringLiteral("calculatorBlock"));
    QVERIFY(block);
    QSize blockSize;
    // The sizes grow and then shrink. The block must keep the size it had at the first size and
    // stay within one pixel of the page centre, which allows for halving odd differences.
    for (const QSize &size : {QSize(800, 260), QSize(1100, 420), QSize(900, 300)}) {
        shown.page.resize(size);
        // Waits for the window system to apply the size; processEvents then lets the layout
        // settle.
        QTRY_COMPARE(shown.page.size(), size);
        QCoreApplication::processEvents();
        if (blockSize.isValid())
            QCOMPARE(block->size(), blockSize);
        blockSize = block->size();
        const QPoint offset = block->geometry().center() - shown.page.rect().center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }
}

void CalculatorPageTest::thirdTabOfMainWindow()
{
    MainWindow window(QString(), std::make_unique<test::ScriptedPrompter>());
    window.show();
    TabHost *tabs = window.tabHost();
    const int position = tabs->indexOf(window.calculatorPage());
    // The calculator is the last tab. Its caption is seven characters padded with nine spaces, 16
    // in all.
    QCOMPARE(position, tabs->count() - 1);
    QCOMPARE(tabs->captionAt(position), QStringLiteral("尺寸价格计算器         "));
    QCOMPARE(tabs->captionAt(position).size(), 7 + 9);
    QVERIFY(tabs->currentPage() != window.calculatorPage());
    // The page switches on press, which is checked before the release.
    QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(position).center());
    QCOMPARE(tabs->currentPage(), window.calculatorPage());
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(position).center());

    // Its own price and quantity, apart from the window's.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Type(*window.calculatorPage(), QStringLiteral("calcUnitPrice=80"));
    // Typing 80 on the page leaves the window's own price at 50.00.
    QCOMPARE(window.unitPriceText(), QStringLiteral("50.00"));
    QCOMPARE(window.calculatorPage()->fields().unitPrice, QStringLiteral("80"));
}

QTEST_MAIN(CalculatorPageTest)
#include "tst_calculator_page.moc"
