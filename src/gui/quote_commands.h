#pragma once

#include "results/job_state.h"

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
    QLineEdit &noteBox;
};

// The job as the window shows it: the rows, the column widths, the unit
// price, the totals, the customer and the note. Saving a list, the recovery
// file and the kept lists all write this one value.
// Without rows when `withRows` is false (the recovery file copies them a
// slice at a time).
JobState CurrentJob(const QuoteWindow &window, bool withRows = true);

// Puts a job into the window in place of everything the list held.
void ShowJob(const QuoteWindow &window, JobState job);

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

// 恢复上次清单: the kept lists, newest first, in a chooser (关闭时间,
// 客户名称, 文件数, 总金额); the chosen one comes back with its customer and
// note. With none kept, says so and changes nothing.
void RestoreKeptList(const QuoteWindow &window);

// 导出数据为txt文件 and 导出数据为Excel文件: the shown columns and the totals,
// then the offer to open the file.
void ExportText(const QuoteWindow &window);
void ExportExcel(const QuoteWindow &window);

} // namespace pixtally
