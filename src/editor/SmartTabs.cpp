/*
 * Filters the editor's key presses and takes over an unmodified Tab or Backspace while the caret
 * stands in a line's leading blanks. The handler gets the caret's line and column, asks for a word
 * start in the nearest non-blank line above, and only then edits the text through Scintilla
 * messages. Where a step finds nothing to work with, the event is let through and the editor
 * handles the key itself. Nothing is remembered between keys: positions are read from Scintilla
 * each time.
 */
#include "editor/SmartTabs.h"

#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

SmartTabs::SmartTabs(QsciScintilla* editor) : EditorFeature(editor)
{
    Editor->installEventFilter(this);
}

bool SmartTabs::CaretInLeadingBlanks(int& line, int& column) const
{
    // Several carets or a selection are left to the editor, since the steps below work out one
    // caret only.
    if (Editor->SendScintilla(Sci::SCI_GETSELECTIONS) != 1 || Editor->hasSelectedText())
        return false;
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    line = int(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret));
    const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    for (long p = start; p < caret; ++p)
        if (!IsBlank(char(Editor->SendScintilla(Sci::SCI_GETCHARAT, (unsigned long)p))))
            return false;
    // Virtual space counts towards the column: with the line's real end at column 4 and the caret
    // 3 past it, column is 7.
    column = int(Editor->SendScintilla(Sci::SCI_GETCOLUMN, (unsigned long)caret))
        + int(Editor->SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL));
    return true;
}

// Compares display columns, so tabs and spaces need not match between the lines. With words above
// at columns 4, 10 and 16 and the caret at 10, forward gives 16 and backward gives 4.
int SmartTabs::WordStartAbove(int line, int column, bool forward) const
{
    for (int above = line - 1; above >= 0; --above) {
        const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)above);
        const long end = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, (unsigned long)above);
        int found = -1;
        bool any = false;
        // The line's start counts as following a blank, so a word at column 0 is found too.
        bool blankBefore = true;
        for (long p = start; p < end;) {
            const char c = char(Editor->SendScintilla(Sci::SCI_GETCHARAT, (unsigned long)p));
            const bool blank = IsBlank(c);
            if (!blank && blankBefore) {
                any = true;
                const int col = int(Editor->SendScintilla(Sci::SCI_GETCOLUMN, (unsigned long)p));
                if (forward && col > column) {
                    found = col;
                    break;
                }
                // No break here: columns grow along the line, so the last match kept is the
                // nearest one on the left.
                if (!forward && col < column)
                    found = col;
            }
            blankBefore = blank;
            // Steps by whole characters, so a multi-byte one is not entered in its middle.
            p = Editor->SendScintilla(Sci::SCI_POSITIONAFTER, (unsigned long)p);
        }
        if (any)
            return found; // the nearest non-blank line decides
    }
    return -1;
}

bool SmartTabs::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Editor || event->type() != QEvent::KeyPress || !IsEnabled())
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backspace))
        return false;
    int line = 0, column = 0;
    if (!CaretInLeadingBlanks(line, column))
        return false;
    const bool forward = key->key() == Qt::Key_Tab;
    const int target = WordStartAbove(line, column, forward);
    if (target < 0)
        return false;
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int realColumn = int(Editor->SendScintilla(Sci::SCI_GETCOLUMN, (unsigned long)caret));
    if (forward) {
        // Past the line's end the gap is filled too: the spaces run from the real end.
        Editor->SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, 0L);
        Editor->SendScintilla(Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, 0L);
        // The target lies right of column, which is at least realColumn, so the count is positive:
        // real end 4, caret at 7 and target 10 give six spaces.
        const QByteArray spaces(target - realColumn, ' ');
        Editor->SendScintilla(Sci::SCI_REPLACESEL, 0UL, spaces.constData());
    } else {
        // A caret past the line's end backs up as usual; no text lies there.
        if (realColumn != column)
            return false;
        // CaretInLeadingBlanks found only blanks before the caret, so the range deleted holds no
        // other text.
        const long from = Editor->SendScintilla(Sci::SCI_FINDCOLUMN, (unsigned long)line, long(target));
        Editor->SendScintilla(Sci::SCI_DELETERANGE, (unsigned long)from, caret - from);
    }
    return true;
}
