#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <memory>

namespace pixtally {

class ThumbnailCache;

// Makes the cells of one folder listing on a bounded pool of worker threads
// and hands each back on the owner's thread as it is made. Workers take the
// visible cells first, then the rest in order. Starting another listing or
// cancelling drops the queued work at once; a worker in the middle of a file
// finishes it, and its cell is thrown away: no cell of an old listing ever
// reaches the owner after a new one started. Destroying the loader cancels
// and waits for the workers.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    // `cache` (may be null: no shared cache) must outlive the loader.
    // `threads` 0 means one per processor core.
    explicit ThumbnailLoader(const ThumbnailCache *cache, int threads = 0, QObject *parent = nullptr);
    ~ThumbnailLoader() override;

    // Starts making the cells of `names` in `folder` at `cell` pixels; a
    // listing still running is cancelled first.
    void start(const QString &folder, const QStringList &names, QSize cell);
    void cancel();
    bool isRunning() const { return job_ != nullptr; }

    // The cells the operator sees (positions in the listing, inclusive);
    // they are made before the others. Kept for the next listing too.
    void setVisibleRange(int first, int last);

Q_SIGNALS:
    void cellReady(int index, const QImage &cell);
    // Every cell of the listing was handed over.
    void finished();

private:
    struct Job;
    void deliver(const std::shared_ptr<Job> &job, int index, const QImage &cell);
    void workerDone(const std::shared_ptr<Job> &job);

    const ThumbnailCache *cache_;
    QThreadPool pool_;
    std::shared_ptr<Job> job_;
    int visibleFirst_ = 0;
    int visibleLast_ = -1;
};

} // namespace pixtally
