#pragma once

#include "results/job_state.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace pixtally {

// The list on screen is kept in a recovery file, so a crash, a kill or a
// power failure loses nothing. Each window owns one, held by a lock file
// beside it for as long as the window lives; the next start finds the files
// whose owner is gone and offers them back.
//
// Recovery files live in "recovery/<host>/" in the data folder. On a data
// folder shared by several computers nobody can tell whether another
// computer's window is still alive, so a window only ever looks at its own
// host's folder. A recovery file is three files of one name:
//
//   window-<yyyyMMdd-HHmmss>-<pid>-<n>-<random>.vlf       the list
//   window-<yyyyMMdd-HHmmss>-<pid>-<n>-<random>.vlfinfo   its side file
//   window-<yyyyMMdd-HHmmss>-<pid>-<n>-<random>.lock      the owner's lock

// This host's folder of recovery files.
QString RecoveryFolder();

// A host name as a folder name: ASCII letters, digits, "-", "_" and "."
// kept, anything else "_", no leading "."; a name that had to change gains
// a short hash of the original, so two hosts never share a folder by it.
QString HostFolderName(const QString &hostName);

class RecoveryFile
{
public:
    // Holds nothing until claimed.
    RecoveryFile();
    // Lets go of the lock and leaves the files: a window that goes without
    // removing its recovery file leaves it for the next start to find.
    ~RecoveryFile();
    RecoveryFile(RecoveryFile &&) noexcept;
    RecoveryFile &operator=(RecoveryFile &&) noexcept;

    // Claims a recovery file of its own for a window: makes the folder,
    // takes a lock under a name nobody holds (two windows, even started in
    // the same second, never share one) and keeps it. Nothing is written
    // yet. Returns why when the folder could not be made or no lock taken.
    [[nodiscard]] std::optional<FileError> claim();

    // The recovery files of this host whose owner is gone: their lock is
    // stale (its process died) or missing. Each one comes back locked by the
    // caller, so two windows starting at once never both offer the same
    // one; newest first. Those without rows are removed on the way, as are
    // the leftovers of windows that never wrote one.
    static std::vector<RecoveryFile> takeOrphans();

    bool isHeld() const { return lock_ != nullptr; }
    // The list file; its side file is JobSideFilePath(path()).
    const QString &path() const { return path_; }
    // When it was last written.
    QDateTime lastWritten() const;

    // Writes the job (list and side file, each atomically). Safe to call
    // from a worker thread while nobody changes this object.
    [[nodiscard]] std::optional<FileError> write(const JobState &job) const;
    // Rows of the list as written; nothing when it cannot be read.
    std::optional<qsizetype> rowCount() const;
    JobReading read() const;

    // Removes the list, its side file and anything a killed save left of
    // them, then the lock. Holds nothing afterwards. A RecoveryWriter of
    // this file must be flushed or gone first, or it writes the file again.
    void remove();

private:
    RecoveryFile(QString path, std::unique_ptr<QLockFile> lock);

    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace pixtally
