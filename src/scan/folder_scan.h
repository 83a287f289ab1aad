#pragma once

#include "scan/scan_inbox.h"
#include "scan/scan_job.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <atomic>

namespace pixtally {

class Prompter;

// One scan of a folder from the scan page (or the command line): the repeat
// question, the log texts, the status texts, the measuring off the
// user-interface thread, the images handed over in enumeration order and the
// end-of-batch step. Lives on the thread that owns the result table; every
// signal is emitted there. Questions and messages go through the prompter.
class FolderScan : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxPriceTextLength = 49;

    explicit FolderScan(Prompter &prompter, QObject *parent = nullptr);
    ~FolderScan() override;

    // Starts a scan of `folderText`. `log` is the log box's text as it
    // stands; the new log arrives through logChanged. Returns true when the
    // scan started (it then ends with finished()); false when it was
    // declined or impossible, in which case everything it had to do is done.
    bool startScan(const QString &folderText, bool recursive, const QString &priceText, const QString &log);

    // Stops a running scan; the rows added so far stay.
    void cancel();
    bool isRunning() const { return running_; }
    int rowsAdded() const { return rowsAdded_; }
    // The files of the last scan whose names say image or designer's file
    // but that could not be measured (see ScanJobOutcome); the log counts
    // them and lists the first kMaxListedUnmeasuredFiles.
    const QList<UnmeasuredFile> &unmeasuredFiles() const { return unmeasuredFiles_; }
    static constexpr qsizetype kMaxListedUnmeasuredFiles = 20;

    // Why a file gave no size, as the log says it; empty when unknown.
    static QString unmeasuredReason(DocumentFailure failure);
    // The log's lines of unmeasured files: each on a line of its own with its
    // reason, the first kMaxListedUnmeasuredFiles, then "…" when there are more.
    static QString unmeasuredFilesText(const QList<UnmeasuredFile> &files);

    static QString statusScanning();
    static QString statusReady();

Q_SIGNALS:
    // Images to append as rows, each priced with `priceText`.
    void imagesMeasured(const QList<pixtally::ScannedImage> &images, const QString &priceText);
    // The end of a batch: the owner merges by the current option, or totals.
    // Also after the operator declined to scan a folder again.
    void batchFinished();
    void logChanged(const QString &log);
    void statusChanged(const QString &status);
    void progressChanged(const pixtally::ScanProgress &progress, int rowsAdded);
    void finished(int rowsAdded, bool cancelled);

private:
    void addBatch(const QList<ScannedImage> &images);
    void finishScan(const pixtally::ScanJobOutcome &outcome);

    Prompter &prompter_;
    ScanInbox inbox_;
    QThreadPool walkPool_;
    QThreadPool measurePool_;
    QFuture<void> job_;
    std::atomic_bool cancelled_ = false;
    bool running_ = false;
    QString log_;
    QString priceText_;
    int rowsAdded_ = 0;
    QList<UnmeasuredFile> unmeasuredFiles_;
};

} // namespace pixtally
