/*
 * Types text into a widget one character at a time: ASCII characters as key clicks, every other
 * character as its own input method commit.
 */
#include "type_text.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace pixtally::test {

void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

} // namespace pixtally::test
