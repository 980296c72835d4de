#include "editor/WrapPacing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
// A turn that styles ahead also paints the screen (some 3 ms): with this it stays well
// below the component's own slice (10 ms by its estimate).
constexpr qint64 kStyleAheadNs = 4000000;
constexpr long kLinesAtOnce = 512;
} // namespace

WrapPacing::WrapPacing(QsciScintilla* editor)
    : QObject(editor), Editor(editor)
{
    // Only until the editor's idle timer is found, at its first turn.
    QCoreApplication::instance()->installEventFilter(this);
    Editor->viewport()->installEventFilter(this);
}

bool WrapPacing::Wrapping(QsciScintilla* editor)
{
    const auto* pacing = editor ? editor->findChild<WrapPacing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return pacing && pacing->IdleTimer && pacing->IdleTimer->isActive()
        && editor->SendScintilla(Sci::SCI_GETWRAPMODE) != Sci::SC_WRAP_NONE;
}

QTimer* WrapPacing::IdleTimerOf(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::Timer)
        return nullptr;
    auto* timer = qobject_cast<QTimer*>(watched);
    // The component's object behind the editor owns it; the editor's direct pointer is that
    // object's address.
    if (!timer || !timer->parent() || !timer->parent()->inherits("QsciScintillaQt"))
        return nullptr;
    const auto direct = quintptr(Editor->SendScintilla(Sci::SCI_GETDIRECTPOINTER));
    return quintptr(timer->parent()) == direct ? timer : nullptr;
}

bool WrapPacing::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: while the editor is destroyed its viewport still sends events here.
    if (event->type() == QEvent::Paint && watched == Editor->viewport()) {
        Painted = true;
        return false;
    }
    if (!IdleTimer) {
        QTimer* timer = IdleTimerOf(watched, event);
        if (!timer)
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        IdleTimer = timer;
        timer->installEventFilter(this);
    } else if (watched != IdleTimer || event->type() != QEvent::Timer) {
        return false;
    }
    if (Editor->SendScintilla(Sci::SCI_GETWRAPMODE) == Sci::SC_WRAP_NONE)
        return false;
    const bool painted = Painted;
    Painted = false;
    if (SliceNext) {
        // A turn that painted (the styling ahead changed what the screen shows, or a key was
        // typed) leaves the slice to the next one; once only, so that a paint every turn
        // does not hold the wrap back.
        if (painted && !Deferred) {
            Deferred = true;
            return true;
        }
        SliceNext = Deferred = false;
        return false; // the component's turn
    }
    // The timer keeps running: the component's slice comes at its next turn.
    SliceNext = true;
    StyleAhead();
    return true;
}

void WrapPacing::StyleAhead()
{
    // As the component asks its lexer for styles: from the start of the first line not
    // styled. What is styled here its slices find styled.
    auto* lexer = qobject_cast<QsciLexerCustom*>(Editor->lexer());
    if (!lexer)
        return;
    const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
    const long lines = Editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.nsecsElapsed() < kStyleAheadNs) {
        const long styled = Editor->SendScintilla(Sci::SCI_GETENDSTYLED);
        if (styled >= length)
            return;
        const long line = Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)styled);
        const long from = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
        const long to = line + kLinesAtOnce < lines
            ? Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)(line + kLinesAtOnce))
            : length;
        lexer->styleText(int(from), int(to));
        if (Editor->SendScintilla(Sci::SCI_GETENDSTYLED) <= styled)
            return; // nothing more was styled: leave it to the component
    }
}
