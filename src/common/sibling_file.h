#pragma once

#include "common/file_error.h"

#include <QString>

#include <optional>

namespace pixtally {

// A file written by name (the workbook, whose zip package goes back to
// complete each entry's header; the printer's PDF), put in place of its
// target only once it is complete. It is made empty beside the target under
// a hidden name, so the rename that
// puts it in place never crosses file systems; commit() syncs it to disk
// and renames it over the target. Until then the target keeps its old
// contents, and a sibling that is never committed is removed when the
// object goes. Like QSaveFile, a link is followed and the file it points to
// is replaced.
class SiblingFile
{
public:
    explicit SiblingFile(const QString &target);
    ~SiblingFile();
    SiblingFile(const SiblingFile &) = delete;
    SiblingFile &operator=(const SiblingFile &) = delete;

    // Where the library is to write; empty when no sibling could be made.
    const QString &path() const { return path_; }

    // Why, when no sibling could be made.
    std::optional<FileError> openError() const;

    // Syncs the sibling and renames it over the target, which keeps its
    // permissions. Returns why when anything failed; the target is then untouched and the sibling removed.
    [[nodiscard]] std::optional<FileError> commit();

private:
    std::optional<FileError> fail(const QString &reason);

    QString target_;
    QString resolved_;
    QString path_;
    QString openReason_;
};

} // namespace pixtally
