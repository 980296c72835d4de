#include "editor/TrimTrailingBlanks.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
constexpr int kMarker = 23; // invisible marker that follows the line typed on last
}

// Whether the line holds the marker: one look at the line, where finding the marker's
// line by its handle walks the lines from the top of the text.
bool TrimTrailingBlanks::Marked(int line) const
{
    return Editor->SendScintilla(Sci::SCI_MARKERGET, (unsigned long)line) & (1L << kMarker);
}

TrimTrailingBlanks::TrimTrailingBlanks(QsciScintilla* editor) : EditorFeature(editor)
{
    Editor->SendScintilla(Sci::SCI_MARKERDEFINE, kMarker, long(Sci::SC_MARK_EMPTY));
}

void TrimTrailingBlanks::Switched(bool)
{
    Forget();
    Stale = false;
}

void TrimTrailingBlanks::Forget()
{
    if (Handle >= 0)
        Editor->SendScintilla(Sci::SCI_MARKERDELETEHANDLE, (unsigned long)Handle);
    Handle = -1;
}

void TrimTrailingBlanks::Modified(int, int type)
{
    // Undo and redo move the caret without the user typing: trimming then would add a
    // new step and throw the redo steps away. The notice a change sends as it begins
    // carries these flags too (it is the only one an editor with ChangeNotices gets), so
    // the undo is known before anything else hears of it.
    // The marker is dropped outside the notification, where the editor may be changed.
    if (type & (Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO))
        Stale = true;
}

void TrimTrailingBlanks::CharAdded(int character)
{
    Stale = false;
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int line = int(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret));
    if (character == '\n' || character == '\r') {
        // Enter: the line that ends here is left, whatever was typed on it.
        if (line > 0)
            Trim(line - 1);
        Forget();
        return;
    }
    if (Handle >= 0 && Marked(line))
        return;
    Forget();
    Handle = int(Editor->SendScintilla(Sci::SCI_MARKERADD, (unsigned long)line, long(kMarker)));
}

void TrimTrailingBlanks::CaretMoved()
{
    if (Handle < 0 || Trimming)
        return;
    if (Stale) {
        Stale = false;
        Forget();
        return;
    }
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int line = int(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret));
    if (Marked(line))
        return;
    // The caret left the line: once per line left, its line is looked up by the handle.
    const int marked = int(Editor->SendScintilla(Sci::SCI_MARKERLINEFROMHANDLE, (unsigned long)Handle));
    Forget();
    if (marked >= 0)
        Trim(marked);
}

void TrimTrailingBlanks::Trim(int line)
{
    const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    const long end = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, (unsigned long)line);
    long keep = end;
    while (keep > start) {
        const int c = int(Editor->SendScintilla(Sci::SCI_GETCHARAT, (unsigned long)(keep - 1)));
        if (c != ' ' && c != '\t')
            break;
        --keep;
    }
    if (keep == end)
        return;
    Trimming = true;
    Editor->SendScintilla(Sci::SCI_DELETERANGE, (unsigned long)keep, end - keep);
    Trimming = false;
}
