#include "gui/customer_box.h"

namespace pixtally {

CustomerBox::CustomerBox(CustomerStore store, QWidget *parent) : QComboBox(parent), store_(std::move(store))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::textActivated, this, &CustomerBox::onPicked);
}

void CustomerBox::fill()
{
    clear();
    addItems(CustomerBoxItems(store_.load()));
    setCurrentIndex(-1);
    clearEditText();
}

void CustomerBox::onPicked(const QString &text)
{
    if (text == AddCustomerItem()) {
        Q_EMIT addCustomerChosen();
        return;
    }
    // The file is read afresh at every pick; the first customer of that
    // exact name counts.
    if (const std::optional<QString> price = store_.findPrice(text))
        Q_EMIT priceChosen(*price);
}

} // namespace pixtally
