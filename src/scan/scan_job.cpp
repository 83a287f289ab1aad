#include "scan/scan_job.h"

#include "common/diagnostics.h"
#include "common/file_names.h"
#include "common/folder_walk.h"
#include "common/worker_priority.h"
#include "measure/document_readers.h"
#include "measure/image_names.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>

namespace pixtally {

namespace {

struct PendingFile
{
    QString folderPath; // shared by every file of a folder
    QString folderName; // likewise
    QString fileName;
    QByteArray nativePath; // the bytes that reach the file, whatever its name's encoding
};

struct MeasuredChunk
{
    int filesMeasured = 0;
    QList<ScannedImage> images;
    QList<UnmeasuredFile> unmeasuredFiles;
};

MeasuredChunk MeasureChunk(const QList<PendingFile> &files)
{
    LowerThisWorkerThread();
    MeasuredChunk measured;
    measured.filesMeasured = int(files.size());
    measured.images.reserve(files.size());
    for (const PendingFile &file : files) {
        FileMeasurement result =
            MeasureFile(file.nativePath, file.folderName, file.fileName, file.folderPath);
        if (result.measured)
            measured.images.append(std::move(*result.measured));
        else if (result.unmeasured)
            measured.unmeasuredFiles.append(std::move(*result.unmeasured));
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

    const ScanJobOutcome &outcome() const { return outcome_; }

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
        MeasuredChunk measured = front.takeResult();
        if (cancelled_)
            return;
        progress_.filesMeasured += measured.filesMeasured;
        outcome_.imagesDelivered += int(measured.images.size());
        outcome_.unmeasuredFiles += measured.unmeasuredFiles;
        if (!measured.images.isEmpty() && sink_.images)
            sink_.images(std::move(measured.images));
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
    ScanJobOutcome outcome_;
};

// A folder of the walk under its three names: the path its rows carry, the
// text its folder name is cut from (the folder as typed, followed down), and
// the bytes that reach it on disk. The walk goes on by the bytes it reads, so
// a name that no text can bring back is still measured.
struct WalkedFolder
{
    QString path;
    QString typed;
    QByteArray native;

    WalkedFolder sub(const FolderEntry &entry) const
    {
        return {JoinPath(path, entry.name), JoinPath(typed, entry.name), JoinPath(native, entry.nativeName)};
    }
};

void ScanFolder(const WalkedFolder &folder, const QString &rootPrefix, bool recursive,
                const std::atomic_bool &cancelled, ChunkPipeline &measurer)
{
    measurer.folderSeen();
    const QString folderName = FolderNameText(folder.typed, rootPrefix);
    const QList<FolderEntry> entries = ListFolder(folder.native);
    for (const FolderEntry &entry : entries) {
        if (cancelled)
            return;
        switch (entry.kind) {
        case EntryKind::Folder:
            if (recursive)
                ScanFolder(folder.sub(entry), rootPrefix, recursive, cancelled, measurer);
            break;
        case EntryKind::File:
            measurer.add({folder.path, folderName, entry.name, JoinPath(folder.native, entry.nativeName)});
            break;
        case EntryKind::Other:
            break;
        }
    }
}

// The path the rows of a scan of `folderText` carry: a relative folder made
// absolute against the working folder, so a list saved or kept from it opens
// its files from anywhere. "." and ".." are folded into the path by its text;
// symbolic links in it are kept, not resolved. Each component reads as the
// names on disk do, the working folder's too.
QString RowFolderPath(const QString &folderText)
{
    if (!QDir::isRelativePath(folderText))
        return folderText;
    return ReadableFileName(QDir(folderText).absolutePath());
}

} // namespace

FileMeasurement MeasureFile(const QByteArray &nativePath, const QString &folderName, const QString &fileName,
                            const QString &folderPath)
{
    FileMeasurement result;
    ScannedImage file{folderName, fileName, folderPath, {}, {}};
    if (IsDocumentFileName(fileName)) {
        DocumentPages document = MeasureDocument(DecodeFileName(nativePath));
        if (document.failure != DocumentFailure::None) {
            result.unmeasured = UnmeasuredFile{JoinPath(folderPath, fileName), document.failure};
            return result;
        }
        file.pages = std::move(document.pages);
        result.measured = std::move(file);
    } else if (ReadImageProperties(nativePath, file.properties)) {
        result.measured = std::move(file);
    } else if (HasImageExtension(fileName)) {
        result.unmeasured = UnmeasuredFile{JoinPath(folderPath, fileName), DocumentFailure::None};
    }
    return result;
}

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

ScanJobOutcome RunScanJob(const ScanJobRequest &request, QThreadPool &measurePool,
                          const std::atomic_bool &cancelled, const ScanJobSink &sink)
{
    LowerThisWorkerThread();
    qCDebug(lcScan) << "scan started:" << request.folder << (request.recursive ? "with" : "without")
                    << "sub-folders";
    ChunkPipeline measurer(measurePool, cancelled, sink);
    const WalkedFolder top{RowFolderPath(request.folder), request.folder, EncodeFileName(request.folder)};
    ScanFolder(top, request.rootPrefix, request.recursive, cancelled, measurer);
    measurer.finish();
    ScanJobOutcome outcome = measurer.outcome();
    qCDebug(lcScan) << "scan" << (cancelled ? "stopped:" : "finished:") << request.folder
                    << outcome.imagesDelivered << "images measured," << outcome.unmeasuredFiles.size()
                    << "files not measured";
    return outcome;
}

} // namespace pixtally
