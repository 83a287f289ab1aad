#pragma once

#include <QString>

namespace pixtally {

// One customer of the shop and the unit price (元/㎡) it is usually charged.
// Both are texts: a price read from the customer file is shown and applied
// exactly as stored.
struct Customer
{
    QString name;
    QString price;

    friend bool operator==(const Customer &, const Customer &) = default;
};

} // namespace pixtally
