#pragma once

#include "output/quote.h"

#include <QString>

namespace pixtally::test {

// The quote of `rows` camera photos printed large (a few hundred
// centimetres a side at 72 to 300 pixels per inch), as a scan of an order
// folder with long folder and file names makes them, priced at `unitPrice`
// a square metre, with a customer, a note and two footer lines. The list
// has the columns of `widths`, its headings in the language of the moment.
Quote LargePhotoQuote(int rows, const ColumnWidths &widths,
                      const QString &unitPrice = QStringLiteral("50.00"));

} // namespace pixtally::test
