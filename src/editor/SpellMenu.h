#pragma once
// The editor's context menu on an underlined word: the dictionary's suggestions (picking
// one replaces the word, one undo step), "Добавить в словарь проекта", then the editor's
// own items. Elsewhere the editor's own menu shows as before.
#include <QMenu>
#include <QObject>
#include <QPointer>

class MainFrame;
class QMenu;
class QsciScintilla;
class QWidget;
class SpellUnderline;

// The spelling check and its menu for an editor window's editor (projectNumber: the
// window's Tag); both live as long as the editor.
void AttachSpelling(QsciScintilla* editor, MainFrame& host, const int& projectNumber);

// The menu for the word at position (the editor's UTF-8 bytes), or null when no
// underlined word is there. The caller owns it.
QMenu* MakeSpellMenu(SpellUnderline& spelling, long position, QWidget* parent);

class SpellMenu : public QObject {
    Q_OBJECT
public:
    explicit SpellMenu(SpellUnderline& spelling);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SpellUnderline& Spelling;
    QPointer<QMenu> Shown; // the menu open now, if any
};
