/*
 * Vets text where it enters the editor, before the base class handles it: a handler extracts the
 * text, looks for the first character Windows-1251 lacks, and either passes the event on or
 * swallows it. Nothing is filtered out, so one such character refuses the entire entry. Refusals
 * are reported through OnRefused, except in the drag-move and button-release handlers, which stay
 * silent.
 */
#include "editor/Win1251Guard.h"

#include "text/CodePage.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

Win1251Editor::Win1251Editor(QWidget* parent) : UnfoldAllEditor(parent) {}

QString Win1251Editor::RefusalMessage(char32_t character)
{
    return QString::fromStdString(UnencodableMessage(character));
}

bool Win1251Editor::Admit(const QString& text)
{
    const char32_t bad = FirstUnencodable(text);
    // Zero means that no character was refused.
    if (bad == 0)
        return true;
    if (OnRefused)
        OnRefused(bad);
    return false;
}

bool Win1251Editor::AdmitMime(const QMimeData* mime)
{
    if (!mime)
        return true;
    bool rectangular = false;
    // The bytes the editor itself would insert, so that every format it accepts is checked.
    const QByteArray bytes = fromMimeData(mime, rectangular);
    return Admit(QString::fromUtf8(bytes));
}

void Win1251Editor::paste()
{
    if (AdmitMime(QApplication::clipboard()->mimeData(QClipboard::Clipboard)))
        QsciScintilla::paste();
}

void Win1251Editor::keyPressEvent(QKeyEvent* e)
{
    // Paste keys go through paste() so that every paste is checked in one place.
    if (e->matches(QKeySequence::Paste)
        || (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)) {
        paste();
        e->accept();
        return;
    }
    // Keys that produce no text, such as the arrows, go on to the editor unchecked.
    if (!e->text().isEmpty() && !Admit(e->text())) {
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

void Win1251Editor::inputMethodEvent(QInputMethodEvent* e)
{
    // Pre-edit text is checked along with the commit, so a composition is refused while it is
    // still being typed.
    if (Admit(e->commitString() + e->preeditString())) {
        QsciScintilla::inputMethodEvent(e);
        return;
    }
    // Neither the commit nor the pre-edit text enters; the pre-edit shown so far is cleared.
    QInputMethodEvent cleared;
    QsciScintilla::inputMethodEvent(&cleared);
    e->accept();
}

void Win1251Editor::dragEnterEvent(QDragEnterEvent* e)
{
    if (!AdmitMime(e->mimeData())) {
        e->ignore();
        return;
    }
    QsciScintilla::dragEnterEvent(e);
}

void Win1251Editor::dragMoveEvent(QDragMoveEvent* e)
{
    // Moves arrive repeatedly during one drag: testing here without Admit keeps OnRefused from
    // being called for each of them.
    bool rectangular = false;
    if (FirstUnencodable(QString::fromUtf8(fromMimeData(e->mimeData(), rectangular))) != 0) {
        e->ignore();
        return;
    }
    QsciScintilla::dragMoveEvent(e);
}

void Win1251Editor::dropEvent(QDropEvent* e)
{
    if (!AdmitMime(e->mimeData())) {
        e->ignore();
        return;
    }
    QsciScintilla::dropEvent(e);
}

bool Win1251Editor::RefusesSelectionPaste(QMouseEvent* e)
{
    // The middle button pastes the X11 selection.
    return e->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()
        && FirstUnencodable(QApplication::clipboard()->text(QClipboard::Selection)) != 0;
}

void Win1251Editor::mousePressEvent(QMouseEvent* e)
{
    if (RefusesSelectionPaste(e)) {
        // The outcome is already known; Admit is called for its report through OnRefused.
        Admit(QApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QsciScintilla::mousePressEvent(e);
}

void Win1251Editor::mouseReleaseEvent(QMouseEvent* e)
{
    // The release of a refused click is swallowed as well, silently, since the press has made the
    // report.
    if (RefusesSelectionPaste(e)) {
        e->accept();
        return;
    }
    QsciScintilla::mouseReleaseEvent(e);
}
