#include "export_fixture.h"

#include <vector>

namespace pixtally::test {

ExportTable::ExportTable(const QList<ResultRow> &rows) : table(settings)
{
    table.appendRows(std::vector<ResultRow>(rows.cbegin(), rows.cend()));
}

QList<ResultRow> TwoScannedRows()
{
    return ScannedRows(QStringLiteral("0815.png"));
}

} // namespace pixtally::test
