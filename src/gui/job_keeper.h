#pragma once

#include "results/job_state.h"
#include "results/recovery_file.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace pixtally {

class Prompter;
class RecoveryWriter;
class ResultTable;

// Keeps the window's job safe: a recovery file follows the list within two
// seconds of every change, so a crash or a kill loses nothing; at the next
// start the recovery files of windows that died are offered back; closing
// keeps the list among the kept lists, never over another window's.
//
// The rows for the recovery file are copied a slice at a time between the
// window's events (a hundred thousand rows take longer to copy than the
// window may stand still); a change in the middle starts the copy again,
// rows added at the end only lengthen it.
class JobKeeper : public QObject
{
    Q_OBJECT

public:
    // The window's job (see CurrentJob), with or without its rows; called on
    // the window's thread only.
    using JobSource = std::function<JobState(bool withRows)>;

    JobKeeper(Prompter &prompter, const ResultTable &table, JobSource job, QObject *parent = nullptr);
    ~JobKeeper() override;

    // Rows were added at the end of the list and nothing else changed.
    void noteRowsAppended();
    // Anything else changed: rows, cells, totals, the unit price, the
    // customer or the note.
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

    // The recovery file, for the tests.
    QString recoveryPath() const { return recovery_.path(); }

private:
    void copySlice();
    JobState takeCopiedJob();

    Prompter &prompter_;
    const ResultTable &table_;
    JobSource job_;
    QTimer sliceTimer_;
    std::vector<ResultRow> copying_;
    std::optional<std::vector<ResultRow>> copied_;
    RecoveryFile recovery_;
    std::unique_ptr<RecoveryWriter> writer_;
    bool retired_ = false;
};

// Asked at start for each list of a window that ended without closing.
QString RecoverOrphanQuestion(qsizetype rows);

} // namespace pixtally
