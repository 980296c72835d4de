/*
 * Passes a numbered message to the editor and returns its answer.
 */
#include "support/EditorMessages.h"

#include <Qsci/qsciscintilla.h>

long Send(QsciScintilla* editor, unsigned msg, unsigned long w, long l)
{
    return editor->SendScintilla(msg, w, l);
}
