#include "gui/quote_commands.h"

#include "common/prompter.h"
#include "gui/customer_box.h"
#include "gui/desktop_actions.h"
#include "gui/result_list_view.h"
#include "output/export_texts.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "results/kept_lists.h"
#include "results/list_file.h"
#include "results/result_table.h"
#include "settings/chooser_folders.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>

namespace pixtally {

namespace {

const QString kTitle = QStringLiteral("提示");

// The wait cursor for as long as the object lives, whatever way the
// command ends.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The file an export goes to; empty when there is nothing to export or the
// operator cancelled.
QString ChooseExportFile(const QuoteWindow &window, ChooserKind kind, const QString &filter)
{
    if (window.table.rowCount() == 0) {
        window.prompter.inform(kTitle, NothingToExportMessage());
        return {};
    }
    return ChooseSaveFileOfKind(window.prompter, kind, QStringLiteral("导出"), ExportDefaultName(), filter,
                                true);
}

} // namespace

JobState CurrentJob(const QuoteWindow &window, bool withRows)
{
    ListFile list =
        withRows
            ? CopyListFile(window.table, window.list.columnWidths(), window.unitPriceBox.text(),
                           window.table.totals())
            : ListFile{window.unitPriceBox.text(), window.table.totals(), window.list.columnWidths(), {}};
    return JobState{std::move(list), window.customerBox.customerText(), window.noteBox.text()};
}

void ShowJob(const QuoteWindow &window, JobState job)
{
    window.customerBox.setCustomerText(job.customer);
    window.noteBox.setText(job.note);
    window.unitPriceBox.setText(job.list.unitPrice);
    window.list.setColumnWidths(job.list.widths);
    ShowListFile(window.table, std::move(job.list));
}

void SaveList(const QuoteWindow &window)
{
    if (window.table.rowCount() == 0) {
        window.prompter.inform(kTitle, NothingToSaveMessage());
        return;
    }
    const QString customer = window.customerBox.customerText().trimmed();
    if (customer.isEmpty() &&
        !window.prompter.askYesNo(QStringLiteral("确认"), SaveWithoutCustomerQuestion()))
        return;
    const QString chosen = ChooseSaveFileOfKind(
        window.prompter, ChooserKind::List, QStringLiteral("保存清单"),
        ProposedListFileName(customer, QDateTime::currentDateTime()), ListFileSaveFilter(), false);
    if (chosen.isEmpty())
        return;
    const QString path = WithListFileExtension(chosen);
    if (QFileInfo::exists(path) &&
        !window.prompter.askYesNo(QStringLiteral("文件覆盖询问"), ReplaceExistingQuestion(path)))
        return;
    if (const std::optional<QString> error = SaveListFile(path, CurrentJob(window).list)) {
        window.prompter.showError(kTitle, *error);
        return;
    }
    window.prompter.inform(kTitle, ListSavedMessage());
}

void ImportList(const QuoteWindow &window)
{
    const QString path = ChooseOpenFileOfKind(window.prompter, ChooserKind::List, QStringLiteral("导入清单"),
                                              ListFileOpenFilter(), QStringLiteral("vlf"));
    if (!path.isEmpty())
        ImportListFile(window, path);
}

void ImportListFile(const QuoteWindow &window, const QString &path)
{
    if (window.table.rowCount() > 0 && !window.prompter.askYesNo(kTitle, ImportReplacesRowsQuestion()))
        return;
    ListFileReading reading = ReadListFile(path);
    if (!reading.list) {
        window.prompter.showError(kTitle, reading.error);
        return;
    }
    // A list the program kept carries its customer and note beside it; any
    // other list its customer in its name.
    if (const std::optional<JobTexts> texts = ReadJobSideFile(path)) {
        window.customerBox.setCustomerText(texts->customer);
        window.noteBox.setText(texts->note);
    } else {
        window.customerBox.setCustomerText(CustomerFromListFileName(path));
    }
    window.unitPriceBox.setText(reading.list->unitPrice);
    window.list.setColumnWidths(reading.list->widths);
    ShowListFile(window.table, std::move(*reading.list));
}

void RestoreKeptList(const QuoteWindow &window)
{
    const std::vector<KeptList> kept = ListKeptLists();
    if (kept.empty()) {
        window.prompter.inform(kTitle, NoLastListMessage());
        return;
    }
    QList<QStringList> rows;
    for (const KeptList &list : kept)
        rows << QStringList{list.closeTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), list.customer,
                            list.totals.files, list.totals.amount};
    const int chosen = window.prompter.chooseRow(QStringLiteral("恢复清单"),
                                                 {QStringLiteral("关闭时间"), QStringLiteral("客户名称"),
                                                  QStringLiteral("文件数"), QStringLiteral("总金额")},
                                                 rows, QStringLiteral("恢复"));
    if (chosen < 0)
        return;
    if (window.table.rowCount() > 0 && !window.prompter.askYesNo(kTitle, ImportReplacesRowsQuestion()))
        return;
    JobReading reading = ReadJob(kept[size_t(chosen)].path);
    if (!reading.job) {
        window.prompter.showError(kTitle, reading.error);
        return;
    }
    ShowJob(window, std::move(*reading.job));
}

void ExportText(const QuoteWindow &window)
{
    const QString path = ChooseExportFile(window, ChooserKind::TextExport, TextExportFilter());
    if (path.isEmpty())
        return;
    if (const std::optional<QString> error =
            WriteTextExport(path, window.table, window.list.columnWidths(), window.customerBox.customerText(),
                            window.table.totals())) {
        window.prompter.showError(kTitle, *error);
        return;
    }
    if (window.prompter.askYesNo(kTitle, TextExportDoneQuestion()))
        OpenWithDesktop(path);
}

void ExportExcel(const QuoteWindow &window)
{
    const QString path = ChooseExportFile(window, ChooserKind::Workbook, XlsxExportFilter());
    if (path.isEmpty())
        return;
    std::optional<QString> error;
    {
        const WaitCursor wait;
        error = WriteXlsxExport(path, window.table, window.list.columnWidths(), window.table.totals());
    }
    if (error) {
        window.prompter.showError(kTitle, XlsxExportFailedMessage() + QLatin1Char('\n') + *error);
        return;
    }
    if (window.prompter.askYesNo(kTitle, XlsxExportDoneQuestion()))
        OpenWithDesktop(path);
}

} // namespace pixtally
