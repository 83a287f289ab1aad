/*
 * Ends a QSaveFile one of two ways: CommitSaveFile flushes and commits it and hands back the
 * system's error text, or DiscardSaveFile cancels it.
 */
#include "common/save_file_commit.h"

#include <QSaveFile>

namespace pixtally {

std::optional<QString> CommitSaveFile(QSaveFile &file)
{
    if (!file.flush()) {
        // Taken before DiscardSaveFile, so the flush's own reason is what is returned.
        const QString reason = file.errorString();
        DiscardSaveFile(file);
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void DiscardSaveFile(QSaveFile &file)
{
    file.cancelWriting();
    (void)file.commit(); // cancelled: removes the temporary file
}

} // namespace pixtally
