#include "thumbnails/thumbnail_loader.h"

#include "common/folder_walk.h"
#include "common/worker_priority.h"
#include "thumbnails/thumbnail_cell.h"

#include <QMutex>
#include <QThread>

#include <atomic>
#include <vector>

namespace pixtally {

// One listing's work, shared by its workers. They claim cells under the
// mutex: the first unclaimed visible one, else the next unclaimed in order.
struct ThumbnailLoader::Job
{
    QString folder;
    QSize cell;
    std::atomic_bool cancelled = false;
    int workers = 0;       // still running; changed on the owner's thread only
    bool complete = false; // every name is in; owner's thread only

    QMutex mutex;
    QStringList names; // grows while the folder is read
    std::vector<bool> claimed;
    int next = 0;
    int visibleFirst = 0;
    int visibleLast = -1;
    int visibleNext = 0;

    // The position of the next cell to make and its name; -1 when none is left.
    int claim(QString &name)
    {
        const QMutexLocker lock(&mutex);
        const int index = claimLocked();
        if (index >= 0)
            name = names[index];
        return index;
    }

    int claimLocked()
    {
        const int count = int(claimed.size());
        for (int i = std::max(visibleNext, visibleFirst); i <= std::min(visibleLast, count - 1); ++i) {
            visibleNext = i + 1;
            if (!claimed[std::size_t(i)]) {
                claimed[std::size_t(i)] = true;
                return i;
            }
        }
        while (next < count && claimed[std::size_t(next)])
            ++next;
        if (next >= count)
            return -1;
        claimed[std::size_t(next)] = true;
        return next++;
    }

    // Appends names; returns how many are not yet claimed.
    int append(const QStringList &more)
    {
        const QMutexLocker lock(&mutex);
        names += more;
        claimed.resize(std::size_t(names.size()), false);
        // Positions before `next` were all claimed; new ones lie after it.
        return int(names.size()) - next;
    }

    // Whether a position is still unclaimed.
    bool hasWork()
    {
        const QMutexLocker lock(&mutex);
        while (next < int(claimed.size()) && claimed[std::size_t(next)])
            ++next;
        return next < int(claimed.size());
    }

    // An empty range (last before first, or nothing visible: -1, -1)
    // leaves the order as it is.
    void prioritise(int first, int last)
    {
        const QMutexLocker lock(&mutex);
        visibleFirst = std::max(first, 0);
        visibleLast = last;
        visibleNext = visibleFirst;
    }
};

ThumbnailLoader::ThumbnailLoader(const ThumbnailCache *cache, int threads, QObject *parent)
    : QObject(parent), cache_(cache)
{
    // Decoding is processor work: one worker per core keeps them all busy
    // without making the cells compete for them.
    pool_.setMaxThreadCount(threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancel();
    pool_.waitForDone();
}

void ThumbnailLoader::start(const QString &folder, const QStringList &names, QSize cell)
{
    startListing(folder, cell);
    addNames(names);
    completeListing();
}

void ThumbnailLoader::startListing(const QString &folder, QSize cell)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->folder = folder;
    job->cell = cell;
    job->prioritise(visibleFirst_, visibleLast_);
    job_ = job;
}

void ThumbnailLoader::addNames(const QStringList &names)
{
    if (!job_ || names.isEmpty())
        return;
    const int waiting = job_->append(names);
    // Workers that found nothing left have ended; as many start again as
    // there are cells for.
    const int wanted = std::min(pool_.maxThreadCount(), waiting) - job_->workers;
    for (int worker = 0; worker < wanted; ++worker)
        startWorker(job_);
}

void ThumbnailLoader::completeListing()
{
    if (!job_)
        return;
    job_->complete = true;
    if (job_->workers == 0) {
        job_.reset();
        Q_EMIT finished();
    }
}

void ThumbnailLoader::startWorker(const std::shared_ptr<Job> &job)
{
    ++job->workers;
    const ThumbnailCache *cache = cache_;
    pool_.start([this, job, cache] {
        LowerThisWorkerThread();
        QString name;
        for (int index = job->claim(name); index >= 0 && !job->cancelled; index = job->claim(name)) {
            QImage cell = RenderThumbnailCell(JoinPath(job->folder, name), job->cell, cache);
            if (job->cancelled)
                break;
            QMetaObject::invokeMethod(
                this, [this, job, index, cell = std::move(cell)] { deliver(job, index, cell); },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this, [this, job] { workerDone(job); }, Qt::QueuedConnection);
    });
}

void ThumbnailLoader::cancel()
{
    if (!job_)
        return;
    job_->cancelled = true;
    job_.reset();
    // Workers not yet started never start; running ones stop after their file.
    pool_.clear();
}

void ThumbnailLoader::setVisibleRange(int first, int last)
{
    visibleFirst_ = first;
    visibleLast_ = last;
    if (job_)
        job_->prioritise(first, last);
}

void ThumbnailLoader::deliver(const std::shared_ptr<Job> &job, int index, const QImage &cell)
{
    if (job != job_)
        return;
    Q_EMIT cellReady(index, cell);
}

void ThumbnailLoader::workerDone(const std::shared_ptr<Job> &job)
{
    if (job != job_)
        return;
    --job->workers;
    // Names may have come after this worker found none left, while it still
    // counted as running.
    if (job->hasWork()) {
        startWorker(job);
        return;
    }
    if (job->workers > 0 || !job->complete)
        return;
    job_.reset();
    Q_EMIT finished();
}

} // namespace pixtally
