#include "acquire/scan_job.h"

#include "acquire/folder_walk.h"
#include "acquire/worker_priority.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <optional>

namespace pixtally {

namespace {

struct PendingFile
{
    QString folderPath; // shared by every file of a folder
    QString folderName; // likewise
    QString fileName;
};

using MeasuredChunk = QList<std::optional<ScannedImage>>;

MeasuredChunk MeasureChunk(const QList<PendingFile> &files)
{
    LowerThisWorkerThread();
    MeasuredChunk measured;
    measured.reserve(files.size());
    for (const PendingFile &file : files) {
        ScannedImage image;
        if (ReadImageProperties(JoinPath(file.folderPath, file.fileName), image.properties)) {
            image.folderName = file.folderName;
            image.fileName = file.fileName;
            image.folderPath = file.folderPath;
            measured.append(std::move(image));
        } else {
            measured.append(std::nullopt);
        }
    }
    return measured;
}

// Measures the files of the walk on the pool while the walk goes on: files go
// out in small chunks, several chunks are in flight at once, and finished
// chunks are handed over strictly in the order of the walk. The walk waits
// only when too many chunks are in flight, so the disk and the processors
// stay busy and the first rows appear at once.
class ChunkPipeline
{
public:
    ChunkPipeline(QThreadPool &pool, const std::atomic_bool &cancelled, const ScanJobSink &sink)
        : pool_(pool), cancelled_(cancelled), sink_(sink),
          maxInFlight_(std::max(4, pool.maxThreadCount() * 2))
    {
    }

    void add(PendingFile file)
    {
        pending_.append(std::move(file));
        ++progress_.filesSeen;
        if (pending_.size() >= kChunkSize)
            submit();
    }

    void folderSeen() { ++progress_.foldersSeen; }

    // Measures what is left and hands everything over; after a cancel,
    // waits for the chunks in flight and hands nothing more over.
    void finish()
    {
        submit();
        while (!inFlight_.empty())
            deliverFront();
    }

    int delivered() const { return delivered_; }

private:
    static constexpr qsizetype kChunkSize = 64;

    void submit()
    {
        if (!pending_.isEmpty() && !cancelled_)
            inFlight_.push_back(QtConcurrent::run(&pool_, MeasureChunk, std::exchange(pending_, {})));
        pending_.clear();
        while (!inFlight_.empty() && (inFlight_.size() > maxInFlight_ || inFlight_.front().isFinished()))
            deliverFront();
    }

    void deliverFront()
    {
        QFuture<MeasuredChunk> front = std::move(inFlight_.front());
        inFlight_.pop_front();
        const MeasuredChunk measured = front.result();
        if (cancelled_)
            return;
        progress_.filesMeasured += int(measured.size());
        QList<ScannedImage> images;
        images.reserve(measured.size());
        for (const auto &image : measured) {
            if (image)
                images.append(*image);
        }
        delivered_ += int(images.size());
        if (!images.isEmpty() && sink_.images)
            sink_.images(std::move(images));
        if (sink_.progress)
            sink_.progress(progress_);
    }

    QThreadPool &pool_;
    const std::atomic_bool &cancelled_;
    const ScanJobSink &sink_;
    const size_t maxInFlight_;
    QList<PendingFile> pending_;
    std::deque<QFuture<MeasuredChunk>> inFlight_;
    ScanProgress progress_;
    int delivered_ = 0;
};

void ScanFolder(const QString &folder, const QString &rootPrefix, bool recursive,
                const std::atomic_bool &cancelled, ChunkPipeline &measurer)
{
    measurer.folderSeen();
    const QString folderName = FolderNameText(folder, rootPrefix);
    const QList<FolderEntry> entries = ListFolder(folder);
    for (const FolderEntry &entry : entries) {
        if (cancelled)
            return;
        switch (entry.kind) {
        case EntryKind::Folder:
            if (recursive)
                ScanFolder(JoinPath(folder, entry.name), rootPrefix, recursive, cancelled, measurer);
            break;
        case EntryKind::File:
            measurer.add({folder, folderName, entry.name});
            break;
        case EntryKind::Other:
            break;
        }
    }
}

} // namespace

QString ScanRootPrefix(const QString &folderText)
{
    const qsizetype slash = folderText.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : folderText.left(slash + 1);
}

QString FolderNameText(const QString &folderPath, const QString &rootPrefix)
{
    // Only the leading prefix goes: the prefix of a scan of "/" is "/", and
    // removing it everywhere would glue the sub-folder names together.
    if (!rootPrefix.isEmpty() && folderPath.startsWith(rootPrefix))
        return folderPath.mid(rootPrefix.size());
    return folderPath;
}

int RunScanJob(const ScanJobRequest &request, QThreadPool &measurePool, const std::atomic_bool &cancelled,
               const ScanJobSink &sink)
{
    LowerThisWorkerThread();
    ChunkPipeline measurer(measurePool, cancelled, sink);
    ScanFolder(request.folder, request.rootPrefix, request.recursive, cancelled, measurer);
    measurer.finish();
    return measurer.delivered();
}

} // namespace pixtally
