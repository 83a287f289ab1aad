#pragma once

class QComboBox;

namespace pixtally {

// Makes an editable combo box keep what is typed into it exactly as typed:
// no completion, nothing inserted into the list, and no item chosen because
// it matches the text when editing finishes (Enter, leaving the box), which
// Qt otherwise does and reports as if the operator had chosen that item.
// Afterwards the box's `activated` comes only from its list (and, unless the
// box stops them, its arrow keys and the mouse wheel).
void KeepTypedText(QComboBox &box);

} // namespace pixtally
