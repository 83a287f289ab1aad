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
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace pixtally {

namespace {

class ListCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(ListCommandTexts)
};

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
        prompter.inform(NoticeTitle(), NothingToExportMessage());
        return {};
    }
    return ChooseSaveFileOfKind(prompter, kind, ListCommandTexts::tr("导出"), ExportDefaultName(), filter,
                                true);
}

// Whether the operator lets a new list take the place of the rows shown.
bool MayReplaceRows(Prompter &prompter, const ShownList &shown)
{
    return !shown.hasRows || prompter.askYesNo(NoticeTitle(), ImportReplacesRowsQuestion());
}

} // namespace

void SaveList(Prompter &prompter, const Quote &quote)
{
    if (quote.rows().empty()) {
        prompter.inform(NoticeTitle(), NothingToSaveMessage());
        return;
    }
    const QString customer = quote.job.customer.trimmed();
    if (customer.isEmpty() && !prompter.askYesNo(ListCommandTexts::tr("确认"), SaveWithoutCustomerQuestion()))
        return;
    const QString chosen = ChooseSaveFileOfKind(prompter, ChooserKind::List, ListCommandTexts::tr("保存清单"),
                                                ProposedListFileName(customer, QDateTime::currentDateTime()),
                                                ListFileSaveFilter(), false);
    if (chosen.isEmpty())
        return;
    const QString path = WithListFileExtension(chosen);
    if (QFileInfo::exists(path) &&
        !prompter.askYesNo(ListCommandTexts::tr("文件覆盖询问"), ReplaceExistingQuestion(path)))
        return;
    if (const std::optional<QString> error = SaveListFile(path, quote.job.list)) {
        prompter.showError(NoticeTitle(), *error);
        return;
    }
    prompter.inform(NoticeTitle(), ListSavedMessage());
}

std::optional<JobState> ImportList(Prompter &prompter, const ShownList &shown)
{
    const QString path = ChooseOpenFileOfKind(prompter, ChooserKind::List, ListCommandTexts::tr("导入清单"),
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
        prompter.showError(NoticeTitle(), reading.error);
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
        prompter.inform(NoticeTitle(), NoLastListMessage());
        return std::nullopt;
    }
    QList<QStringList> rows;
    for (const KeptList &list : kept)
        rows << QStringList{list.closeTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), list.customer,
                            list.totals.files, list.totals.amount};
    const int chosen = prompter.chooseRow(ListCommandTexts::tr("恢复清单"),
                                          {ListCommandTexts::tr("关闭时间"), ListCommandTexts::tr("客户名称"),
                                           ListCommandTexts::tr("文件数"), ListCommandTexts::tr("总金额")},
                                          rows, ListCommandTexts::tr("恢复"));
    if (chosen < 0 || !MayReplaceRows(prompter, shown))
        return std::nullopt;
    JobReading reading = ReadJob(kept[size_t(chosen)].path);
    if (!reading.job) {
        prompter.showError(NoticeTitle(), reading.error);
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
        prompter.showError(NoticeTitle(), *error);
        return;
    }
    if (prompter.askYesNo(NoticeTitle(), TextExportDoneQuestion()))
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
        prompter.showError(NoticeTitle(), XlsxExportFailedMessage() + QLatin1Char('\n') + *error);
        return;
    }
    if (prompter.askYesNo(NoticeTitle(), XlsxExportDoneQuestion()))
        OpenWithDesktop(path);
}

} // namespace pixtally
