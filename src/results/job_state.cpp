#include "results/job_state.h"

#include <utility>

namespace pixtally {

std::optional<QString> WriteJob(const QString &listPath, const JobState &job)
{
    if (std::optional<QString> error = SaveListFile(listPath, job.list))
        return error;
    return WriteJobSideFile(listPath, JobTexts{job.customer, job.note});
}

JobReading ReadJob(const QString &listPath)
{
    ListFileReading reading = ReadListFile(listPath);
    if (!reading.list)
        return {std::nullopt, std::move(reading.error)};
    JobTexts texts = ReadJobTexts(listPath);
    return {JobState{std::move(*reading.list), std::move(texts.customer), std::move(texts.note)}, QString()};
}

JobTexts ReadJobTexts(const QString &listPath)
{
    if (std::optional<JobTexts> texts = ReadJobSideFile(listPath))
        return std::move(*texts);
    return JobTexts{CustomerFromListFileName(listPath), QString()};
}

} // namespace pixtally
