#include "gui/job_keeper.h"

#include "common/diagnostics.h"
#include "common/prompter.h"
#include "results/kept_lists.h"
#include "results/recovery_writer.h"
#include "results/result_table.h"

#include <QDateTime>

#include <algorithm>

namespace pixtally {

QString RecoverOrphanQuestion(qsizetype rows)
{
    return JobKeeper::tr("程序上次未正常退出，是否恢复当时的清单（共%n行）？", nullptr, int(rows));
}

QString RecoveryNotWrittenMessage(const FileError &error)
{
    return JobKeeper::tr("无法写入恢复文件：%1（%2）。程序意外退出时，当前清单可能会丢失。")
        .arg(error.path, error.reason);
}

namespace {

// Rows copied between two events: well under the 100 ms the window may
// stand still, even on a busy machine.
constexpr size_t kRowsPerSlice = 4096;

} // namespace

JobKeeper::JobKeeper(Prompter &prompter, const ResultTable &table, FieldsSource fields, WidthsSource widths,
                     QObject *parent)
    : QObject(parent), prompter_(prompter), table_(table), fields_(std::move(fields)),
      widths_(std::move(widths))
{
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &JobKeeper::copySlice);
    // A failure is told once the window listens, after its start.
    if (const std::optional<FileError> error = claimRecoveryFile())
        QTimer::singleShot(0, this, [this, error = *error] { onWriteFailed(error); });
}

JobKeeper::~JobKeeper() = default;

// Without a recovery file (a data folder that cannot be written) the window
// still works; the operator is told, each change tries again, and closing
// reports what cannot be kept.
std::optional<FileError> JobKeeper::claimRecoveryFile()
{
    if (writer_ || retired_)
        return std::nullopt;
    if (std::optional<FileError> error = recovery_.claim())
        return error;
    writer_ = std::make_unique<RecoveryWriter>(recovery_.path(), [this] { return jobToWrite(); });
    connect(writer_.get(), &RecoveryWriter::writeFailed, this, &JobKeeper::onWriteFailed);
    connect(writer_.get(), &RecoveryWriter::written, this, &JobKeeper::onWritten);
    return std::nullopt;
}

JobState JobKeeper::currentJob() const
{
    return JobOfTable(table_, widths_(), fields_());
}

void JobKeeper::markRowsAppended()
{
    if (!writer_)
        return markChanged();
    // The rows copied so far are still the list's first rows.
    sliceTimer_.start();
}

void JobKeeper::markChanged()
{
    if (!writer_) {
        if (const std::optional<FileError> error = claimRecoveryFile())
            return onWriteFailed(*error);
    }
    // The last complete copy stays for a write due meanwhile: consistent,
    // and followed by the new one as soon as that is complete.
    copying_.clear();
    sliceTimer_.start();
}

void JobKeeper::copySlice()
{
    const size_t rows = size_t(table_.rowCount());
    if (copying_.size() > rows)
        copying_.clear();
    if (copying_.empty())
        copying_.reserve(rows); // rows added later grow it as a vector grows
    const size_t end = std::min(rows, copying_.size() + kRowsPerSlice);
    for (size_t row = copying_.size(); row < end; ++row)
        copying_.push_back(table_.row(int(row)));
    if (end < rows) {
        sliceTimer_.start();
        return;
    }
    // Complete: the rows are the table's now, and so are the totals and the
    // fields taken with them.
    const JobFields fields = fields_();
    copied_ =
        MakeJobState(ListFile{fields.unitPrice, table_.totals(), widths_(), std::move(copying_)}, fields);
    copying_ = {};
    writer_->markChanged();
}

JobState JobKeeper::jobToWrite()
{
    if (!copied_)
        return currentJob();
    JobState job = std::move(*copied_);
    copied_.reset();
    return job;
}

void JobKeeper::onWriteFailed(const FileError &error)
{
    qCWarning(lcSession).noquote() << "recovery file not written:" << error.message();
    if (failing_)
        return;
    failing_ = true;
    Q_EMIT protectionLost(RecoveryNotWrittenMessage(error));
}

void JobKeeper::onWritten()
{
    if (!failing_)
        return;
    failing_ = false;
    Q_EMIT protectionRestored();
}

void JobKeeper::offerOrphans(const std::function<void(JobState)> &restore)
{
    std::vector<RecoveryFile> orphans = RecoveryFile::takeOrphans();
    for (RecoveryFile &orphan : orphans) {
        const std::optional<qsizetype> rows = orphan.rowCount();
        if (rows && prompter_.askYesNo(NoticeTitle(), RecoverOrphanQuestion(*rows))) {
            JobReading reading = orphan.read();
            if (reading.job)
                restore(std::move(*reading.job));
            else
                prompter_.showError(NoticeTitle(), reading.error);
        }
        // Taken back or not, it stays among the kept lists. When even that
        // fails the files stay where they are and are offered again.
        const KeptListWriting kept = KeepRecoveryFile(orphan);
        if (kept.error)
            qCWarning(lcSession).noquote()
                << "list of a window that died not kept whole:" << kept.error->message();
    }
}

std::optional<FileError> JobKeeper::keepAndRetire()
{
    if (retired_)
        return std::nullopt;
    const JobState job = currentJob();
    if (!job.list.rows.empty()) {
        const KeptListWriting kept = KeepJob(job, QDateTime::currentDateTime());
        if (!kept.kept()) {
            // The recovery file holds the list as it is now, for the next
            // start to offer.
            if (writer_) {
                sliceTimer_.stop();
                copying_.clear();
                copied_.reset();
                writer_->markChanged();
                (void)writer_->flush();
            }
            return kept.error;
        }
        // Kept without its side file: the customer comes from its name.
        if (kept.error)
            qCWarning(lcSession).noquote()
                << "list kept without its customer and note:" << kept.error->message();
    }
    writer_.reset();
    recovery_.remove();
    retired_ = true;
    return std::nullopt;
}

} // namespace pixtally
