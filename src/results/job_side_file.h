#pragma once

#include "common/file_error.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A list file holds the rows and the totals, one value a line, exactly as
// 保存清单 has always written it, so 导入清单 opens any list. The customer, the
// note and the scan time of the job travel beside it in a side file of the
// same name with "info" appended ("job.vlf" → "job.vlfinfo"): an INI file
// (GB18030, CR LF) of one section,
//
//   [Job]
//   listSize=<bytes of the list file when this was written>
//   customer=<text>
//   note=<text>
//   scanTime=<ISO 8601 in UTC, "2026-12-14T19:52:31.250Z"; empty: nothing scanned>
//
// Side files written before the scan time was kept have no scanTime key:
// their list's modification time stands for it.
//
// Texts may hold anything, line breaks included: a backslash is written
// "\\", a CR "\r", an LF "\n", and a character GB18030 cannot carry (a
// lone surrogate) "\u{XXXX}" with its code in hexadecimal, so every text
// reads back exactly as it was. The list size ties the side file to its
// list: a list replaced by a program that knows nothing of side files no
// longer matches, and its stale customer is not believed.

namespace pixtally {

struct JobTexts
{
    QString customer;
    QString note;
    QDateTime scanTime; // invalid: nothing scanned

    friend bool operator==(const JobTexts &, const JobTexts &) = default;
};

// The side file of a list file.
QString JobSideFilePath(const QString &listPath);

// Writes the side file of the list at `listPath`, replacing it atomically,
// with the list's size as it is on disk now (the list is written first).
// Returns why when it could not be written.
[[nodiscard]] std::optional<FileError> WriteJobSideFile(const QString &listPath, const JobTexts &texts);

// The texts of the list's side file; nothing when the side file is missing,
// cannot be read, is damaged (no [Job] section, no list size, a broken
// escape) or belongs to another list (its size differs).
std::optional<JobTexts> ReadJobSideFile(const QString &listPath);

} // namespace pixtally
