#include "editor/CaretLine.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
const QColor kBackground(255, 255, 0); // yellow
const QColor kText(0, 0, 128);         // navy
}

CaretLine::CaretLine(QsciScintilla* editor) : EditorFeature(editor)
{
    Editor->setCaretLineVisible(true);
    Editor->setCaretLineBackgroundColor(kBackground);
    Editor->SendScintilla(Sci::SCI_SETCARETLINEVISIBLEALWAYS, (unsigned long)1);
    Editor->SendScintilla(Sci::SCI_INDICSETSTYLE, Indicator, long(Sci::INDIC_TEXTFORE));
    Editor->SendScintilla(Sci::SCI_INDICSETFORE, Indicator, kText);
    Refresh();
}

void CaretLine::Switched(bool on)
{
    Editor->setCaretLineVisible(on);
    Line = -1; // the indicator is filled again, or cleared, whatever line it was on
    if (on) {
        Refresh();
        return;
    }
    Editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, Indicator);
    Editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, Editor->SendScintilla(Sci::SCI_GETLENGTH));
}

void CaretLine::Refresh()
{
    const long caret = Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int line = int(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret));
    const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (line == Line && start == Start && end - start == Length)
        return;
    Editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, Indicator);
    const long docLength = Editor->SendScintilla(Sci::SCI_GETLENGTH);
    // The old range may have moved with edits: clearing the whole document is still cheap,
    // because an indicator is stored as runs, not per character.
    Editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, docLength);
    if (end > start)
        Editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, (unsigned long)start, end - start);
    Line = line;
    Start = start;
    Length = end - start;
}
