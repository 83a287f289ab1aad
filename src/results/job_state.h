#pragma once

#include "results/job_fields.h"
#include "results/job_side_file.h"
#include "results/list_file.h"

#include <QString>

#include <optional>

namespace pixtally {

// One state of a job: what a list file holds (its unit price among it), the
// customer, the note and the scan time. It is what saving a list, the
// recovery file and the kept lists write: the list file as 保存清单 writes
// it, the rest in its side file.
struct JobState
{
    ListFile list;
    QString customer;
    QString note;
    QDateTime scanTime;

    JobFields fields() const { return JobFields{list.unitPrice, customer, note, scanTime}; }
    JobTexts texts() const { return JobTexts{customer, note, scanTime}; }

    friend bool operator==(const JobState &, const JobState &) = default;
};

// A job of `list` (rows, totals and widths) with the window's fields; the
// unit price of `fields` is the list's.
JobState MakeJobState(ListFile list, const JobFields &fields);

// The job a table shows with these column widths and fields: its rows (the
// texts shared, not copied) and its totals.
JobState JobOfTable(const ResultTable &table, const ColumnWidths &widths, const JobFields &fields);

// Writes the list file, then its side file, each replaced atomically. The
// list comes first, as the side file records its size. Returns why when
// either could not be written.
[[nodiscard]] std::optional<FileError> WriteJob(const QString &listPath, const JobState &job);

// What reading a job gave: the job, or the message naming the path when the
// list file could not be read.
struct JobReading
{
    std::optional<JobState> job;
    QString error;
};

// Reads the list file and the texts (see ReadJobTexts): what 导入清单 and
// 恢复上次清单 open.
JobReading ReadJob(const QString &listPath);

// The customer, note and scan time of a list file: its side file's, or,
// when that is missing or not to be believed, the customer its name carries,
// no note, and the list's modification time for the scan time.
JobTexts ReadJobTexts(const QString &listPath);

} // namespace pixtally
