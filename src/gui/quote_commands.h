#pragma once

#include "output/quote.h"
#include "results/job_state.h"

#include <QString>

#include <optional>

namespace pixtally {

class Prompter;

// 保存清单: the whole list into a .vlf file named after the customer and the
// time, with its side file (customer, note, scan time), so that 导入清单
// brings the job back whole. A list that cannot be written is reported with
// its path; a side file that cannot be, in the message that the list was
// saved.
void SaveList(Prompter &prompter, const Quote &quote);

// The commands that replace the list ask first when `listHasRows`.

// 导入清单: the .vlf file chosen, read whole: the job the window shows in
// place of its own (rows, unit price, totals, column widths, and the
// customer, note and scan time of its side file, else the customer its name
// carries, no note, and the file's time). Nothing when the operator cancels
// or the file cannot be read; the operator is told why.
std::optional<JobState> ImportList(Prompter &prompter, bool listHasRows);

// 导入清单 for a file already chosen (a list given at start): the same
// question when the list has rows, the same reading.
std::optional<JobState> ImportListFile(Prompter &prompter, bool listHasRows, const QString &path);

// 恢复上次清单: the kept lists, newest first, in a chooser (关闭时间,
// 客户名称, 文件数, 总金额); the chosen one comes back with its customer and
// note. With none kept, says so.
std::optional<JobState> RestoreKeptList(Prompter &prompter, bool listHasRows);

// 导出数据为txt文件 and 导出数据为Excel文件: the shown columns and the totals,
// then the offer to open the file.
void ExportText(Prompter &prompter, const Quote &quote);
void ExportExcel(Prompter &prompter, const Quote &quote);

} // namespace pixtally
