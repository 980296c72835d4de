#include "editor/LineOnScreen.h"

#include "editor/ScriptHighlighter.h"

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

// Whether the shown lines from first on, a screen's rows of them, have the heights their
// wrapping gives (a text wrapped whole has them everywhere).
bool Wrapped(QsciScintilla* editor, long first, long rows)
{
    const long count = Send(editor, Sci::SCI_GETLINECOUNT);
    for (long line = first; line < count && rows > 0; ++line) {
        const long height = Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(line + 1))
            - Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)line);
        if (height == 0 && !Send(editor, Sci::SCI_GETLINEVISIBLE, (unsigned long)line))
            continue;
        if (height != Send(editor, Sci::SCI_WRAPCOUNT, (unsigned long)line))
            return false;
        rows -= height;
    }
    return true;
}

// The lines on screen, a screen above the line and a screen from it on get their wrapped
// heights; the screen then shows what it showed.
void WrapAround(QsciScintilla* editor, long line)
{
    const long onScreen = Send(editor, Sci::SCI_LINESONSCREEN);
    const long top = Send(editor, Sci::SCI_GETFIRSTVISIBLELINE);
    const long topDoc = Send(editor, Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)top);
    const long topRow = top - Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)topDoc);
    const long aboveDoc = Send(editor, Sci::SCI_DOCLINEFROMVISIBLE,
        (unsigned long)std::max(0L, Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)line) - onScreen));
    if (Wrapped(editor, topDoc, onScreen + 1) && Wrapped(editor, aboveDoc, 2 * onScreen + 2))
        return; // nothing to wrap here: the text around the line is wrapped already
    WrapScreenAt(editor, topDoc);
    WrapScreenAt(editor, aboveDoc);
    WrapScreenAt(editor, line);
    Send(editor, Sci::SCI_SETFIRSTVISIBLELINE,
         (unsigned long)(Send(editor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)topDoc) + topRow));
}

// Opens the folded blocks that hide the line, outermost first; each block's own line is
// brought on screen first when the line itself is to be.
void Unfold(QsciScintilla* editor, long line, bool bringOnScreen)
{
    if (Send(editor, Sci::SCI_GETLINEVISIBLE, (unsigned long)line))
        return;
    ScriptHighlighter::SettleFoldLevels(editor);
    long look = line;
    while (look > 0 && (Send(editor, Sci::SCI_GETFOLDLEVEL, (unsigned long)look) & Sci::SC_FOLDLEVELWHITEFLAG))
        --look;
    long parent = Send(editor, Sci::SCI_GETFOLDPARENT, (unsigned long)look);
    if (parent < 0)
        parent = Send(editor, Sci::SCI_GETFOLDPARENT, (unsigned long)line);
    if (parent < 0)
        return;
    if (parent != line) {
        if (bringOnScreen)
            ShowLine(editor, parent);
        else
            Unfold(editor, parent, false);
    }
    if (!Send(editor, Sci::SCI_GETFOLDEXPANDED, (unsigned long)parent))
        Send(editor, Sci::SCI_FOLDLINE, (unsigned long)parent, Sci::SC_FOLDACTION_EXPAND);
}

// A window not on screen paints nothing, so nothing would be wrapped: the component's own
// way is taken there.
bool Painted(QsciScintilla* editor)
{
    return editor->viewport()->isVisible();
}
} // namespace

void RevealLine(QsciScintilla* editor, long line)
{
    if (!Painted(editor)) {
        if (!Send(editor, Sci::SCI_GETLINEVISIBLE, (unsigned long)line))
            ScriptHighlighter::SettleFoldLevels(editor); // the component unfolds by the levels
        Send(editor, Sci::SCI_ENSUREVISIBLE, (unsigned long)line);
        return;
    }
    Unfold(editor, line, false);
    const ScriptHighlighter::ForTheScreen screen(editor);
    WrapAround(editor, line);
}

void ShowLine(QsciScintilla* editor, long line)
{
    if (!Painted(editor)) {
        if (!Send(editor, Sci::SCI_GETLINEVISIBLE, (unsigned long)line))
            ScriptHighlighter::SettleFoldLevels(editor); // the component unfolds by the levels
        Send(editor, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, (unsigned long)line);
        return;
    }
    Unfold(editor, line, true);
    const ScriptHighlighter::ForTheScreen screen(editor);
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
