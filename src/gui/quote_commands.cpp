/*
 * Carries out the window's list commands: saving the list with its side file, importing a list
 * file or a kept list, and exporting text or a workbook. Every command talks to the operator only
 * through the Prompter it is given. The import commands do not touch the window; they return the
 * job read, and the caller puts it in place, while an empty optional means nothing changes. Saving
 * and exporting only read the Quote.
 */
#include "gui/quote_commands.h"

#include "common/prompter.h"
#include "gui/desktop_actions.h"
#include "gui/quote_command_texts.h"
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

// Gives the strings of this file a translation context of their own for tr().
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
    // Copying is deleted so each override cursor pushed is restored once and only once.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The file an export goes to; empty when there is nothing to export or the
// operator cancelled.
QString ChooseExportFile(Prompter &prompter, const Quote &quote, ChooserKind kind, const QString &filter,
                         const QString &suffix)
{
    // Checked before any dialog, so an empty quote never brings up the file chooser.
    if (quote.rows().empty()) {
        prompter.inform(NoticeTitle(), NothingToExportMessage());
        return {};
    }
    return ChooseSaveFileOfKind(prompter, kind, ListCommandTexts::tr("导出"), ExportDefaultName(), filter,
                                suffix, true);
}

// Whether the operator lets a new list take the place of the rows shown.
bool MayReplaceRows(Prompter &prompter, bool listHasRows)
{
    // An empty list is replaced without asking; otherwise a No keeps the rows shown.
    return !listHasRows || prompter.askYesNo(NoticeTitle(), ImportReplacesRowsQuestion());
}

} // namespace

void SaveList(Prompter &prompter, const Quote &quote)
{
    if (quote.rows().empty()) {
        prompter.inform(NoticeTitle(), NothingToSaveMessage());
        return;
    }
    // Trimmed so a customer of blanks counts as none, both for the question below and for the
    // proposed file name.
    const QString customer = quote.job.customer.trimmed();
    if (customer.isEmpty() && !prompter.askYesNo(ListCommandTexts::tr("确认"), SaveWithoutCustomerQuestion()))
        return;
    const QString chosen = ChooseSaveFileOfKind(prompter, ChooserKind::List, ListCommandTexts::tr("保存清单"),
                                                ProposedListFileName(customer, QDateTime::currentDateTime()),
                                                ListFileSaveFilter(), QStringLiteral("vlf"), false);
    // An empty path means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // The extension is settled before the existence check, so the overwrite question concerns the
    // file that will really be written.
    const QString path = WithListFileExtension(chosen);
    if (QFileInfo::exists(path) &&
        !prompter.askYesNo(ListCommandTexts::tr("文件覆盖询问"), ReplaceExistingQuestion(path)))
        return;
    // A failed list write stops here, before the side file, so a side file is never written
    // without its list.
    if (const std::optional<FileError> error = SaveListFile(path, quote.job.list)) {
        prompter.showError(NoticeTitle(), error->message());
        return;
    }
    // The side file follows its list without a question of its own.
    if (const std::optional<FileError> error = WriteJobSideFile(path, quote.job.texts())) {
        // Told with inform rather than showError, since the list itself is on disk.
        prompter.inform(NoticeTitle(), ListSavedWithoutTextsMessage(error->message()));
        return;
    }
    prompter.inform(NoticeTitle(), ListSavedMessage());
}

std::optional<JobState> ImportList(Prompter &prompter, bool listHasRows)
{
    const QString path = ChooseOpenFileOfKind(prompter, ChooserKind::List, ListCommandTexts::tr("导入清单"),
                                              ListFileOpenFilter(), QStringLiteral("vlf"));
    if (path.isEmpty())
        return std::nullopt;
    // Shares the replace question and the reading with a path given from elsewhere.
    return ImportListFile(prompter, listHasRows, path);
}

std::optional<JobState> ImportListFile(Prompter &prompter, bool listHasRows, const QString &path)
{
    // Asked before reading, so a No leaves the file unread.
    if (!MayReplaceRows(prompter, listHasRows))
        return std::nullopt;
    JobReading reading = ReadJob(path);
    // ReadJob signals failure by an empty job, with the reason in error.
    if (!reading.job) {
        prompter.showError(NoticeTitle(), reading.error);
        return std::nullopt;
    }
    return std::move(reading.job);
}

std::optional<JobState> RestoreKeptList(Prompter &prompter, bool listHasRows)
{
    const std::vector<KeptList> kept = ListKeptLists();
    // With nothing kept the command ends with a notice and no chooser.
    if (kept.empty()) {
        prompter.inform(NoticeTitle(), NoLastListMessage());
        return std::nullopt;
    }
    // One row per kept list in the same order as kept, with four cells matching the four headers,
    // so the chosen index reads straight back into kept.
    QList<QStringList> rows;
    for (const KeptList &list : kept)
        rows << QStringList{list.closeTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), list.customer,
                            list.totals.files, list.totals.amount};
    const int chosen = prompter.chooseRow(ListCommandTexts::tr("恢复清单"),
                                          {ListCommandTexts::tr("关闭时间"), ListCommandTexts::tr("客户名称"),
                                           ListCommandTexts::tr("文件数"), ListCommandTexts::tr("总金额")},
                                          rows, ListCommandTexts::tr("恢复"));
    // A negative index means the chooser was cancelled; the replace question comes only after a
    // list is picked.
    if (chosen < 0 || !MayReplaceRows(prompter, listHasRows))
        return std::nullopt;
    // chosen is non-negative here, so the cast keeps its value.
    JobReading reading = ReadJob(kept[size_t(chosen)].path);
    if (!reading.job) {
        prompter.showError(NoticeTitle(), reading.error);
        return std::nullopt;
    }
    return std::move(reading.job);
}

void ExportText(Prompter &prompter, const Quote &quote)
{
    const QString path =
        ChooseExportFile(prompter, quote, ChooserKind::TextExport, TextExportFilter(), QStringLiteral("txt"));
    // Empty both when the quote has no rows and when the chooser was cancelled.
    if (path.isEmpty())
        return;
    if (const std::optional<FileError> error = WriteTextExport(path, quote)) {
        prompter.showError(NoticeTitle(), error->message());
        return;
    }
    // Opening is offered only after a successful write.
    if (prompter.askYesNo(NoticeTitle(), TextExportDoneQuestion()))
        OpenWithDesktop(path);
}

void ExportExcel(Prompter &prompter, const Quote &quote)
{
    const QString path =
        ChooseExportFile(prompter, quote, ChooserKind::Workbook, XlsxExportFilter(), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // Declared outside the block so the error outlives the wait cursor; the block restores the
    // cursor before any message box appears.
    std::optional<FileError> error;
    {
        const WaitCursor wait;
        error = WriteXlsxExport(path, quote);
    }
    if (error) {
        // The fixed message and the reason go on separate lines.
        prompter.showError(NoticeTitle(), XlsxExportFailedMessage() + QLatin1Char('\n') + error->message());
        return;
    }
    if (prompter.askYesNo(NoticeTitle(), XlsxExportDoneQuestion()))
        OpenWithDesktop(path);
}

} // namespace pixtally
