#pragma once

#include <QCoreApplication>
#include <QString>

// Words the copies of a quote share — the text export, the workbook and the
// printed page — in the window's language.

namespace pixtally {

class QuoteTexts
{
    Q_DECLARE_TR_FUNCTIONS(QuoteTexts)
};

// "客户名称：" and the customer.
QString CustomerLine(const QString &customer);

// The first cell of the workbook's totals row.
QString TotalsLabel();

} // namespace pixtally
