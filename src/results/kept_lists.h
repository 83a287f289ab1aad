#pragma once

#include "results/job_state.h"
#include "results/result_table.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace pixtally {

class RecoveryFile;

// Every window that closes keeps its list, never over another window's: a
// folder "kept-lists" in the data folder holds one list file (with its side
// file) per closed window, named as 保存清单 would propose it, customer and
// time (see KeptListBaseName), " (2)", " (3)", … added when the name is
// taken. The names are the same whatever the language of the window.
// Kept lists go only when they are older than 30 days and not among the
// newest 30; each keep prunes.

QString KeptListsFolder();

// Where a kept list went; `error` says why it could not be kept. A list
// kept without its side file has a path and an error: it is kept all the
// same, its customer read from its name.
struct KeptListWriting
{
    QString path;
    std::optional<FileError> error;

    bool kept() const { return !path.isEmpty(); }
};

// Keeps a closing window's job under the customer and the close time.
KeptListWriting KeepJob(const JobState &job, const QDateTime &closeTime);

// Keeps a recovery file (an orphan, or a window's own once flushed) by
// moving it and its side file into the kept lists, under its customer and
// the time it was last written; the recovery file is removed once both are
// kept. When the list could not be moved, the recovery file is left as it
// was, still held; when only its side file could not be kept, the list is
// kept and the side file left where it was.
KeptListWriting KeepRecoveryFile(RecoveryFile &recovery);

// Removes kept lists older than 30 days before `now` that are not among the
// newest 30, with their side files.
void PruneKeptLists(const QDateTime &now);

// A list for the chooser 恢复清单.
struct KeptList
{
    QString path;
    QDateTime closeTime; // the file's modification time
    QString customer;    // its side file's, else the one its name carries
    Totals totals;       // the totals lines as the list holds them
};

// The kept lists, and a 上次清单.vlf left by an older version of the
// program, newest first. Only the first lines of each list are read.
std::vector<KeptList> ListKeptLists();

} // namespace pixtally
