#pragma once

#include "pricing/customer_store.h"

#include <QComboBox>

namespace pixtally {

// The main window's 客户 box: every customer of CustomInfo.dat by name, in
// file order, then "添加新客户...". The operator may also type any name; the
// text shown is the customer of the quote (printed, exported, saved).
// Typing never picks a customer: the text stays as typed, with no
// completion. Only an item chosen from the open list picks one and prices
// the rows, or Enter on a name typed exactly as a stored customer's. The
// arrow keys open the list rather than step through it, and the mouse wheel
// leaves the box alone, so nothing is priced by accident.
class CustomerBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CustomerBox(CustomerStore store, QWidget *parent = nullptr);

    // Rebuilds the items from the file; no item is selected afterwards and
    // the customer text stays as it was.
    void fill();

    // The customer text as shown, whether picked or typed.
    QString customerText() const { return currentText(); }
    void setCustomerText(const QString &text) { setEditText(text); }

    void showPopup() override;

Q_SIGNALS:
    // A customer was picked: their price as stored, and the customer text
    // as it was before the pick (the owner puts it back when the pricing is
    // undone).
    void customerPicked(const QString &price, const QString &previousText);
    // "添加新客户..." was chosen from the list: the owner opens the customer
    // dialog and fills the box again when it closes. The text is back to
    // what it was before.
    void addCustomerChosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void onChosen(int index);
    void onEnter();

    CustomerStore store_;
    QString textBeforeList_;
};

} // namespace pixtally
