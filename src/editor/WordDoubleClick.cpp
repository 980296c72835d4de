#include "editor/WordDoubleClick.h"

#include "editor/core/TextSearch.h"

#include <QEvent>
#include <QMouseEvent>
#include <Qsci/qsciscintilla.h>

#include <string>

using Sci = QsciScintillaBase;

WordDoubleClick::WordDoubleClick(QsciScintilla* editor)
    : EditorFeature(editor), Viewport(editor->viewport())
{
    Viewport->installEventFilter(this);
}

const char* WordDoubleClick::WordCharacters()
{
    // The editor holds UTF-8: past ASCII it tells words by the characters' Unicode classes,
    // which makes every Cyrillic letter of Windows-1251 a word character and its dashes,
    // quotes and "№" not. Only the ASCII ones are its to be told.
    static const std::string chars = [] {
        std::string s;
        for (int c = 1; c < 128; ++c)
            if (IsWin1251WordChar(static_cast<unsigned char>(c)))
                s += char(c);
        return s;
    }();
    return chars.c_str();
}

bool WordDoubleClick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Viewport)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick && !Narrow && IsEnabled()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const long length = Editor->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<void*>(nullptr));
        Kept = QByteArray(int(length) + 1, '\0');
        Editor->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<void*>(Kept.data()));
        Kept.truncate(int(length));
        Editor->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, WordCharacters());
        Narrow = true;
    } else if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)
               && Narrow) {
        // The release ends the word-wise drag; the editor does not look at words for it. (A
        // press with no release before it, should one come, ends the gesture too.)
        Narrow = false;
        Editor->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, Kept.constData());
    }
    return false;
}
