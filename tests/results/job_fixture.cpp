/*
 * Builds a JobState for the results tests. It sets a 50.00 price, default column widths and fixed
 * totals, and fills `rows` rows copied in turn from the first two scanned rows of a sample image,
 * each renumbered and renamed.
 */
#include "job_fixture.h"

#include "support/result_rows.h"

namespace pixtally::test {

JobState SampleJob(const QString &customer, const QString &note, int rows)
{
    const QList<ResultRow> scanned = ScannedRows(QStringLiteral("😀 合影.png"));
    JobState job;
    job.list.unitPrice = QStringLiteral("50.00");
    job.list.widths = DefaultColumnWidths();
    job.list.totals = Totals{QString::number(rows * 2), QStringLiteral("0.1703"), QStringLiteral("8.51")};
    job.list.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        // Needs ScannedRows to give at least two rows. Row i = 7 becomes number 8, named
        // IMG_000007.JPG.
        ResultRow row = scanned[i % 2];
        row[ColumnNumber] = QString::number(i + 1);
        row[ColumnFileName] = QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0'));
        job.list.rows.push_back(std::move(row));
    }
    job.customer = customer;
    job.note = note;
    return job;
}

} // namespace pixtally::test
