/*
 * Feeds key events and numbered Scintilla messages directly to a widget, without going through the
 * event queue.
 */
#include "support/EditorInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

void TypeText(QWidget* target, const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // ASCII letters carry the key code of their capital, so 'a' gives 0x41 as Qt::Key_A; other
        // characters have key 0 and act through their text.
        const int key = c < 0x80 ? int(QChar(char16_t(c)).toUpper().unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
        QApplication::sendEvent(target, &release);
    }
}

long Send(QsciScintilla* editor, unsigned msg, unsigned long w, long l)
{
    return editor->SendScintilla(msg, w, l);
}
