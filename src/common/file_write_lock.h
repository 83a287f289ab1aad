#pragma once

#include "common/file_error.h"

#include <QLockFile>
#include <QString>

#include <optional>

namespace pixtally {

// Writers of one data file take turns: two windows may run at once, on one
// machine or on workstations sharing the data folder, and each replaces the
// whole file after reading it. The lock is a file beside the data file
// ("Config.dat.lock"), so it works across a network share too. A lock that a
// live writer holds is waited for a short while (writes take milliseconds);
// one left behind by a writer that died is taken over.
class FileWriteLock
{
public:
    // Takes the lock for `path`, waiting up to a few seconds; it is given
    // back when the object goes. The folder of `path` must exist.
    explicit FileWriteLock(const QString &path);

    // nullopt while the lock is held; otherwise why `path` cannot be
    // written now.
    const std::optional<FileError> &error() const { return error_; }

    // The lock file of `path`.
    static QString lockPath(const QString &path);

private:
    QLockFile lock_;
    std::optional<FileError> error_;
};

} // namespace pixtally
