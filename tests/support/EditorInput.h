#pragma once
// What the editor tests do to a real editor: type into it the way a keyboard does, one
// character per key press and release (QTest's own typing knows only Latin-1), and send
// it a message with plain numbers.
#include <QString>

class QWidget;
class QsciScintilla;

void TypeText(QWidget* target, const QString& text);

long Send(QsciScintilla* editor, unsigned msg, unsigned long w = 0, long l = 0);
