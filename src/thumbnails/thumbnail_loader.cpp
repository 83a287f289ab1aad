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
    QStringList names;
    QSize cell;
    std::atomic_bool cancelled = false;
    int workers = 0; // still running; changed on the owner's thread only

    QMutex mutex;
    std::vector<bool> claimed;
    int next = 0;
    int visibleFirst = 0;
    int visibleLast = -1;
    int visibleNext = 0;

    int claim()
    {
        const QMutexLocker lock(&mutex);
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
    cancel();
    if (names.isEmpty()) {
        Q_EMIT finished();
        return;
    }
    auto job = std::make_shared<Job>();
    job->folder = folder;
    job->names = names;
    job->cell = cell;
    job->claimed.assign(std::size_t(names.size()), false);
    job->prioritise(visibleFirst_, visibleLast_);
    job->workers = std::min(pool_.maxThreadCount(), int(names.size()));
    job_ = job;

    const ThumbnailCache *cache = cache_;
    for (int worker = 0; worker < job->workers; ++worker) {
        pool_.start([this, job, cache] {
            LowerThisWorkerThread();
            for (int index = job->claim(); index >= 0 && !job->cancelled; index = job->claim()) {
                QImage cell = RenderThumbnailCell(JoinPath(job->folder, job->names[index]), job->cell, cache);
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
    if (job != job_ || --job->workers > 0)
        return;
    job_.reset();
    Q_EMIT finished();
}

} // namespace pixtally
