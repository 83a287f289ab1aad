// libFuzzer target: arbitrary bytes read as the customer file
// (CustomInfo.dat or a .bak backup). The customers must be the file's lines
// in pairs, and a list saved again must read back the same. Built only by
// scripts/fuzz.

#include "fuzz_check.h"

#include "common/text_file.h"
#include "pricing/customer_store.h"

#include <QCoreApplication>

using namespace pixtally;

namespace {

// The file's lines: each LF ends one, and every CR right before that LF is
// no part of it; a last line without LF is a line too.
QStringList CustomerFileLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast(); // the text ended with LF, or was empty
    const qsizetype ended = text.endsWith(QLatin1Char('\n')) ? lines.size() : lines.size() - 1;
    for (qsizetype i = 0; i < ended; ++i) {
        while (lines[i].endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    return lines;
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
    const QList<Customer> customers = DecodeCustomers(bytes);

    const QString text = DecodeGb18030(bytes);
    const QStringList lines = CustomerFileLines(text);
    FUZZ_CHECK(customers.size() == (lines.size() + 1) / 2, "one customer for every two lines");
    for (qsizetype i = 0; i < customers.size(); ++i) {
        FUZZ_CHECK(customers[i].name == lines[2 * i], "name");
        FUZZ_CHECK(customers[i].price == lines.value(2 * i + 1), "price");
    }

    // Saved again, every line gets its CR LF; so a last line that had none
    // loses the CRs at its end.
    QList<Customer> expected = customers;
    if (!lines.isEmpty() && !text.endsWith(QLatin1Char('\n'))) {
        QString &last = lines.size() % 2 ? expected.last().name : expected.last().price;
        while (last.endsWith(QLatin1Char('\r')))
            last.chop(1);
    }
    FUZZ_CHECK(DecodeCustomers(EncodeCustomers(customers)) == expected,
               "saved again, the list reads back the same");
    (void)CustomerBoxItems(customers);
    return 0;
}
