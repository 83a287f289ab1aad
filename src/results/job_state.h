#pragma once

#include "results/job_side_file.h"
#include "results/list_file.h"

#include <QString>

#include <optional>

namespace pixtally {

// One state of a job: what a list file holds, the customer and the note.
// It is what saving a list, the recovery file and the kept lists write: the
// list file as 保存清单 writes it, the texts in its side file.
struct JobState
{
    ListFile list;
    QString customer;
    QString note;

    friend bool operator==(const JobState &, const JobState &) = default;
};

// Writes the list file, then its side file, each replaced atomically. The
// list comes first, as the side file records its size. Returns the message
// naming the path when either could not be written.
[[nodiscard]] std::optional<QString> WriteJob(const QString &listPath, const JobState &job);

// What reading a job gave: the job, or the message naming the path when the
// list file could not be read.
struct JobReading
{
    std::optional<JobState> job;
    QString error;
};

// Reads the list file and the texts (see ReadJobTexts).
JobReading ReadJob(const QString &listPath);

// The customer and note of a list file: its side file's, or, when that is
// missing or not to be believed, the customer its name carries and no note.
JobTexts ReadJobTexts(const QString &listPath);

} // namespace pixtally
