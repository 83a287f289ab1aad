#pragma once

#include <QString>

class QWidget;

namespace pixtally::test {

// Types `text` into `widget` as the operator does: ASCII from the keyboard,
// anything else as an input method commits it (QTest's key clicks carry
// Latin-1 only).
void TypeText(QWidget *widget, const QString &text);

} // namespace pixtally::test
