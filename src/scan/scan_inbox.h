#pragma once

#include "scan/scan_job.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <optional>

namespace pixtally {

// Measured images and progress handed from a scan's threads to the thread
// that owns the result table. The scan's threads put; the owner's event loop
// takes what has come in slices of a few milliseconds, so a burst of
// thousands of rows never keeps the window from repainting or answering the
// operator, and progress shown once per slice, not once per file chunk.
class ScanInbox : public QObject
{
    Q_OBJECT

public:
    explicit ScanInbox(QObject *parent = nullptr) : QObject(parent) {}

    // Any thread.
    void put(QList<ScannedImage> images);
    void putProgress(const ScanProgress &progress);
    // The job is over and nothing more comes: closed() follows once
    // everything put before is handed over.
    void close(pixtally::ScanJobOutcome outcome);

    // The owner's thread, before a new scan puts anything.
    void reopen();

Q_SIGNALS:
    // All on the owner's thread, in the order things were put.
    void imagesArrived(const QList<pixtally::ScannedImage> &images);
    void progressArrived(const pixtally::ScanProgress &progress);
    void closed(const pixtally::ScanJobOutcome &outcome);

private:
    void postDrainLocked();
    void drain();

    QMutex mutex_;
    QList<ScannedImage> images_;
    std::optional<ScanProgress> progress_;
    std::optional<ScanJobOutcome> outcome_; // set when the job is over
    bool drainPosted_ = false;
};

} // namespace pixtally
