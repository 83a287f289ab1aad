/*
 * Keeps the dialog's customers as numbered rows: the constructor numbers them in order, add checks
 * and appends, modify overwrites a row in place, remove drops one, and customers() hands back the
 * plain list for storing. Numbers come from the row count at the moment a row is appended and are
 * never renumbered.
 */
#include "pricing/customer_list.h"

#include <algorithm>

namespace pixtally {

CustomerList::CustomerList(const QList<Customer> &customers)
{
    rows_.reserve(customers.size());
    for (const Customer &customer : customers)
        rows_.append(CustomerListRow{static_cast<int>(rows_.size()) + 1, customer});
}

QList<Customer> CustomerList::customers() const
{
    QList<Customer> customers;
    customers.reserve(rows_.size());
    for (const CustomerListRow &row : rows_)
        customers.append(row.customer);
    return customers;
}

CustomerMessage CustomerList::add(const QString &name, const QString &price)
{
    if (name.isEmpty())
        return CustomerMessage::NameEmpty;
    if (price.isEmpty())
        return CustomerMessage::PriceEmpty;
    const bool taken = std::any_of(rows_.cbegin(), rows_.cend(),
                                   [&](const CustomerListRow &row) { return row.customer.name == name; });
    if (taken)
        return CustomerMessage::NameTaken;
    // After row 2 of 3 is removed, two rows remain, so a new row gets 3, the same number the
    // surviving third row still shows.
    rows_.append(CustomerListRow{static_cast<int>(rows_.size()) + 1, Customer{name, NormalisePrice(price)}});
    return CustomerMessage::None;
}

CustomerMessage CustomerList::modify(int selected, const QString &name, const QString &price)
{
    if (selected < 0 || selected >= rows_.size())
        return CustomerMessage::NothingSelected;
    // The row keeps its number; only the customer changes.
    rows_[selected].customer = Customer{name, NormalisePrice(price)};
    return CustomerMessage::None;
}

bool CustomerList::remove(int selected)
{
    if (selected < 0 || selected >= rows_.size())
        return false;
    rows_.removeAt(selected);
    return true;
}

} // namespace pixtally
