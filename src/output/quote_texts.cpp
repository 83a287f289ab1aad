/*
 * Gives shared quote wording through QuoteTexts::tr for translation.
 */
#include "output/quote_texts.h"

namespace pixtally {

QString CustomerLine(const QString &customer)
{
    return QuoteTexts::tr("客户名称：%1").arg(customer);
}

QString TotalsLabel()
{
    return QuoteTexts::tr("合计");
}

} // namespace pixtally
