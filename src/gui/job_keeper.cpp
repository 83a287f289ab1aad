#include "gui/job_keeper.h"

#include "common/prompter.h"
#include "results/kept_lists.h"
#include "results/recovery_writer.h"

#include <QDateTime>

namespace pixtally {

QString RecoverOrphanQuestion(qsizetype rows)
{
    return QStringLiteral("程序上次未正常退出，是否恢复当时的清单（共%1行）？").arg(rows);
}

JobKeeper::JobKeeper(Prompter &prompter, JobSource job, QObject *parent)
    : QObject(parent), prompter_(prompter), job_(std::move(job))
{
    // Without a recovery file (a data folder that cannot be written) the
    // window still works; closing reports what cannot be kept.
    if (!recovery_.claim())
        writer_ = std::make_unique<RecoveryWriter>(recovery_.path(), job_);
}

JobKeeper::~JobKeeper() = default;

void JobKeeper::noteChange()
{
    if (writer_)
        writer_->noteChange();
}

void JobKeeper::offerOrphans(const std::function<void(JobState)> &restore)
{
    std::vector<RecoveryFile> orphans = RecoveryFile::takeOrphans();
    for (RecoveryFile &orphan : orphans) {
        const std::optional<qsizetype> rows = orphan.rowCount();
        if (rows && prompter_.askYesNo(QStringLiteral("提示"), RecoverOrphanQuestion(*rows))) {
            JobReading reading = orphan.read();
            if (reading.job)
                restore(std::move(*reading.job));
            else
                prompter_.showError(QStringLiteral("提示"), reading.error);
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
    const JobState job = job_();
    if (!job.list.rows.empty()) {
        const KeptListWriting kept = KeepJob(job, QDateTime::currentDateTime());
        if (kept.error) {
            if (writer_)
                (void)writer_->flush();
            return kept.error;
        }
    }
    writer_.reset();
    recovery_.remove();
    retired_ = true;
    return std::nullopt;
}

} // namespace pixtally
