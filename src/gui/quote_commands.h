#pragma once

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

// 导出数据为txt文件 and 导出数据为Excel文件: the shown columns and the totals,
// then the offer to open the file.
void ExportText(const QuoteWindow &window);
void ExportExcel(const QuoteWindow &window);

} // namespace pixtally
