#include "results/kept_lists.h"

#include "common/data_folder.h"
#include "common/file_move.h"
#include "results/job_side_file.h"
#include "results/kept_list_name.h"
#include "results/list_file.h"
#include "results/recovery_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace pixtally {

namespace {

class ListFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ListFileTexts)
};

constexpr int kNewestKept = 30;
constexpr int kDaysKept = 30;

// The list files of the folder, newest first.
QFileInfoList ListFilesNewestFirst(const QString &folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("*.vlf")}, QDir::Files | QDir::Hidden, QDir::Time);
}

void RemoveList(const QString &path)
{
    QFile::remove(JobSideFilePath(path));
    QFile::remove(path);
}

// A reserved name that is still empty was never written: give it back.
void ReleaseIfEmpty(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        QFile::remove(path);
}

std::optional<FileError> ReserveFor(const QString &customer, const QDateTime &time, QString &path)
{
    const QString folder = KeptListsFolder();
    if (!QDir().mkpath(folder))
        return FileError{folder, ListFileTexts::tr("无法建立文件夹")};
    const QString base = KeptListBaseName(customer, time);
    std::optional<QString> reserved = ReserveKeptListPath(folder, base);
    if (!reserved)
        return FileError{QDir(folder).filePath(base), ListFileTexts::tr("无法建立清单文件")};
    path = *reserved;
    return std::nullopt;
}

} // namespace

QString KeptListsFolder()
{
    return DataFolder() + QStringLiteral("/kept-lists");
}

KeptListWriting KeepJob(const JobState &job, const QDateTime &closeTime)
{
    QString path;
    if (std::optional<FileError> error = ReserveFor(job.customer, closeTime, path))
        return {QString(), error};
    if (std::optional<FileError> error = SaveListFile(path, job.list)) {
        ReleaseIfEmpty(path);
        return {QString(), error};
    }
    // The list is kept; without its side file its customer is read from its
    // name. One more try before the note and the scan time go.
    std::optional<FileError> error = WriteJobSideFile(path, job.texts());
    if (error)
        error = WriteJobSideFile(path, job.texts());
    PruneKeptLists(QDateTime::currentDateTime());
    return {path, error};
}

KeptListWriting KeepRecoveryFile(RecoveryFile &recovery)
{
    const QString from = recovery.path();
    const QString fromSide = JobSideFilePath(from);
    const JobTexts texts = ReadJobTexts(from);
    QString path;
    if (std::optional<FileError> error = ReserveFor(texts.customer, recovery.lastWritten(), path))
        return {QString(), error};
    // The side file goes first, so that the list never arrives without it;
    // should the list then not move, the side file goes back beside it.
    const bool hasSide = QFileInfo::exists(fromSide);
    bool sideMoved = hasSide && !MoveFileReplacing(fromSide, JobSideFilePath(path));
    if (std::optional<FileError> error = MoveFileReplacing(from, path)) {
        if (sideMoved)
            (void)MoveFileReplacing(JobSideFilePath(path), fromSide);
        ReleaseIfEmpty(path);
        return {QString(), error};
    }
    // The list is kept. A side file that would not move is written afresh
    // from what was read of it; only once it is kept does the original go.
    std::optional<FileError> error;
    if (hasSide && !sideMoved) {
        error = WriteJobSideFile(path, texts);
        sideMoved = !error;
    }
    if (!hasSide || sideMoved)
        recovery.remove();
    PruneKeptLists(QDateTime::currentDateTime());
    return {path, error};
}

void PruneKeptLists(const QDateTime &now)
{
    const QDateTime limit = now.addDays(-kDaysKept);
    const QFileInfoList files = ListFilesNewestFirst(KeptListsFolder());
    for (qsizetype i = kNewestKept; i < files.size(); ++i) {
        if (files[i].lastModified() < limit)
            RemoveList(files[i].filePath());
    }
}

std::vector<KeptList> ListKeptLists()
{
    QFileInfoList files = ListFilesNewestFirst(KeptListsFolder());
    const QFileInfo last(LastListPath());
    if (last.isFile())
        files.append(last);
    std::vector<KeptList> lists;
    lists.reserve(size_t(files.size()));
    for (const QFileInfo &file : std::as_const(files)) {
        // An empty file is a name reserved by a window that is writing its
        // list just now (or died doing so): no list yet.
        if (file.size() == 0)
            continue;
        const std::optional<ListFileHeader> header = ReadListFileHeader(file.filePath());
        if (!header)
            continue;
        lists.push_back(
            {file.filePath(), file.lastModified(), ReadJobTexts(file.filePath()).customer, header->totals});
    }
    std::stable_sort(lists.begin(), lists.end(),
                     [](const KeptList &a, const KeptList &b) { return a.closeTime > b.closeTime; });
    return lists;
}

} // namespace pixtally
