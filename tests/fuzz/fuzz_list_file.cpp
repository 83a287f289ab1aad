// libFuzzer target: arbitrary bytes read as a list file (.vlf). The reader
// cuts lines as it decodes, a line at a time; whatever the bytes, it must
// give what reading the whole text line by line gives, and a list saved
// again must read back the same. Built only by scripts/fuzz.

#include "fuzz_check.h"

#include "common/numbers.h"
#include "common/text_file.h"
#include "results/list_file.h"
#include "results/result_table.h"

#include <QCoreApplication>

using namespace pixtally;

namespace {

// The list as the whole text's lines give it, by position.
void CheckAgainstWholeText(const ListFile &list, const QByteArray &bytes)
{
    const QStringList lines = SplitLines(DecodeGb18030(bytes));
    FUZZ_CHECK(list.unitPrice == lines.value(0), "unit price");
    FUZZ_CHECK(list.totals == (Totals{lines.value(1), lines.value(2), lines.value(3)}), "totals");
    for (int column = 0; column < kResultColumnCount; ++column)
        FUZZ_CHECK(list.widths[column] == ParseLeadingInt(lines.value(4 + column)), "width");
    const qsizetype rowLines = std::max<qsizetype>(0, lines.size() - 19);
    FUZZ_CHECK(qsizetype(list.rows.size()) == (rowLines + kResultColumnCount - 1) / kResultColumnCount,
               "row count");
    for (qsizetype row = 0; row < qsizetype(list.rows.size()); ++row) {
        for (int column = 0; column < kResultColumnCount; ++column)
            FUZZ_CHECK(list.rows[row][column] == lines.value(19 + row * kResultColumnCount + column), "cell");
    }
}

bool SameList(const ListFile &a, const ListFile &b)
{
    return a.unitPrice == b.unitPrice && a.totals == b.totals && a.widths == b.widths && a.rows == b.rows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ListFile list = DecodeListFile(bytes);
    CheckAgainstWholeText(list, bytes);

    const Settings settings;
    ResultTable table(settings);
    table.appendRows(list.rows);
    const ListFile again = DecodeListFile(EncodeListFile(table, list.widths, list.unitPrice, list.totals));
    FUZZ_CHECK(SameList(list, again), "saved again, the list reads back the same");
    return 0;
}
