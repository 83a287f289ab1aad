#pragma once

#include <QString>

class QLineEdit;

namespace pixtally {

class CustomerBox;
class Prompter;
class ResultListView;
class ResultTable;

// What the quote's commands read and change in the main window.
struct QuoteWindow
{
    Prompter &prompter;
    ResultTable &table;
    ResultListView &list; // the column widths; hidden columns are left out
    QLineEdit &unitPriceBox;
    CustomerBox &customerBox;
};

// 保存清单: the whole list into a .vlf file named after the customer and the
// time. A file that cannot be written is reported with its path.
void SaveList(const QuoteWindow &window);

// 导入清单: replaces the list, the unit price, the totals, the column widths
// and the customer box with a .vlf file. The file is read whole first; when
// it cannot be read nothing changes and the operator is told why.
void ImportList(const QuoteWindow &window);

// 导入清单 for a file already chosen (the last list, a list given at
// start): the same question when the list has rows, the same reading.
void ImportListFile(const QuoteWindow &window, const QString &path);

// 恢复上次清单: imports the list kept when the window last closed; when
// there is none, says so and changes nothing.
void RestoreLastList(const QuoteWindow &window);

// At closing: a list with rows is kept as the last list, written as 保存清单
// writes one; an empty list leaves the last one as it is. When it cannot be
// written the operator is told why and asked whether to close all the same;
// false when they would rather stay (and save the list elsewhere).
bool KeepLastList(const QuoteWindow &window);

// 导出数据为txt文件 and 导出数据为Excel文件: the shown columns and the totals,
// then the offer to open the file.
void ExportText(const QuoteWindow &window);
void ExportExcel(const QuoteWindow &window);

} // namespace pixtally
