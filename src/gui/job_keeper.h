#pragma once

#include "common/file_error.h"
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
// rows added at the end only lengthen it. The totals and the fields are taken
// when the copy completes, so a write always pairs rows and totals of one
// moment.
class JobKeeper : public QObject
{
    Q_OBJECT

public:
    // What the window shows beside its rows, and its column widths; called on
    // the window's thread only.
    using FieldsSource = std::function<JobFields()>;
    using WidthsSource = std::function<ColumnWidths()>;

    JobKeeper(Prompter &prompter, const ResultTable &table, FieldsSource fields, WidthsSource widths,
              QObject *parent = nullptr);
    ~JobKeeper() override;

    // The job as the window shows it now, its rows included.
    JobState currentJob() const;

    // Rows were added at the end of the list and nothing else changed.
    void markRowsAppended();
    // Anything else changed: rows, cells, totals, the unit price, the
    // customer, the note or the scan time.
    void markChanged();

    // Offers, one after the other, the lists of windows of this host that
    // ended without closing: Yes hands the job to `restore`. Whatever the
    // answer, each joins the kept lists, so nothing is deleted unasked.
    void offerOrphans(const std::function<void(JobState)> &restore);

    // Keeps a job with rows among the kept lists and gives up the recovery
    // file. When the list could not be kept, returns why and leaves the
    // recovery file up to date (the next start offers it); the window may
    // carry on and try again. A list kept without its side file counts as
    // kept.
    std::optional<FileError> keepAndRetire();

    // What the recovery file gets next: the last complete copy of the rows
    // with the totals and fields taken with it; without one, the job as it
    // is now. For the writer, and the tests.
    JobState jobToWrite();
    bool hasCompleteCopy() const { return copied_.has_value(); }

    // The recovery file, for the tests.
    QString recoveryPath() const { return recovery_.path(); }
    // Whether the list is safe from a crash as far as the keeper knows: false
    // from a failed write of the recovery file until one succeeds.
    bool isProtected() const { return !failing_; }

Q_SIGNALS:
    // The recovery file could not be written (or made): once a spell of
    // failures, with the message for the operator. Every change tries again.
    void protectionLost(const QString &message);
    // A write succeeded after a spell of failures.
    void protectionRestored();

private:
    // Claims the recovery file and starts its writer; why, when it cannot.
    std::optional<FileError> claimRecoveryFile();
    void copySlice();
    void onWriteFailed(const FileError &error);
    void onWritten();

    Prompter &prompter_;
    const ResultTable &table_;
    FieldsSource fields_;
    WidthsSource widths_;
    QTimer sliceTimer_;
    std::vector<ResultRow> copying_;
    std::optional<JobState> copied_;
    RecoveryFile recovery_;
    std::unique_ptr<RecoveryWriter> writer_;
    bool retired_ = false;
    bool failing_ = false;
};

// Asked at start for each list of a window that ended without closing.
QString RecoverOrphanQuestion(qsizetype rows);

// Told when the recovery file cannot be written.
QString RecoveryNotWrittenMessage(const FileError &error);

} // namespace pixtally
