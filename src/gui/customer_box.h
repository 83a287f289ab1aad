#pragma once

#include "pricing/customer_store.h"

#include <QComboBox>

namespace pixtally {

// The main window's 客户 box: every customer of CustomInfo.dat by name, in
// file order, then "添加新客户...". The operator may also type any name; the
// text shown is the customer of the quote (printed, exported, saved).
class CustomerBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CustomerBox(CustomerStore store, QWidget *parent = nullptr);

    // Rebuilds the items from the file; no item is selected afterwards.
    void fill();

    // The customer text as shown, whether picked or typed.
    QString customerText() const { return currentText(); }
    void setCustomerText(const QString &text) { setEditText(text); }

Q_SIGNALS:
    // A customer was picked: their price as stored.
    void priceChosen(const QString &price);
    // "添加新客户..." was picked: the owner opens the customer dialog and
    // fills the box again when it closes.
    void addCustomerChosen();

private:
    void onPicked(const QString &text);

    CustomerStore store_;
};

} // namespace pixtally
