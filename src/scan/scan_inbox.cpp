#include "scan/scan_inbox.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

namespace pixtally {

namespace {

// Rows appended in one go, and the time the owner's thread spends on a
// slice before it lets the event loop run again.
constexpr qsizetype kRowsAtATime = 256;
constexpr qint64 kSliceNanoseconds = 8'000'000;

} // namespace

void ScanInbox::put(QList<ScannedImage> images)
{
    QMutexLocker lock(&mutex_);
    images_.append(std::move(images));
    postDrainLocked();
}

void ScanInbox::putProgress(const ScanProgress &progress)
{
    QMutexLocker lock(&mutex_);
    progress_ = progress;
    postDrainLocked();
}

void ScanInbox::close(ScanJobOutcome outcome)
{
    QMutexLocker lock(&mutex_);
    outcome_ = std::move(outcome);
    postDrainLocked();
}

void ScanInbox::reopen()
{
    QMutexLocker lock(&mutex_);
    images_.clear();
    progress_.reset();
    outcome_.reset();
}

void ScanInbox::postDrainLocked()
{
    if (drainPosted_)
        return;
    drainPosted_ = true;
    QMetaObject::invokeMethod(this, &ScanInbox::drain, Qt::QueuedConnection);
}

void ScanInbox::drain()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QList<ScannedImage> images;
        std::optional<ScanProgress> progress;
        std::optional<ScanJobOutcome> outcome;
        bool more = false;
        {
            QMutexLocker lock(&mutex_);
            images = images_.first(std::min(kRowsAtATime, images_.size()));
            images_.remove(0, images.size());
            more = !images_.isEmpty();
            // Progress tells of the rows handed over: it waits for them.
            if (!more) {
                progress = std::exchange(progress_, std::nullopt);
                outcome = std::exchange(outcome_, std::nullopt);
                drainPosted_ = false;
            }
        }
        if (!images.isEmpty())
            Q_EMIT imagesArrived(images);
        if (progress)
            Q_EMIT progressArrived(*progress);
        if (outcome) {
            Q_EMIT closed(*outcome);
            return;
        }
        if (!more)
            return;
        if (clock.nsecsElapsed() > kSliceNanoseconds) {
            // A timer, not a posted call: the window repaints and handles
            // the operator's input before the next slice.
            QTimer::singleShot(0, this, &ScanInbox::drain);
            return;
        }
    }
}

} // namespace pixtally
