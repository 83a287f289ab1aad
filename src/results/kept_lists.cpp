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

std::optional<QString> ReserveFor(const QString &customer, const QDateTime &time, QString &path)
{
    const QString folder = KeptListsFolder();
    if (!QDir().mkpath(folder))
        return ListFileTexts::tr("无法建立文件夹：%1").arg(folder);
    const QString base = KeptListBaseName(customer, time);
    std::optional<QString> reserved = ReserveKeptListPath(folder, base);
    if (!reserved)
        return ListFileTexts::tr("无法在 %1 中建立清单文件：%2").arg(folder, base);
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
    if (std::optional<QString> error = ReserveFor(job.customer, closeTime, path))
        return {QString(), error};
    std::optional<QString> error = WriteJob(path, job);
    ReleaseIfEmpty(path);
    PruneKeptLists(QDateTime::currentDateTime());
    return {QFileInfo::exists(path) ? path : QString(), error};
}

KeptListWriting KeepRecoveryFile(RecoveryFile &recovery)
{
    const QString from = recovery.path();
    const JobTexts texts = ReadJobTexts(from);
    QString path;
    if (std::optional<QString> error = ReserveFor(texts.customer, recovery.lastWritten(), path))
        return {QString(), error};
    // The list first: once it is in place the job is kept, with or without
    // its side file (the customer is then read from the name).
    if (std::optional<QString> error = MoveFileReplacing(from, path)) {
        ReleaseIfEmpty(path);
        return {QString(), error};
    }
    std::optional<QString> error;
    if (QFileInfo::exists(JobSideFilePath(from)))
        error = MoveFileReplacing(JobSideFilePath(from), JobSideFilePath(path));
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
