#include "gui/job_keeper.h"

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

namespace {

// Rows copied between two events: well under the 100 ms the window may
// stand still, even on a busy machine.
constexpr size_t kRowsPerSlice = 4096;

} // namespace

JobKeeper::JobKeeper(Prompter &prompter, const ResultTable &table, JobSource job, QObject *parent)
    : QObject(parent), prompter_(prompter), table_(table), job_(std::move(job))
{
    sliceTimer_.setSingleShot(true);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &JobKeeper::copySlice);
    // Without a recovery file (a data folder that cannot be written) the
    // window still works; closing reports what cannot be kept.
    if (!recovery_.claim())
        writer_ = std::make_unique<RecoveryWriter>(recovery_.path(), [this] { return takeCopiedJob(); });
}

JobKeeper::~JobKeeper() = default;

void JobKeeper::noteRowsAppended()
{
    if (!writer_)
        return;
    // The rows copied so far are still the list's first rows.
    sliceTimer_.start();
}

void JobKeeper::noteChange()
{
    if (!writer_)
        return;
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
    copied_ = std::move(copying_);
    copying_ = {};
    writer_->noteChange();
}

// The job for the writer: the rows as last copied, the rest as it is now.
// Without a complete copy (a flush before the first), a copy made now.
JobState JobKeeper::takeCopiedJob()
{
    if (!copied_)
        return job_(true);
    JobState job = job_(false);
    job.list.rows = std::move(*copied_);
    copied_.reset();
    return job;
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
        KeepRecoveryFile(orphan);
    }
}

std::optional<QString> JobKeeper::keepAndRetire()
{
    if (retired_)
        return std::nullopt;
    const JobState job = job_(true);
    if (!job.list.rows.empty()) {
        const KeptListWriting kept = KeepJob(job, QDateTime::currentDateTime());
        if (kept.error) {
            // The recovery file holds the list as it is now, for the next
            // start to offer.
            if (writer_) {
                sliceTimer_.stop();
                copying_.clear();
                copied_.reset();
                writer_->noteChange();
                (void)writer_->flush();
            }
            return kept.error;
        }
    }
    writer_.reset();
    recovery_.remove();
    retired_ = true;
    return std::nullopt;
}

} // namespace pixtally
