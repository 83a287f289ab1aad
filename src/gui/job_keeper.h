#pragma once

#include "results/job_state.h"
#include "results/recovery_file.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace pixtally {

class Prompter;
class RecoveryWriter;

// Keeps the window's job safe: a recovery file follows the list within two
// seconds of every change, so a crash or a kill loses nothing; at the next
// start the recovery files of windows that died are offered back; closing
// keeps the list among the kept lists, never over another window's.
class JobKeeper : public QObject
{
    Q_OBJECT

public:
    using JobSource = std::function<JobState()>;

    // `job` builds the window's job (see CurrentJob); it is called on the
    // window's thread only.
    JobKeeper(Prompter &prompter, JobSource job, QObject *parent = nullptr);
    ~JobKeeper() override;

    // The list, the unit price, the customer or the note changed.
    void noteChange();

    // Offers, one after the other, the lists of windows of this host that
    // ended without closing: Yes hands the job to `restore`. Whatever the
    // answer, each joins the kept lists, so nothing is deleted unasked.
    void offerOrphans(const std::function<void(JobState)> &restore);

    // Keeps a job with rows among the kept lists and gives up the recovery
    // file. When the list could not be kept, returns why and leaves the
    // recovery file up to date (the next start offers it); the window may
    // carry on and try again.
    std::optional<QString> keepAndRetire();
    bool isRetired() const { return retired_; }

    // The recovery file, for the tests.
    QString recoveryPath() const { return recovery_.path(); }

private:
    Prompter &prompter_;
    JobSource job_;
    RecoveryFile recovery_;
    std::unique_ptr<RecoveryWriter> writer_;
    bool retired_ = false;
};

// Asked at start for each list of a window that ended without closing.
QString RecoverOrphanQuestion(qsizetype rows);

} // namespace pixtally
