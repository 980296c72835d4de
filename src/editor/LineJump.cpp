#include "editor/LineJump.h"

#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/LineOnScreen.h"
#include "editor/ScriptHighlighter.h"

#include <Qsci/qsciscintilla.h>
#include <QMdiSubWindow>

#include <algorithm>
#include <stdexcept>

namespace {

// The caret's column in characters, virtual space past the line end included.
int CaretColumn(QsciScintilla* editor)
{
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    const long main = editor->SendScintilla(QsciScintilla::SCI_GETMAINSELECTION);
    return index + int(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, main));
}

// Caret on line at column, or at the line end (plus virtual space when the editor allows
// the caret past the end); the view scrolls by the editor's caret policy.
void MoveCaret(QsciScintilla* editor, int line, int column)
{
    RevealLine(editor, line); // unfolds, does not scroll
    // The caret's move scrolls the view there and styles what it shows.
    const ScriptHighlighter::ForTheScreen screen(editor);
    long pos = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long end = editor->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
    int reached = 0;
    while (reached < column && pos < end) {
        pos = editor->SendScintilla(QsciScintilla::SCI_POSITIONAFTER, pos);
        ++reached;
    }
    editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, pos);
    const long options = editor->SendScintilla(QsciScintilla::SCI_GETVIRTUALSPACEOPTIONS);
    if (reached < column && (options & QsciScintilla::SCVS_USERACCESSIBLE)) {
        editor->SendScintilla(QsciScintilla::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, long(column - reached));
        editor->SendScintilla(QsciScintilla::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, long(column - reached));
    }
}

} // namespace

void ShowLineAtTop(QsciScintilla* editor, int line)
{
    if (!editor)
        return;
    // The line was found in the stored text; an editor holding fewer lines stops at its last.
    const int count = editor->lines();
    const int column = CaretColumn(editor);
    MoveCaret(editor, std::max(count - 2, 0), column);
    MoveCaret(editor, std::clamp(line, 0, std::max(count - 1, 0)), column);
}

bool GoToLine(MainFrame& host)
{
    auto* window = qobject_cast<TForm2*>(host.WorkspaceWindows().value(0));
    if (!window)
        return false;
    QsciScintilla* editor = window->SynEdit1;
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    const int last = std::max(0, editor->lines() - 1);
    QString value = QString::number(line);
    if (!host.Ask().InputBox(QStringLiteral("Перейти к строке"),
                             QStringLiteral("Номер строки (от 0 до %1):").arg(last), value))
        return false;
    bool number = false;
    const int wanted = value.trimmed().toInt(&number);
    if (!number || wanted < 0 || wanted > last)
        throw std::runtime_error(QStringLiteral("Нет строки \"%1\": введите номер от 0 до %2.")
                                     .arg(value.trimmed())
                                     .arg(last)
                                     .toStdString());
    ShowLineAtTop(editor, wanted);
    editor->setCursorPosition(wanted, 0);
    editor->setFocus();
    return true;
}
