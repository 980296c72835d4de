#include "editor/LineOnScreen.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
using Sci = QsciScintillaBase;

long Send(QsciScintilla* editor, unsigned msg, unsigned long w = 0, long l = 0)
{
    return editor->SendScintilla(msg, w, l);
}

// The component wraps the lines on screen (from a few above its top line) before it paints
// them; a paint of one pixel has it wrap them without drawing the screen.
void WrapScreenAt(QsciScintilla* editor, long docLine)
{
    Send(editor, Sci::SCI_SETFIRSTVISIBLELINE,
         (unsigned long)Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)docLine));
    editor->viewport()->repaint(0, 0, 1, 1);
}

// The lines on screen, a screen above the line and a screen from it on get their wrapped
// heights; the screen then shows what it showed.
void WrapAround(QsciScintilla* editor, long line)
{
    const long onScreen = Send(editor, Sci::SCI_LINESONSCREEN);
    const long top = Send(editor, Sci::SCI_GETFIRSTVISIBLELINE);
    const long topDoc = Send(editor, Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)top);
    const long topRow = top - Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)topDoc);
    WrapScreenAt(editor, topDoc);
    const long above = std::max(0L, Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)line) - onScreen);
    WrapScreenAt(editor, Send(editor, Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)above));
    WrapScreenAt(editor, line);
    Send(editor, Sci::SCI_SETFIRSTVISIBLELINE,
         (unsigned long)(Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)topDoc) + topRow));
}

// Opens the folded blocks that hide the line, each block's own line brought on screen first.
void Unfold(QsciScintilla* editor, long line)
{
    if (Send(editor, Sci::SCI_GETLINEVISIBLE, (unsigned long)line))
        return;
    long look = line;
    while (look > 0 && (Send(editor, Sci::SCI_GETFOLDLEVEL, (unsigned long)look) & Sci::SC_FOLDLEVELWHITEFLAG))
        --look;
    long parent = Send(editor, Sci::SCI_GETFOLDPARENT, (unsigned long)look);
    if (parent < 0)
        parent = Send(editor, Sci::SCI_GETFOLDPARENT, (unsigned long)line);
    if (parent < 0)
        return;
    if (parent != line)
        ShowLine(editor, parent);
    if (!Send(editor, Sci::SCI_GETFOLDEXPANDED, (unsigned long)parent))
        Send(editor, Sci::SCI_FOLDLINE, (unsigned long)parent, Sci::SC_FOLDACTION_EXPAND);
}
} // namespace

void ShowLine(QsciScintilla* editor, long line)
{
    // A window not on screen paints nothing, so nothing would be wrapped: the component's
    // own way then.
    if (!editor->viewport()->isVisible()) {
        Send(editor, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, (unsigned long)line);
        return;
    }
    Unfold(editor, line);
    WrapAround(editor, line);
    const long onScreen = Send(editor, Sci::SCI_LINESONSCREEN);
    const long top = Send(editor, Sci::SCI_GETFIRSTVISIBLELINE);
    const long row = Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)line);
    // The editor keeps its top line within what the end of the text allows.
    if (top + ShownLineMargin > row)
        Send(editor, Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)std::max(0L, row - ShownLineMargin));
    else if (row > top + onScreen - 1 - ShownLineMargin)
        Send(editor, Sci::SCI_SETFIRSTVISIBLELINE,
             (unsigned long)std::max(0L, row - onScreen + 1 + ShownLineMargin));
}
