#include "editor/WrapAtEdge.h"

#include "editor/WrapPacing.h"

#include <QEvent>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
using Sci = QsciScintillaBase;
const QColor kSilver(192, 192, 192);
}

WrapAtEdge::WrapAtEdge(QsciScintilla* editor, int column)
    : EditorFeature(editor), Column(column)
{
    Apply();
    Editor->viewport()->installEventFilter(this);
}

void WrapAtEdge::Apply()
{
    Editor->setEdgeMode(QsciScintilla::EdgeLine);
    Editor->setEdgeColumn(Column);
    Editor->setEdgeColor(kSilver);
    Editor->setWrapVisualFlags(QsciScintilla::WrapFlagNone, QsciScintilla::WrapFlagNone);
    // Wrapped, no line reaches past the edge: a horizontal scroll bar shown until the
    // first paint starts the wrapping would be taken away again right after it.
    Editor->SendScintilla(Sci::SCI_SETHSCROLLBAR, 0UL);
    if (Painted)
        StartWrapping();
    else
        KeepPageLayouts();
    Refresh();
}

void WrapAtEdge::KeepPageLayouts()
{
    // Wrapping makes the editor keep a layout for every line of the document, and each
    // styling pass then walks all of them: styling a long text line by line grows with
    // the square of its lines. Layouts of the lines on screen are all it needs.
    Editor->SendScintilla(Sci::SCI_SETLAYOUTCACHE, (unsigned long)Sci::SC_CACHE_PAGE);
}

void WrapAtEdge::StartWrapping()
{
    // The paint that follows wraps the lines it shows first; the rest of the text is
    // wrapped from the event loop, a slice every other turn (WrapPacing). Setting the mode also sets the
    // layout cache: it is set after it.
    if (!Editor->findChild<WrapPacing*>(QString(), Qt::FindDirectChildrenOnly))
        new WrapPacing(Editor);
    Editor->setWrapMode(QsciScintilla::WrapWord);
    KeepPageLayouts();
}

void WrapAtEdge::Switched(bool on)
{
    RightMargin = -1;
    if (on) {
        Apply();
        return;
    }
    Editor->setEdgeMode(QsciScintilla::EdgeNone);
    Editor->setWrapMode(QsciScintilla::WrapNone);
    Editor->SendScintilla(Sci::SCI_SETHSCROLLBAR, 1UL);
    Editor->SendScintilla(Sci::SCI_SETMARGINRIGHT, 0UL, 0L);
}

bool WrapAtEdge::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the editor is destroyed its viewport still sends events here.
    if (event->type() == QEvent::Resize && watched == Editor->viewport() && IsEnabled())
        Refresh();
    if (event->type() == QEvent::Paint && !Painted && watched == Editor->viewport()) {
        Painted = true;
        if (IsEnabled())
            StartWrapping();
    }
    return QObject::eventFilter(watched, event);
}

void WrapAtEdge::Refresh()
{
    long textStart = Editor->SendScintilla(Sci::SCI_GETMARGINLEFT);
    const int margins = int(Editor->SendScintilla(Sci::SCI_GETMARGINS));
    for (int m = 0; m < margins; ++m)
        textStart += Editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, (unsigned long)m);
    const QByteArray columns(Column, 'x');
    const long columnsWidth = Editor->SendScintilla(Sci::SCI_TEXTWIDTH, (unsigned long)Sci::STYLE_DEFAULT,
                                                    columns.constData());
    // A line of exactly Column characters needs one pixel more than its width to stay whole.
    const long right = std::max(0L, long(Editor->viewport()->width()) - textStart - columnsWidth - 1);
    if (right == RightMargin)
        return;
    RightMargin = right;
    Editor->SendScintilla(Sci::SCI_SETMARGINRIGHT, 0UL, right);
}
