/*
 * Swallows plain F1 and Ctrl+F1 in an event filter on the editor: accepting the shortcut query
 * makes Qt deliver the key as a press, which is then consumed.
 */
#include "editor/HelpKeys.h"

#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

HelpKeys::HelpKeys(QsciScintilla* editor) : EditorFeature(editor)
{
    Editor->installEventFilter(this);
}

bool HelpKeys::IsContextHelp(const QKeyEvent* e)
{
    // The comparison is exact once the keypad flag is masked out: Ctrl+Shift+F1 does not match.
    return e->key() == Qt::Key_F1 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool HelpKeys::IsHelp(const QKeyEvent* e)
{
    return e->key() == Qt::Key_F1 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool HelpKeys::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && IsEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsHelp(key) || IsContextHelp(key)) {
            key->accept(); // taken by the editor: no shortcut of the window fires
            // False for ShortcutOverride, which needs only the accept.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QObject::eventFilter(watched, event);
}
