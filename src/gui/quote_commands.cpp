#include "gui/quote_commands.h"

#include "common/prompter.h"
#include "gui/desktop_actions.h"
#include "output/export_texts.h"
#include "output/text_export.h"
#include "output/xlsx_export.h"
#include "results/job_side_file.h"
#include "results/kept_lists.h"
#include "results/list_file.h"
#include "settings/chooser_folders.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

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
QString ChooseExportFile(Prompter &prompter, const Quote &quote, ChooserKind kind, const QString &filter)
{
    if (quote.rows().empty()) {
        prompter.inform(kTitle, NothingToExportMessage());
        return {};
    }
    return ChooseSaveFileOfKind(prompter, kind, QStringLiteral("导出"), ExportDefaultName(), filter, true);
}

// Whether the operator lets a new list take the place of the rows shown.
bool MayReplaceRows(Prompter &prompter, const ShownList &shown)
{
    return !shown.hasRows || prompter.askYesNo(kTitle, ImportReplacesRowsQuestion());
}

} // namespace

void SaveList(Prompter &prompter, const Quote &quote)
{
    if (quote.rows().empty()) {
        prompter.inform(kTitle, NothingToSaveMessage());
        return;
    }
    const QString customer = quote.job.customer.trimmed();
    if (customer.isEmpty() && !prompter.askYesNo(QStringLiteral("确认"), SaveWithoutCustomerQuestion()))
        return;
    const QString chosen = ChooseSaveFileOfKind(prompter, ChooserKind::List, QStringLiteral("保存清单"),
                                                ProposedListFileName(customer, QDateTime::currentDateTime()),
                                                ListFileSaveFilter(), false);
    if (chosen.isEmpty())
        return;
    const QString path = WithListFileExtension(chosen);
    if (QFileInfo::exists(path) &&
        !prompter.askYesNo(QStringLiteral("文件覆盖询问"), ReplaceExistingQuestion(path)))
        return;
    if (const std::optional<QString> error = SaveListFile(path, quote.job.list)) {
        prompter.showError(kTitle, *error);
        return;
    }
    prompter.inform(kTitle, ListSavedMessage());
}

std::optional<JobState> ImportList(Prompter &prompter, const ShownList &shown)
{
    const QString path = ChooseOpenFileOfKind(prompter, ChooserKind::List, QStringLiteral("导入清单"),
                                              ListFileOpenFilter(), QStringLiteral("vlf"));
    if (path.isEmpty())
        return std::nullopt;
    return ImportListFile(prompter, shown, path);
}

std::optional<JobState> ImportListFile(Prompter &prompter, const ShownList &shown, const QString &path)
{
    if (!MayReplaceRows(prompter, shown))
        return std::nullopt;
    ListFileReading reading = ReadListFile(path);
    if (!reading.list) {
        prompter.showError(kTitle, reading.error);
        return std::nullopt;
    }
    // A list the program kept carries its customer and note beside it; any
    // other list its customer in its name, and the note stays.
    JobState job{std::move(*reading.list), CustomerFromListFileName(path), shown.note};
    if (const std::optional<JobTexts> texts = ReadJobSideFile(path)) {
        job.customer = texts->customer;
        job.note = texts->note;
    }
    return job;
}

std::optional<JobState> RestoreKeptList(Prompter &prompter, const ShownList &shown)
{
    const std::vector<KeptList> kept = ListKeptLists();
    if (kept.empty()) {
        prompter.inform(kTitle, NoLastListMessage());
        return std::nullopt;
    }
    QList<QStringList> rows;
    for (const KeptList &list : kept)
        rows << QStringList{list.closeTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), list.customer,
                            list.totals.files, list.totals.amount};
    const int chosen = prompter.chooseRow(QStringLiteral("恢复清单"),
                                          {QStringLiteral("关闭时间"), QStringLiteral("客户名称"),
                                           QStringLiteral("文件数"), QStringLiteral("总金额")},
                                          rows, QStringLiteral("恢复"));
    if (chosen < 0 || !MayReplaceRows(prompter, shown))
        return std::nullopt;
    JobReading reading = ReadJob(kept[size_t(chosen)].path);
    if (!reading.job) {
        prompter.showError(kTitle, reading.error);
        return std::nullopt;
    }
    return std::move(reading.job);
}

void ExportText(Prompter &prompter, const Quote &quote)
{
    const QString path = ChooseExportFile(prompter, quote, ChooserKind::TextExport, TextExportFilter());
    if (path.isEmpty())
        return;
    if (const std::optional<QString> error = WriteTextExport(path, quote)) {
        prompter.showError(kTitle, *error);
        return;
    }
    if (prompter.askYesNo(kTitle, TextExportDoneQuestion()))
        OpenWithDesktop(path);
}

void ExportExcel(Prompter &prompter, const Quote &quote)
{
    const QString path = ChooseExportFile(prompter, quote, ChooserKind::Workbook, XlsxExportFilter());
    if (path.isEmpty())
        return;
    std::optional<QString> error;
    {
        const WaitCursor wait;
        error = WriteXlsxExport(path, quote);
    }
    if (error) {
        prompter.showError(kTitle, XlsxExportFailedMessage() + QLatin1Char('\n') + *error);
        return;
    }
    if (prompter.askYesNo(kTitle, XlsxExportDoneQuestion()))
        OpenWithDesktop(path);
}

} // namespace pixtally
