#pragma once

#include <QString>

#include <optional>

class QSaveFile;

namespace pixtally {

// Puts a QSaveFile's new contents in place of the old file. The last buffered
// bytes are flushed first and the result checked: Qt 6.4's commit() flushes
// them itself but does not notice when that fails (a full disk), and would
// rename a file cut short over the old one. Returns the system's reason when
// anything failed; the old file is then untouched and the temporary file
// gone.
std::optional<QString> CommitSaveFile(QSaveFile &file);

// Gives up a QSaveFile's new contents: the old file stays as it was and the
// temporary file is removed at once, not when the object goes.
void DiscardSaveFile(QSaveFile &file);

} // namespace pixtally
