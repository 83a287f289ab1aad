#pragma once

#include "acquire/scan_job.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace pixtally {

// One scan of a folder from the scan page (or the command line): the repeat
// question, the log texts, the status texts, the measuring off the
// user-interface thread, the rows appended in enumeration order and the
// merge-or-totals step at the end. Lives on the thread that owns the result
// table; every hook is called there.
class FolderScan : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // "此文件夹已经扫描过，是否继续扫描？" — true only for Yes.
        std::function<bool()> confirmRescan;
        // A message titled "提示".
        std::function<void(const QString &text)> inform;
        // Appends one row per image, each priced with `priceText`.
        std::function<void(const QList<ScannedImage> &images, const QString &priceText)> addImages;
        // The end-of-batch step: merge by the current option, or totals.
        std::function<void()> finishBatch;
    };

    static constexpr int kMaxPriceTextLength = 49;

    explicit FolderScan(Hooks hooks, QObject *parent = nullptr);
    ~FolderScan() override;

    // Starts a scan of `folderText`. `log` is the log box's text as it
    // stands; the new log arrives through logChanged. Returns true when the
    // scan started (it then ends with finished()); false when it was
    // declined or impossible, in which case everything it had to do is done.
    bool StartScan(const QString &folderText, bool recursive, const QString &priceText, const QString &log);

    // Stops a running scan; the rows added so far stay.
    void cancel();
    bool isRunning() const { return running_; }
    int rowsAdded() const { return rowsAdded_; }

    static QString StatusScanning();
    static QString StatusReady();

Q_SIGNALS:
    void logChanged(const QString &log);
    void statusChanged(const QString &status);
    void progressChanged(const pixtally::ScanProgress &progress, int rowsAdded);
    void finished(int rowsAdded, bool cancelled);

private:
    void addBatch(const QList<ScannedImage> &images);
    void finishScan();

    Hooks hooks_;
    QThreadPool walkPool_;
    QThreadPool measurePool_;
    QFuture<int> job_;
    std::atomic_bool cancelled_ = false;
    bool running_ = false;
    QString log_;
    QString priceText_;
    int rowsAdded_ = 0;
};

} // namespace pixtally
