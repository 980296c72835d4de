#pragma once
// What the project commands and the editors may use of the main window, the frame.
#include <QList>
#include <QString>

class Registry;
class Dialogs;
class CompletionPopup;
class EditorWindowHandlers;
class FindState;
class QMdiArea;
class QMdiSubWindow;
struct WordLists;

class MainFrame {
public:
    virtual ~MainFrame() = default;
    virtual Registry& Reg() = 0;
    virtual WordLists& Words() = 0;
    virtual Dialogs& Ask() = 0;
    virtual CompletionPopup& Completion() = 0;
    virtual QMdiArea* Workspace() = 0;
    // The workspace's windows front to back: the most recently activated first.
    virtual QList<QMdiSubWindow*> WorkspaceWindows() = 0;
    virtual void UpdateCommands() = 0;
    // Enables the "Правка" menu (a workspace window is open).
    virtual void EnableEditMenu() = 0;
    virtual void ShowStatus(const QString& message) = 0;
    // The last match and the find and replace dialogs, shared by every editor.
    virtual FindState& Find() = 0;
    // The completion lists and keywords as they stood after the word list files were
    // loaded; the Enter-key refresh starts again from them.
    virtual const WordLists& BaseWords() = 0;
    // What the editor windows' own events start (editor/EditorEvents gives the real ones).
    virtual EditorWindowHandlers& EditorHandlers() = 0;
};
