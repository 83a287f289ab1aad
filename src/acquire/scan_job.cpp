#include "acquire/scan_job.h"

#include "acquire/folder_walk.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <optional>

namespace pixtally {

namespace {

struct PendingFile
{
    QString folderPath;
    QString fileName;
};

// Collects the files of the walk and measures them a batch at a time. The
// first batches are small so the first rows appear at once; later ones are
// larger so the hand-over costs little.
class BatchMeasurer
{
public:
    BatchMeasurer(const ScanJobRequest &request, QThreadPool &pool, const std::atomic_bool &cancelled,
                  const ScanJobSink &sink)
        : request_(request), pool_(pool), cancelled_(cancelled), sink_(sink)
    {
    }

    void add(const QString &folderPath, const QString &fileName)
    {
        pending_.append({folderPath, fileName});
        ++progress_.filesSeen;
        if (pending_.size() >= batchSize_)
            flush();
    }

    void folderSeen() { ++progress_.foldersSeen; }

    void flush()
    {
        if (pending_.isEmpty() || cancelled_)
            return;
        const QString prefix = request_.rootPrefix;
        const auto measure = [&prefix](const PendingFile &file) -> std::optional<ScannedImage> {
            ScannedImage image;
            if (!ReadImageProperties(JoinPath(file.folderPath, file.fileName), image.properties))
                return std::nullopt;
            image.folderName = FolderNameText(file.folderPath, prefix);
            image.fileName = file.fileName;
            image.folderPath = file.folderPath;
            return image;
        };
        const QList<std::optional<ScannedImage>> measured =
            QtConcurrent::blockingMapped(&pool_, pending_, measure);
        progress_.filesMeasured += int(pending_.size());
        pending_.clear();
        batchSize_ = std::min<qsizetype>(batchSize_ * 2, 512);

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

    int delivered() const { return delivered_; }

private:
    const ScanJobRequest &request_;
    QThreadPool &pool_;
    const std::atomic_bool &cancelled_;
    const ScanJobSink &sink_;
    QList<PendingFile> pending_;
    qsizetype batchSize_ = 16;
    ScanProgress progress_;
    int delivered_ = 0;
};

void ScanFolder(const QString &folder, bool recursive, const std::atomic_bool &cancelled,
                BatchMeasurer &measurer)
{
    measurer.folderSeen();
    const QList<FolderEntry> entries = ListFolder(folder);
    for (const FolderEntry &entry : entries) {
        if (cancelled)
            return;
        if (entry.isFolder) {
            if (recursive)
                ScanFolder(JoinPath(folder, entry.name), recursive, cancelled, measurer);
            continue;
        }
        measurer.add(folder, entry.name);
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
    BatchMeasurer measurer(request, measurePool, cancelled, sink);
    ScanFolder(request.folder, request.recursive, cancelled, measurer);
    measurer.flush();
    return measurer.delivered();
}

} // namespace pixtally
