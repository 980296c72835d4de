/*
 * Builds and shows a context menu for a flagged word, from which the word is replaced or added to
 * the project's dictionary. A context menu event reaches the filter, which turns it into a text
 * position and asks MakeSpellMenu for a menu; when it gets none, the event goes on to the editor.
 * Words are Windows-1251 for the dictionary and UTF-8 in the editor, so reading and replacing
 * convert between the two.
 */
#include "editor/SpellMenu.h"

#include "editor/SpellService.h"
#include "editor/SpellUnderline.h"
#include "host/ErrorReport.h"
#include "text/CodePage.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <Qsci/qsciscintilla.h>

namespace {
using Sci = QsciScintillaBase;

std::string WordBytes(QsciScintilla* editor, long start, long end)
{
    // The pointer leads into Scintilla's own text and is good only until that text changes, so the
    // bytes are converted at once.
    const char* utf8 = reinterpret_cast<const char*>(
        editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    return Utf8ToWin1251(std::string_view(utf8, size_t(end - start)));
}

void ReplaceWord(QsciScintilla* editor, long start, long end, const std::string& word)
{
    const std::string utf8 = Win1251ToUtf8(word);
    editor->SendScintilla(Sci::SCI_SETTARGETRANGE, (unsigned long)start, end);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, utf8.size(), utf8.c_str());
    // The caret goes behind the new word, counted in UTF-8 bytes: six Cyrillic letters move it 12
    // bytes from start.
    editor->SendScintilla(Sci::SCI_GOTOPOS, (unsigned long)(start + long(utf8.size())));
}
} // namespace

void AttachSpelling(QsciScintilla* editor, MainFrame& host, const int& projectNumber)
{
    // Neither pointer is kept: the underliner is the editor's child and the menu object the
    // underliner's, so Qt deletes both with the editor.
    new SpellMenu(*new SpellUnderline(editor, host, projectNumber));
}

QMenu* MakeSpellMenu(SpellUnderline& spelling, long position, QWidget* parent)
{
    long start = 0, end = 0;
    if (!spelling.FlaggedWordAt(position, start, end))
        return nullptr;
    QsciScintilla* editor = spelling.Editor();
    const std::string word = WordBytes(editor, start, end);
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("SpellMenu"));
    // Turns null if the editor is destroyed before an item is picked.
    QPointer<QsciScintilla> target(editor);
    const std::vector<std::string> suggestions = SpellService::Instance().Suggest(word);
    for (const std::string& s : suggestions) {
        QAction* item = menu->addAction(Win1251ToQString(s));
        QObject::connect(item, &QAction::triggered, menu, [target, start, end, word, s] {
            // The length is tested before the bytes are read, so the range stays inside a text
            // that has become shorter.
            Guarded([&] {
                // The text may have changed while the menu was open: only the same word is replaced.
                if (target && end <= target->SendScintilla(Sci::SCI_GETLENGTH) && WordBytes(target, start, end) == word)
                    ReplaceWord(target, start, end, s);
            });
        });
    }
    if (suggestions.empty())
        menu->addAction(QStringLiteral("Вариантов нет"))->setEnabled(false);
    menu->addSeparator();
    const std::string projectFile = spelling.ProjectFile();
    QAction* add = menu->addAction(QStringLiteral("Добавить в словарь проекта"));
    add->setObjectName(QStringLiteral("AddToProjectDictionary"));
    // AddToProject throws on an empty project file, so the item is greyed out then.
    add->setEnabled(!projectFile.empty());
    QObject::connect(add, &QAction::triggered, menu, [projectFile, word] {
        Guarded([&] { SpellService::Instance().AddToProject(projectFile, word); });
    });
    menu->addSeparator();
    // Adding an action to a second menu does not pass on its ownership, so the standard menu has
    // to live as long as this one shows its items.
    if (QMenu* standard = editor->createStandardContextMenu()) {
        for (QAction* action : standard->actions())
            menu->addAction(action);
        // Owned, not parented: a menu given a parent widget becomes a child shown inside it.
        QObject::connect(menu, &QObject::destroyed, standard, &QObject::deleteLater);
    }
    return menu;
}

SpellMenu::SpellMenu(SpellUnderline& spelling) : QObject(&spelling), Spelling(spelling)
{
    // The mouse's menu comes to the viewport, the keyboard's to the editor itself.
    Spelling.Editor()->viewport()->installEventFilter(this);
    Spelling.Editor()->installEventFilter(this);
}

bool SpellMenu::eventFilter(QObject* watched, QEvent* event)
{
    QsciScintilla* editor = Spelling.Editor();
    if (event->type() != QEvent::ContextMenu || (watched != editor->viewport() && watched != editor))
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QContextMenuEvent*>(event);
    if (Shown && Shown->isVisible()) { // the same request handed on to the editor
        e->accept();
        return true;
    }
    // The event's point is relative to the widget that got it, while Scintilla counts from the
    // viewport.
    const QPoint at = watched == editor ? editor->viewport()->mapFrom(editor, e->pos()) : e->pos();
    // A mouse click away from the text gives -1 and so no spelling menu; a request from the
    // keyboard is about the word at the caret.
    const long position = e->reason() == QContextMenuEvent::Mouse
        ? editor->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, (unsigned long)at.x(), long(at.y()))
        : editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    QMenu* menu = position >= 0 ? MakeSpellMenu(Spelling, position, editor) : nullptr;
    if (!menu)
        return false;
    // popup returns at once, so the menu deletes itself on closing, and Shown then becomes null by
    // itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    Shown = menu;
    // Taken: not handed on to the editor, which would show its own menu over this one.
    e->accept();
    return true;
}
