/*
 * Makes the box editable, then removes completion, list insertion and the combo's own handlers of
 * the line edit's finishing signals.
 */
#include "gui/controls/typed_text_combo.h"

#include <QComboBox>
#include <QLineEdit>

namespace pixtally {

void KeepTypedText(QComboBox &box)
{
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.setCompleter(nullptr);
    QObject::disconnect(box.lineEdit(), &QLineEdit::editingFinished, &box, nullptr);
    QObject::disconnect(box.lineEdit(), &QLineEdit::returnPressed, &box, nullptr);
}

} // namespace pixtally
