/*
 * Builds job states from a table or a list file and moves them to and from disk as a list file
 * plus its side file. Reading always yields texts, falling back when the side file is missing or
 * not believed.
 */
#include "results/job_state.h"

#include <QFileInfo>

#include <utility>

namespace pixtally {

JobState MakeJobState(ListFile list, const JobFields &fields)
{
    // The unit price in the fields replaces whatever the list carried, so the list and the fields
    // agree.
    list.unitPrice = fields.unitPrice;
    return JobState{std::move(list), fields.customer, fields.note, fields.scanTime};
}

JobState JobOfTable(const ResultTable &table, const ColumnWidths &widths, const JobFields &fields)
{
    return MakeJobState(CopyListFile(table, widths, fields.unitPrice, table.totals()), fields);
}

std::optional<FileError> WriteJob(const QString &listPath, const JobState &job)
{
    if (std::optional<FileError> error = SaveListFile(listPath, job.list))
        return error;
    return WriteJobSideFile(listPath, job.texts());
}

JobReading ReadJob(const QString &listPath)
{
    ListFileReading reading = ReadListFile(listPath);
    if (!reading.list)
        return {std::nullopt, std::move(reading.error)};
    // Problems with the side file never fail the read; only the list file's error is reported.
    JobTexts texts = ReadJobTexts(listPath);
    return {
        JobState{std::move(*reading.list), std::move(texts.customer), std::move(texts.note), texts.scanTime},
        QString()};
}

JobTexts ReadJobTexts(const QString &listPath)
{
    if (std::optional<JobTexts> texts = ReadJobSideFile(listPath))
        return std::move(*texts);
    return JobTexts{CustomerFromListFileName(listPath), QString(), QFileInfo(listPath).lastModified()};
}

} // namespace pixtally
