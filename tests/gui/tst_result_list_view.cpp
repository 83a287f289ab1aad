#include "gui/result_list_view.h"
#include "results/result_table.h"

#include <QHeaderView>
#include <QtTest>

using namespace pixtally;

// The list holds the column widths: width 0 hides a column, the operator's
// resizing is kept, and a model reset does not lose them.
class ResultListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnWidthZeroHides();
    void columnWidthsFromSettings();
    void resizingIsKept();
};

void ResultListViewTest::columnWidthZeroHides()
{
    Settings settings;
    ResultTable table(settings);
    ResultListView view;
    view.setResultTable(&table);

    view.setColumnWidthOf(ColumnPixelSize, 0);
    QVERIFY(view.isColumnHidden(ColumnPixelSize));
    QCOMPARE(view.columnWidthOf(ColumnPixelSize), 0);
    view.setColumnWidthOf(ColumnPixelSize, 120);
    QVERIFY(!view.isColumnHidden(ColumnPixelSize));
    QCOMPARE(view.columnWidth(ColumnPixelSize), 120);
    QCOMPARE(view.columnWidthOf(ColumnPixelSize), 120);
    // Outside the columns: nothing happens.
    view.setColumnWidthOf(kResultColumnCount, 10);
    QCOMPARE(view.columnWidthOf(kResultColumnCount), 0);
}

void ResultListViewTest::columnWidthsFromSettings()
{
    // Every column with a distinct width shows where it lands.
    const ColumnWidths widths{50, 101, 102, 104, 105, 106, 107, 108, 109, 110, 111, 0, 103, 0, 0};
    Settings settings;
    ResultTable table(settings);
    ResultListView view;
    view.setResultTable(&table);
    view.setColumnWidths(widths);
    for (int column = 0; column < kResultColumnCount; ++column) {
        QCOMPARE(view.isColumnHidden(column), widths[column] == 0);
        if (widths[column] > 0)
            QCOMPARE(view.columnWidth(column), widths[column]);
    }
    QCOMPARE(view.columnWidths(), widths);
}

void ResultListViewTest::resizingIsKept()
{
    Settings settings;
    ResultTable table(settings);
    ResultListView view;
    view.setResultTable(&table);
    view.setColumnWidths(DefaultColumnWidths());

    view.horizontalHeader()->resizeSection(ColumnFileName, 321);
    QCOMPARE(view.columnWidths()[ColumnFileName], 321);
    // Clearing the table resets the model; the widths stay the operator's.
    table.appendRow(QStringLiteral("1"));
    table.deleteAllRows();
    QCOMPARE(view.columnWidth(ColumnFileName), 321);
    QVERIFY(view.isColumnHidden(ColumnWidthCm));
    QCOMPARE(view.columnWidths()[ColumnWidthCm], 0);
}

QTEST_MAIN(ResultListViewTest)
#include "tst_result_list_view.moc"
