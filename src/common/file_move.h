#pragma once

#include "common/file_error.h"

#include <QString>

#include <optional>

namespace pixtally {

// Moves a file to `to`, replacing what is there: one rename, so `to` holds
// the old file or the moved one and never anything between. Across file
// systems, where no rename reaches, the file is copied (written beside `to`
// and renamed over it once complete, with the original's modification time)
// and the original removed only then. Returns why when the file could not be
// moved; the original is then where it was.
[[nodiscard]] std::optional<FileError> MoveFileReplacing(const QString &from, const QString &to);

} // namespace pixtally
