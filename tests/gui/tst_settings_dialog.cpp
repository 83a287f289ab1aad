/*
 * Tests the settings dialog against a small Window that holds live settings, a result table and a
 * list wired together the way the main window wires them. It also tests the settings button in a
 * real MainWindow. A test opens the dialog over w.settings and a function that reads the list's
 * widths, then clicks, types or picks items. After that it checks the table and list at once, the
 * record and, after the dialog closes, the values stored through ProfileStore and LoadSettings.
 * The same binary also acts as the file-manager helper: main checks the name it was started under,
 * and under the helper's name it only logs its arguments. This lets the tests see each start of
 * the helper. init gives each test a fresh data home and its own program folder.
 */
#include "gui/controls/flat_button.h"
#include "gui/main_window.h"
#include "gui/result_list_view.h"
#include "gui/scan_page.h"
#include "gui/settings_dialog.h"
#include "gui/settings_followers.h"
#include "results/result_table.h"
#include "results/row_arithmetic.h"
#include "settings/config_file.h"
#include "support/scripted_prompter.h"
#include "support/test_support.h"
#include "type_text.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace pixtally;

namespace {

// This test doubles as the file-manager helper: started under the name
// pixtally-shellbind (a link to it), it appends its working folder and
// arguments to helper-calls.txt beside the link and ends.
const char *const kHelperName = "pixtally-shellbind";
// One line is logged per helper start, beside the link the helper was started through.
const char *const kHelperLog = "helper-calls.txt";

// The folder comes from argv[0] as given, so the log sits beside the link and not beside the test
// binary it points to.
int RecordHelperCall(int argc, char *argv[])
{
    const QFileInfo link(QFile::decodeName(argv[0]));
    QStringList fields{QDir::currentPath()};
    for (int i = 1; i < argc; ++i)
        fields << QFile::decodeName(argv[i]);
    QFile log(link.dir().filePath(QLatin1String(kHelperLog)));
    // Returns 1 when the log cannot be opened; nothing is written in that case.
    if (!log.open(QIODevice::Append))
        return 1;
    // Each line is the working folder followed by each argument, separated by tabs and ending with
    // a newline, so helperCalls can split on newlines.
    log.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    return 0;
}

// Two measured images priced at 50.00: 3000 x 2000 at 300 dpi (25.40 x
// 16.93 cm) and 1181 x 1181 at 200 dpi (15.00 x 15.00 cm).
std::vector<ResultRow> TwoRows(const Settings &settings)
{
    // The width in cm is pixels divided by dpi, times 2.54: 3000 / 300 × 2.54 = 25.4, and 2000 /
    // 300 × 2.54 = 16.9333.
    ImageProperties big{25.4, 16.933333333333334, 0, 2000, 3000, 300, 24};
    // 1181 / 200 × 2.54 = 14.9987, which shows as 15.00.
    ImageProperties square{14.998700000000001, 14.998700000000001, 0, 1181, 1181, 200, 24};
    std::vector<ResultRow> rows;
    rows.push_back(MakeImageRow(1, big, "order", "big.png", "/photos/order", kStartingUnitPrice, settings));
    rows.push_back(
        MakeImageRow(2, square, "order", "square.png", "/photos/order", kStartingUnitPrice, settings));
    return rows;
}

// What the main window lends the dialog: its settings, with the table and
// the list following them as in the window.
struct Window
{
    LiveSettings settings;
    // Declared before table, which is built from it, so this reference must stay above table for
    // the order of member setup to hold.
    const Settings &record = settings.values();
    ResultTable table{record};
    ResultListView list;

    Window()
    {
        // Wired before rows are added, so later changes to the settings reach the table and list.
        FollowSettings(settings, table, list);
        list.setResultTable(&table);
        list.setColumnWidths(record.columnWidths);
        // The headings follow the length unit from the record.
        table.applyUnitHeadings();
        table.appendRows(TwoRows(record));
        // Totals are computed only after both rows are in.
        table.updateTotals();
    }
    std::function<ColumnWidths()> listWidths()
    {
        // The closure holds this, so the Window must outlive any dialog that keeps the function.
        return [this] { return list.columnWidths(); };
    }
};

template <typename T> T *Child(QWidget *parent, const char *name)
{
    // A missing child only logs its name; the null pointer goes back to the caller.
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child)
        qWarning("no child %s", name);
    return child;
}

// A check box reacts to clicks on its mark and caption only, not on the
// rest of the row a layout gives it.
void Click(QCheckBox *box)
{
    // A hidden box would not get the click.
    QVERIFY(box->isVisible());
    // x = 6 at half height lands on the check mark.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QString StepBoxText(SettingsDialog &dialog)
{
    // Read as text, because the box can hold something other than a number, such as 9x from the
    // file.
    return Child<QAbstractSpinBox>(&dialog, "rowHeightBox")->text();
}

} // namespace

class SettingsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void shownWithoutConfig();
    void shownFromConfig();
    void columnBoxSetsItsColumnAtOnce_data();
    void columnBoxSetsItsColumnAtOnce();
    void alertBoxEnablesThreshold();
    void itemChosenRecomputesAtOnce_data();
    void itemChosenRecomputesAtOnce();
    void typedTextCountsFromNextStart_data();
    void typedTextCountsFromNextStart();
    void footerRoundTrip_data();
    void footerRoundTrip();
    void rowHeightSteps_data();
    void rowHeightSteps();
    void everyWayOfClosingSaves_data();
    void everyWayOfClosingSaves();
    void fileManagerBoxStartsHelper();
    void missingHelperChangesNothingElse();
    void settingsButtonOpensDialogAndMarksAfter();
    void settingsButtonWaitsForScan();

private:
    // The program as the dialog sees it, in a folder with blanks and a quote.
    QString programPath() const { return programDir_ + QStringLiteral("/pixtally"); }
    QStringList helperCalls() const;

    // Replaced before every test, so Config.dat starts absent each time.
    std::unique_ptr<test::ScopedDataHome> home_;
    // Holds every test's program folder for the whole run.
    QTemporaryDir scratch_;
    QString programDir_;
};

void SettingsDialogTest::init()
{
    home_.reset();
    home_ = std::make_unique<test::ScopedDataHome>();
    // The counter gives each test a new folder, so links and logs of an earlier test are never
    // seen by a later one.
    static int n = 0;
    // The folder name contains blanks and an apostrophe, so the paths passed to the helper have to
    // survive both.
    programDir_ = scratch_.filePath(QStringLiteral("Pixtally %1 it's here").arg(++n));
    QVERIFY(QDir().mkpath(programDir_));
}

QStringList SettingsDialogTest::helperCalls() const
{
    QFile log(QDir(programDir_).filePath(QLatin1String(kHelperLog)));
    // With no log, the helper was never started, and the list is empty.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void SettingsDialogTest::shownWithoutConfig()
{
    Window w;
    SettingsDialog dialog(w.settings, w.listWidths(), programPath());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置"));
    const QList<QCheckBox *> boxes = dialog.findChildren<QCheckBox *>(QRegularExpression("^show"));
    // One box for each of the twelve columns in columnBoxSetsItsColumnAtOnce_data; each starts
    // checked.
    QCOMPARE(boxes.size(), 12);
    for (QCheckBox *box : boxes)
        QVERIFY2(box->isChecked(), qPrintable(box->text()));
    QVERIFY(!Child<QCheckBox>(&dialog, "fileManagerBox")->isChecked());
    QVERIFY(!Child<QCheckBox>(&dialog, "alertBox")->isChecked());
    // The threshold is disabled while alertBox is off, but still shows 254.
    QCOMPARE(Child<QLineEdit>(&dialog, "alertThreshold")->text(), QStringLiteral("254"));
    QVERIFY(!Child<QLineEdit>(&dialog, "alertThreshold")->isEnabled());
    QCOMPARE(Child<QComboBox>(&dialog, "unitBox")->currentText(), QStringLiteral("厘米(cm)"));
    QCOMPARE(Child<QComboBox>(&dialog, "amountDecimalsBox")->currentText(), QStringLiteral("2"));
    QCOMPARE(Child<QComboBox>(&dialog, "areaDecimalsBox")->currentText(), QStringLiteral("4"));
    // Only the texts are set: no item is chosen.
    QCOMPARE(Child<QComboBox>(&dialog, "unitBox")->currentIndex(), -1);
    // 55 is the row height shown when no file exists.
    QCOMPARE(StepBoxText(dialog), QStringLiteral("55"));
    QVERIFY(Child<QCheckBox>(&dialog, "printTimesBox")->isChecked());
    QCOMPARE(Child<QLineEdit>(&dialog, "printTitle")->text(), QString());
    QCOMPARE(Child<QPlainTextEdit>(&dialog, "printFooter")->toPlainText(), QString());
    // Opening writes nothing.
    QVERIFY(!QFile::exists(home_->file("Config.dat")));
}

// The dialog shows the file, not the record: the file changed after the
// record was loaded.
void SettingsDialogTest::shownFromConfig()
{
    Window w;
    // Written after the Window is built, so the record still holds defaults while the dialog shows
    // the file.
    test::WriteBytes(home_->file("Config.dat"), "[Setting]\r\n"
                                                "blRunByMenu=1\r\n"
                                                "blAlertColor=1\r\n"
                                                "AlertPix=abc\r\n"
                                                "blMoney=0\r\n"
                                                "blWidth=37\r\n"
                                                "blPrintTime=0\r\n"
                                                "PrintLineHeight=9x\r\n"
                                                "dw=furlong\r\n"
                                                "je=7\r\n");
    SettingsDialog dialog(w.settings, w.listWidths(), programPath());
    QVERIFY(Child<QCheckBox>(&dialog, "fileManagerBox")->isChecked());
    QVERIFY(Child<QCheckBox>(&dialog, "alertBox")->isChecked());
    QVERIFY(Child<QLineEdit>(&dialog, "alertThreshold")->isEnabled());
    // Values that are not valid (abc, 9x, furlong, 7) are shown as they stand.
    QCOMPARE(Child<QLineEdit>(&dialog, "alertThreshold")->text(), QStringLiteral("abc"));
    QVERIFY(!Child<QCheckBox>(&dialog, "showAmount")->isChecked());
    QVERIFY(Child<QCheckBox>(&dialog, "showWidth")->isChecked());
    QVERIFY(!Child<QCheckBox>(&dialog, "printTimesBox")->isChecked());
    QCOMPARE(StepBoxText(dialog), QStringLiteral("9x"));
    QCOMPARE(Child<QComboBox>(&dialog, "unitBox")->currentText(), QStringLiteral("furlong"));
    QCOMPARE(Child<QComboBox>(&dialog, "amountDecimalsBox")->currentText(), QStringLiteral("7"));
    // The list keeps its widths until a box is clicked.
    QCOMPARE(w.list.columnWidthOf(ColumnAmount), 90);
}

void SettingsDialogTest::columnBoxSetsItsColumnAtOnce_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("shownWidth");
    // Columns 1 to 11 are in order, and amount is 12; each key is the stored name exactly as the
    // file spells it.
    QTest::newRow("文件夹名") << "showFolderName" << 1 << "blFloderName" << 200;
    QTest::newRow("文件名") << "showFileName" << 2 << "blFileName" << 200;
    QTest::newRow("金额 is column 12") << "showAmount" << 12 << "blMoney" << 90;
    QTest::newRow("宽") << "showWidth" << 3 << "blWidth" << 90;
    QTest::newRow("高") << "showHeight" << 4 << "blHeight" << 90;
    QTest::newRow("数量") << "showQuantity" << 5 << "blNum" << 90;
    QTest::newRow("像素尺寸") << "showPixelSize" << 6 << "blPixWH" << 90;
    QTest::newRow("分辨率") << "showResolution" << 7 << "blPixPer" << 90;
    QTest::newRow("色深") << "showColorDepth" << 8 << "blColorBit" << 90;
    QTest::newRow("面积") << "showArea" << 9 << "blArea" << 90;
    QTest::newRow("单价") << "showUnitPrice" << 10 << "blPrice" << 90;
    QTest::newRow("文件路径") << "showFolderPath" << 11 << "blFilePath" << 90;
}

void SettingsDialogTest::columnBoxSetsItsColumnAtOnce()
{
    QFETCH(QString, box);
    QFETCH(int, column);
    QFETCH(QString, key);
    QFETCH(int, shownWidth);
    Window w;
    // Dragged wider than the box gives it.
    w.list.setColumnWidthOf(column, 123);
    const ColumnWidths before = w.list.columnWidths();
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        dialog.show();
        auto *check = Child<QCheckBox>(&dialog, box.toLatin1().constData());
        Click(check);
        QVERIFY(!check->isChecked());
        ColumnWidths expected = before;
        expected[column] = 0;
        // Only the clicked column changes; each other width is kept.
        QCOMPARE(w.list.columnWidths(), expected);
        QVERIFY(w.list.isColumnHidden(column));

        // Shown again, it gets the fixed width, not the one it had.
        Click(check);
        QCOMPARE(w.list.columnWidthOf(column), shownWidth);
        // The box is left unchecked, so the closed dialog stores 0.
        Click(check);
        dialog.close();
    }
    // The key is written when the dialog closes.
    QCOMPARE(ProfileStore().readInt(key, -1), 0);
    // The next start hides the column.
    QCOMPARE(LoadSettings().columnWidths[column], 0);
}

void SettingsDialogTest::alertBoxEnablesThreshold()
{
    Window w;
    SettingsDialog dialog(w.settings, w.listWidths(), programPath());
    dialog.show();
    auto *box = Child<QCheckBox>(&dialog, "alertBox");
    auto *threshold = Child<QLineEdit>(&dialog, "alertThreshold");
    // Toggling the box turns the threshold field on and off at once.
    Click(box);
    QVERIFY(threshold->isEnabled());
    Click(box);
    QVERIFY(!threshold->isEnabled());
    // Nothing reaches the record before the dialog closes.
    Click(box);
    // Checked a third time, yet the record still does not mark, because it changes only when the
    // dialog closes.
    QVERIFY(!w.record.markLowResolution);
}

void SettingsDialogTest::itemChosenRecomputesAtOnce_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    // Row 0 afterwards: width and height headings, width, height, area,
    // amount; then the totals' area and amount.
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("米(m)") << "unitBox" << 1 << "dw" << QStringLiteral("米(m)")
                           << QStringList{"宽(m)",  "高(m)", "0.25",   "0.17",
                                          "0.0425", "2.12",  "0.0650", "3.24"};
    QTest::newRow("英寸(inch)") << "unitBox" << 2 << "dw" << QStringLiteral("英寸(inch)")
                                << QStringList{"宽(inch)", "高(inch)", "10.00",  "6.67",
                                               "0.0430",   "2.15",     "0.0655", "3.28"};
    QTest::newRow("amount without decimals")
        << "amountDecimalsBox" << 0 << "je" << QStringLiteral("0")
        << QStringList{"宽(cm)", "高(cm)", "25.40", "16.93", "0.0430", "2", "0.0655", "3"};
    QTest::newRow("area with two decimals")
        << "areaDecimalsBox" << 2 << "mj" << QStringLiteral("2")
        << QStringList{"宽(cm)", "高(cm)", "25.40", "16.93", "0.04", "2.15", "0.06", "3.28"};
}

void SettingsDialogTest::itemChosenRecomputesAtOnce()
{
    QFETCH(QString, combo);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    Window w;
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        dialog.show();
        auto *box = Child<QComboBox>(&dialog, combo.toLatin1().constData());
        // Chosen with the keyboard from the drop-down list, as the operator does.
        box->setFocus();
        box->showPopup();
        QAbstractItemView *popup = box->view();
        // The popup opens and closes asynchronously, so QTRY waits for it.
        QTRY_VERIFY(popup->isVisible());
        // The item is set as current, and Return chooses it as a click would.
        popup->setCurrentIndex(popup->model()->index(index, 0));
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_VERIFY(!popup->isVisible());

        // Before the dialog closes.
        QCOMPARE((QStringList{w.table.columnHeading(ColumnWidth), w.table.columnHeading(ColumnHeight),
                              w.table.cell(0, ColumnWidth), w.table.cell(0, ColumnHeight),
                              w.table.cell(0, ColumnArea), w.table.cell(0, ColumnAmount),
                              w.table.totals().area, w.table.totals().amount}),
                 shown);
        // The table was recomputed, yet nothing has been written to the file.
        QVERIFY(!QFile::exists(home_->file("Config.dat")));
        dialog.close();
    }
    // The item's text is stored only after the dialog closes.
    QCOMPARE(ProfileStore().readText(key), stored);
}

void SettingsDialogTest::typedTextCountsFromNextStart_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("enter"); // leaves with Enter, else with Tab

    QTest::newRow("amount decimals 1") << "amountDecimalsBox" << QStringLiteral("1") << "je" << false;
    QTest::newRow("amount decimals 1, Enter") << "amountDecimalsBox" << QStringLiteral("1") << "je" << true;
    QTest::newRow("area decimals 9") << "areaDecimalsBox" << QStringLiteral("9") << "mj" << false;
    QTest::newRow("unit 米(m)") << "unitBox" << QStringLiteral("米(m)") << "dw" << false;
    QTest::newRow("unit 米(m), Enter") << "unitBox" << QStringLiteral("米(m)") << "dw" << true;
}

void SettingsDialogTest::typedTextCountsFromNextStart()
{
    QFETCH(QString, combo);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(bool, enter);
    Window w;
    const ResultRow before = w.table.row(0);
    const Settings recordBefore = w.record;
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        dialog.show();
        auto *box = Child<QComboBox>(&dialog, combo.toLatin1().constData());
        box->setFocus();
        // Selected first, so the typed text replaces the old text.
        box->lineEdit()->selectAll();
        test::TypeText(box->lineEdit(), typed);
        QCOMPARE(box->currentText(), typed);
        if (enter) {
            // Enter in the box reaches 关闭, as in any box of the dialog;
            // it chooses no item.
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        } else {
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        }
        // Typed text chooses no item, so nothing is recomputed while the dialog is open.
        QCOMPARE(w.table.row(0), before);
        dialog.close();
    }
    QCOMPARE(w.table.row(0), before);
    // Closing leaves the record unchanged too; the typed value applies only from the next start.
    QCOMPARE(w.record.lengthUnit, recordBefore.lengthUnit);
    QCOMPARE(w.record.amountDecimals, recordBefore.amountDecimals);
    QCOMPARE(w.record.areaDecimals, recordBefore.areaDecimals);
    // The text is stored exactly as typed.
    QCOMPARE(ProfileStore().readText(key), typed);

    // The stored text is read back on load: 1 becomes one amount decimal, 9 becomes nine area
    // decimals, and the typed unit becomes metres.
    const Settings next = LoadSettings();
    if (key == QLatin1String("je"))
        QCOMPARE(next.amountDecimals, 1);
    else if (key == QLatin1String("mj"))
        QCOMPARE(next.areaDecimals, 9);
    else
        QCOMPARE(next.lengthUnit, LengthUnit::Metre);
}

void SettingsDialogTest::footerRoundTrip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shownAgain");

    // Each line break is stored as the [回车] marker.
    QTest::newRow("two lines") << "A\nB" << QStringLiteral("A[回车]B") << "A\nB";
    // A typed marker is stored as it is, so on the way back it becomes a line break: the footer
    // does not come back as typed.
    QTest::newRow("the marker typed")
        << QStringLiteral("甲[回车]乙") << QStringLiteral("甲[回车]乙") << "甲\n乙";
    QTest::newRow("blank line and trailing break")
        << QStringLiteral("谢谢惠顾\n\n电话 123\n") << QStringLiteral("谢谢惠顾[回车][回车]电话 123[回车]")
        << QStringLiteral("谢谢惠顾\n\n电话 123\n");
    // A Unicode line separator is stored as the marker, like a newline.
    QTest::newRow("line separator") << QStringLiteral("A") + QChar(QChar::LineSeparator) + QStringLiteral("B")
                                    << QStringLiteral("A[回车]B") << "A\nB";
}

void SettingsDialogTest::footerRoundTrip()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shownAgain);
    Window w;
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        // The dialog is never shown; closing it still saves the footer.
        Child<QPlainTextEdit>(&dialog, "printFooter")->setPlainText(typed);
        dialog.close();
    }
    QCOMPARE(ProfileStore().readText(QStringLiteral("PrintName")), stored);
    // The record takes the stored form as well, marker included.
    QCOMPARE(w.record.printFooter, stored);
    // A new dialog reads the footer back, turning each marker into a line break.
    SettingsDialog again(w.settings, w.listWidths(), programPath());
    QCOMPARE(Child<QPlainTextEdit>(&again, "printFooter")->toPlainText(), shownAgain);
}

void SettingsDialogTest::rowHeightSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("recorded");

    // Stepping keeps the value within 1 to 300. A value above the range steps down to 300, and
    // text that is not a number steps up to 1.
    QTest::newRow("up from 55") << "55" << int(Qt::Key_Up) << 1 << "56" << 56;
    QTest::newRow("down from 55") << "55" << int(Qt::Key_Down) << 3 << "52" << 52;
    QTest::newRow("stops at 300") << "299" << int(Qt::Key_Up) << 3 << "300" << 300;
    QTest::newRow("stops at 1") << "2" << int(Qt::Key_Down) << 3 << "1" << 1;
    QTest::newRow("above the range") << "500" << int(Qt::Key_Down) << 1 << "300" << 300;
    QTest::newRow("not a number") << "abc" << int(Qt::Key_Up) << 1 << "1" << 1;
    // Without stepping, the text is kept as typed. The record takes 0 for text that is not a
    // number, and 400 as it is.
    QTest::newRow("typed, not stepped") << "abc" << int(Qt::Key_Up) << 0 << "abc" << 0;
    QTest::newRow("typed beyond the range") << "400" << int(Qt::Key_Up) << 0 << "400" << 400;
}

void SettingsDialogTest::rowHeightSteps()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, result);
    QFETCH(int, recorded);
    Window w;
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        dialog.show();
        auto *box = Child<QAbstractSpinBox>(&dialog, "rowHeightBox");
        // The spin box's own line edit, where the text is typed.
        auto *edit = box->findChild<QLineEdit *>();
        box->setFocus();
        edit->selectAll();
        test::TypeText(edit, text);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(box->text(), result);
        dialog.close();
    }
    // The box's text is stored as it is, even when it is not a number or is out of range.
    QCOMPARE(ProfileStore().readText(QStringLiteral("PrintLineHeight")), result);
    QCOMPARE(w.record.printRowHeight, recorded);
}

void SettingsDialogTest::everyWayOfClosingSaves_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("关闭") << "button";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void SettingsDialogTest::everyWayOfClosingSaves()
{
    QFETCH(QString, how);
    Window w;
    SettingsDialog dialog(w.settings, w.listWidths(), programPath());
    dialog.show();
    // Waits until the dialog is on screen, so the clicks below reach their boxes.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Click(Child<QCheckBox>(&dialog, "alertBox"));
    Child<QLineEdit>(&dialog, "alertThreshold")->setText(QStringLiteral("300"));
    Child<QLineEdit>(&dialog, "printTitle")->setText(QStringLiteral("快印店报价单"));
    Click(Child<QCheckBox>(&dialog, "printTimesBox"));
    if (how == QLatin1String("button")) {
        QTest::mouseClick(Child<QPushButton>(&dialog, "closeButton"), Qt::LeftButton);
    } else if (how == QLatin1String("enter")) {
        Child<QLineEdit>(&dialog, "printTitle")->setFocus();
        // Return in a line edit closes the dialog.
        QTest::keyClick(Child<QLineEdit>(&dialog, "printTitle"), Qt::Key_Return);
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        dialog.close();
    }
    QVERIFY(!dialog.isVisible());

    const Settings next = LoadSettings();
    QVERIFY(next.markLowResolution);
    QCOMPARE(next.lowResolutionThreshold, 300);
    QCOMPARE(next.printTitle, QStringLiteral("快印店报价单"));
    QVERIFY(!next.printTimes);
    // The widths saved are the list's widths at the time of closing, read through listWidths.
    QCOMPARE(next.columnWidths, w.list.columnWidths());
    // The record takes them too, for the rest of the run.
    QVERIFY(w.record.markLowResolution);
    QCOMPARE(w.record.lowResolutionThreshold, 300);
    QCOMPARE(w.record.printTitle, QStringLiteral("快印店报价单"));
    QVERIFY(!w.record.printTimes);
}

void SettingsDialogTest::fileManagerBoxStartsHelper()
{
    // The helper path is linked to this test binary, so starting the helper runs RecordHelperCall.
    QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), SettingsDialog::HelperPath(programPath())));
    // The helper sits in the program folder, which is also where its log is written.
    QCOMPARE(QFileInfo(SettingsDialog::HelperPath(programPath())).absolutePath(), programDir_);
    Window w;
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        dialog.show();
        auto *box = Child<QCheckBox>(&dialog, "fileManagerBox");
        // Each click starts the helper at once; each start is awaited here
        // only to tell the order.
        const QString add = programDir_ + QStringLiteral("\tAddReg-") + programPath();
        const QString remove = programDir_ + QStringLiteral("\tDelReg");
        Click(box);
        QTRY_COMPARE(helperCalls(), QStringList{add});
        Click(box);
        QTRY_COMPARE(helperCalls(), (QStringList{add, remove}));
        Click(box);
        QTRY_COMPARE(helperCalls(), (QStringList{add, remove, add}));
        // Each click starts the helper, but nothing is written to the file before the dialog
        // closes.
        QVERIFY(!QFile::exists(home_->file("Config.dat")));
        dialog.close();
    }
    QCOMPARE(ProfileStore().readInt(QStringLiteral("blRunByMenu"), -1), 1);
}

void SettingsDialogTest::missingHelperChangesNothingElse()
{
    // No helper link exists in this test, so each start of the helper fails.
    Window w;
    {
        SettingsDialog dialog(w.settings, w.listWidths(), programPath());
        dialog.show();
        auto *box = Child<QCheckBox>(&dialog, "fileManagerBox");
        Click(box);
        // The box stays checked even though the helper could not start.
        QVERIFY(box->isChecked());
        dialog.close();
    }
    QCOMPARE(ProfileStore().readInt(QStringLiteral("blRunByMenu"), -1), 1);
    // Nothing was created in the program folder, and no log was written.
    QCOMPARE(QDir(programDir_).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

namespace {

// Runs `inDialog` on the settings dialog once 设置 has opened it, then
// closes it with 关闭; returns when the button's command has returned.
void WithSettingsDialog(MainWindow &window, const std::function<void(SettingsDialog &)> &inDialog)
{
    // Set from inside the timer, so the check below shows that the dialog really opened.
    bool ran = false;
    // A zero-delay timer runs inside the modal dialog's event loop, because the click on the
    // settings button does not return while the dialog is open.
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = window.findChild<SettingsDialog *>(QStringLiteral("settingsDialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->isModal() && dialog->isVisible());
        inDialog(*dialog);
        ran = true;
        // Closing with the button ends the dialog, so the click on the settings button returns.
        QTest::mouseClick(Child<QPushButton>(dialog, "closeButton"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<FlatButton *>(QStringLiteral("settingsButton")), Qt::LeftButton);
    QVERIFY(ran);
}

} // namespace

void SettingsDialogTest::settingsButtonOpensDialogAndMarksAfter()
{
    // A real window with a scripted prompter, so no question blocks the test.
    MainWindow window(QString(), std::make_unique<test::ScriptedPrompter>());
    window.show();
    // The two rows are at 300 and 200 dpi.
    window.table().appendRows(TwoRows(window.settings()));
    window.table().updateTotals();
    QVERIFY(!window.table().rowColour(0).isValid());

    // The marks follow once the dialog has closed: the 200 dpi row is below 300.
    WithSettingsDialog(window, [&](SettingsDialog &dialog) {
        Click(Child<QCheckBox>(&dialog, "alertBox"));
        Child<QLineEdit>(&dialog, "alertThreshold")->setText(QStringLiteral("300"));
        // No row is marked while the dialog is open.
        QVERIFY(!window.table().rowColour(1).isValid());
    });
    QVERIFY(!window.table().rowColour(0).isValid());
    // Only a resolution below the threshold is marked: 200 is below 300, but 300 is not.
    QCOMPARE(window.table().rowColour(1), ResultTable::alertColour());

    WithSettingsDialog(window, [&](SettingsDialog &dialog) {
        Child<QLineEdit>(&dialog, "alertThreshold")->setText(QStringLiteral("301"));
    });
    // At 301, both 300 and 200 are below, so both rows are marked.
    QCOMPARE(window.table().rowColour(0), ResultTable::alertColour());
    QCOMPARE(window.table().rowColour(1), ResultTable::alertColour());

    WithSettingsDialog(window, [&](SettingsDialog &dialog) { Click(Child<QCheckBox>(&dialog, "alertBox")); });
    // Turning the alert off clears every mark.
    QVERIFY(!window.table().rowColour(0).isValid());
    QVERIFY(!window.table().rowColour(1).isValid());

    // Hiding a column in the dialog hides it in the window's list at once.
    WithSettingsDialog(window, [&](SettingsDialog &dialog) {
        Click(Child<QCheckBox>(&dialog, "showAmount"));
        // The column is hidden while the dialog is still open.
        QVERIFY(window.resultList()->isColumnHidden(ColumnAmount));
    });
    QCOMPARE(window.resultList()->columnWidthOf(ColumnAmount), 0);
}

void SettingsDialogTest::settingsButtonWaitsForScan()
{
    MainWindow window(QString(), std::make_unique<test::ScriptedPrompter>());
    window.show();
    auto *button = window.findChild<FlatButton *>(QStringLiteral("settingsButton"));
    QCOMPARE(button->text(), QStringLiteral("设置"));
    // The first button of the toolbar.
    const QList<FlatButton *> buttons = button->parentWidget()->findChildren<FlatButton *>();
    // Every other button lies to the right of this one.
    for (FlatButton *other : buttons)
        QVERIFY2(other == button || other->x() > button->x(), qPrintable(other->text()));

    // A scan adds rows the dialog would recompute: the button waits for it.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QVERIFY(QDir().mkpath(scratch_.filePath(QStringLiteral("photos"))));
    QVERIFY(image.save(scratch_.filePath(QStringLiteral("photos/a.png"))));
    QList<bool> enabledWhileScanning;
    // Records a pair of values for each signal: whether scanning is on, and whether the button is
    // enabled at that moment.
    connect(window.scanPage(), &ScanPage::scanningChanged, button,
            [&](bool scanning) { enabledWhileScanning << scanning << button->isEnabled(); });
    window.scanPage()->setFolderText(scratch_.filePath(QStringLiteral("photos")));
    window.scanPage()->startScan();
    // The scan runs asynchronously; QTRY waits for it to finish.
    QTRY_VERIFY(!window.scanPage()->isScanning());
    // The button is disabled when scanning starts and enabled again when it ends.
    QCOMPARE(enabledWhileScanning, (QList<bool>{true, false, false, true}));
}

int main(int argc, char *argv[])
{
    // Checked before QApplication is built, so a helper start only writes its log line and exits.
    if (argc > 0 && QFileInfo(QFile::decodeName(argv[0])).fileName() == QLatin1String(kHelperName))
        return RecordHelperCall(argc, argv);
    QApplication app(argc, argv);
    // Lets QtTest find files relative to this source's folder.
    QTEST_SET_MAIN_SOURCE_PATH
    SettingsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_dialog.moc"
