#pragma once

#include "pricing/customer.h"
#include "pricing/customer_store.h"

#include <QList>
#include <QString>

namespace pixtally {

// One row of the customer dialog's list: the number shown in "序号" and the
// customer.
struct CustomerListRow
{
    int number = 0;
    Customer customer;

    friend bool operator==(const CustomerListRow &, const CustomerListRow &) = default;
};

// The customers while the dialog is open: the only copy being edited; the
// file changes when the dialog closes (or on export and import). Numbers are
// given when the list is filled and to each added row (row count + 1); a
// deletion does not renew them, so a later addition may repeat a number
// still shown, until the dialog is opened again.
class CustomerList
{
public:
    CustomerList() = default;
    // Rows numbered 1, 2, … in the given order.
    explicit CustomerList(const QList<Customer> &customers);

    const QList<CustomerListRow> &rows() const { return rows_; }
    QList<Customer> customers() const;

    // 添加: refuses an empty name, an empty price and a name some row has
    // exactly (case-sensitive); otherwise appends the customer with the
    // price normalised to two decimals and returns None.
    CustomerMessage add(const QString &name, const QString &price);

    // 修改 of the selected row (-1 or outside the list: none): the name as
    // typed and the normalised price, unchecked, so an empty name or a name
    // another row has is stored too.
    CustomerMessage modify(int selected, const QString &name, const QString &price);

    // 删除 of the selected row; false when nothing was selected.
    bool remove(int selected);

private:
    QList<CustomerListRow> rows_;
};

} // namespace pixtally
