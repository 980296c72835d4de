#include "editor/ChangeNotices.h"

#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;
constexpr int kPerformed = Sci::SC_PERFORMED_USER | Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO;
} // namespace

ChangeNotices* ChangeNotices::Of(QsciScintilla* editor)
{
    if (auto* notices = editor->findChild<ChangeNotices*>(QString(), Qt::FindDirectChildrenOnly))
        return notices;
    return new ChangeNotices(editor);
}

ChangeNotices::ChangeNotices(QsciScintilla* editor) : QObject(editor), Editor(editor)
{
    Editor->SendScintilla(Sci::SCI_SETMODEVENTMASK, (unsigned long)EventMask);
    connect(Editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                Modified(position, type, length);
            });
    // A typed character is reported right after it went in, and the caret's and the
    // screen's notices come after whatever change came before them.
    connect(Editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int) { Flush(); });
    connect(Editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { Flush(); });
    connect(Editor, &QsciScintillaBase::SCN_PAINTED, this, &ChangeNotices::Flush);
}

void ChangeNotices::Modified(int position, int type, int length)
{
    if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
        return;
    // Nothing changes the text between one change and the next one's notice: the change
    // before this one is done.
    Flush();
    // Told before the new change is recorded: a listener that flushes completes nothing
    // that has not happened yet.
    emit Editor->textChanged();
    Pending = true;
    Position = position;
    Type = ((type & Sci::SC_MOD_BEFOREINSERT) ? Sci::SC_MOD_INSERTTEXT : Sci::SC_MOD_DELETETEXT) | (type & kPerformed);
    Length = length;
    LinesBefore = int(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
    if (!Posted) {
        Posted = true;
        QMetaObject::invokeMethod(this, [this] {
            Posted = false;
            Flush();
        }, Qt::QueuedConnection);
    }
}

void ChangeNotices::Flush()
{
    if (!Pending)
        return;
    Pending = false;
    const int linesAdded = int(Editor->SendScintilla(Sci::SCI_GETLINECOUNT)) - LinesBefore;
    emit Changed(Position, Type, Length, linesAdded);
    if (linesAdded != 0)
        emit Editor->linesChanged();
}
