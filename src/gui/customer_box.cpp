#include "gui/customer_box.h"

#include "gui/controls/typed_text_combo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace pixtally {

CustomerBox::CustomerBox(CustomerStore store, QWidget *parent) : QComboBox(parent), store_(std::move(store))
{
    KeepTypedText(*this);
    // With the box's own reactions to finished editing gone, `activated`
    // comes only from the list.
    connect(this, &QComboBox::activated, this, &CustomerBox::onChosen);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &CustomerBox::onEnter);
}

void CustomerBox::fill()
{
    const QString text = currentText();
    clear();
    addItems(CustomerBoxItems(store_.load()));
    setCurrentIndex(-1);
    setEditText(text);
}

void CustomerBox::showPopup()
{
    // Choosing an item puts its text into the box before `activated` says
    // which one it was.
    textBeforeList_ = currentText();
    QComboBox::showPopup();
}

void CustomerBox::onChosen(int index)
{
    const QString text = itemText(index);
    if (text == AddCustomerItem()) {
        setCurrentIndex(-1);
        setEditText(textBeforeList_);
        Q_EMIT addCustomerChosen();
        return;
    }
    // The file is read afresh at every pick; the first customer of that
    // exact name counts.
    if (const std::optional<QString> price = store_.findPrice(text))
        Q_EMIT customerPicked(*price, textBeforeList_);
}

void CustomerBox::onEnter()
{
    // A name typed exactly as stored is as good as picked, but only Enter
    // says so, never leaving the box; the last item is only ever chosen.
    const QString text = currentText();
    if (text == AddCustomerItem())
        return;
    if (const std::optional<QString> price = store_.findPrice(text))
        Q_EMIT customerPicked(*price, text);
}

void CustomerBox::keyPressEvent(QKeyEvent *event)
{
    const bool steps = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (steps && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        showPopup();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CustomerBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

} // namespace pixtally
