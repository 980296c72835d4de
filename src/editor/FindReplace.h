#pragma once
// Find and replace in the editor of the current project's active file: the "Правка"
// commands, the dialogs' operations and the editor search box's search.
#include <QPointer>
#include <QString>

class MainFrame;
class QWidget;
class TLSFindDialogW;
class TLSReplaceDialogW;
class JoinedTextCache;

// What the main window keeps for find and replace: the last match and the two dialogs.
class FindState {
public:
    // The dialogs are made on first use as children of dialogParent (the main window) and
    // report to LSFindDialogW1Find and LSReplaceDialogW1Replace.
    FindState(MainFrame& host, QWidget* dialogParent);
    ~FindState();
    FindState(const FindState&) = delete;
    FindState& operator=(const FindState&) = delete;

    MainFrame& Host;
    // Position of the last match, counted from 1 in the editor's lines joined with CR LF;
    // 0: no last match, the next search starts at the top.
    int FoundPos = 0;
    // The dialogs, made the first time they are asked for: few sessions search at all,
    // and a start that restores a session does not wait for them.
    TLSFindDialogW& LSFindDialogW1();
    TLSReplaceDialogW& LSReplaceDialogW1();
    // The last searched editor's text as the searches see it, kept (as a child of that
    // editor) until the editor's next change.
    QPointer<JoinedTextCache> Joined;

private:
    QWidget* DialogParent;
    QPointer<TLSFindDialogW> FindDialog;
    QPointer<TLSReplaceDialogW> ReplaceDialog;
};

// "Найти" (F3): the search starts from the selection start, then the find dialog shows.
void N20Click(FindState& state);
// "Заменить" (Ctrl+F3): shows the replace dialog.
void N21Click(FindState& state);
// "Найти далее" (Ctrl+L): the next match of the find dialog's text, or the find dialog
// when that text is empty.
void N23Click(FindState& state);

// The find operation with the text and options of source (either dialog). Nothing found:
// a beep and FoundPos 0. Found: the match is selected and the editor has the focus.
void LSFindDialogW1Find(FindState& state, TLSFindDialogW& source);
// The replace operation for the replace dialog's replace and replace-all buttons.
void LSReplaceDialogW1Replace(FindState& state);

// The editor search box: the find dialog takes the box's text (and, for Enter, the
// find-next option), then the find operation runs with the dialog's options.
void SearchBoxFind(FindState& state, const QString& text, bool findNext);
