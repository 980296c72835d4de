#pragma once
// The main window: menu, toolbar, project tree, workspace, status bar; start-up and
// shut-down; the lasting state of the program.
#include "app/StateFileFormat.h"
#include "app/StateFile.h"
#include "host/MainFrame.h"
#include "editor/FindReplace.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "commands/TreeCommands.h"
#include "editor/EditorEvents.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QtDialogs;
class RoomTools;
class TForm3;
class UnsavedMarks;
class RecoveryJournal;
class DiskWatch;
class Launcher;
class WindowListMenu;
class EditorCloseAnswers;

// Where last.xml lives: beside the executable when that folder is writable, otherwise
// in the user's configuration folder. Read from where it is written.
QString DefaultStatePath();

// The first of folders that holds a readable file of that name; empty when none does.
QString FindWordListFile(const QString& name, const QStringList& folders);

class FindInFilesPanel;

class TForm1 : public QMainWindow, public SessionWindow {
    Q_OBJECT
public:
    // dialogs: null for the real message boxes. statePath: empty for DefaultStatePath().
    explicit TForm1(Dialogs* dialogs = nullptr, const QString& statePath = QString(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // MainFrame
    Registry& Reg() override { return ProjectRegistry; }
    WordLists& Words() override { return Lists; }
    Dialogs& Ask() override { return *AskUser; }
    CompletionPopup& Completion() override;
    QMdiArea* Workspace() override { return MDIClient; }
    QList<QMdiSubWindow*> WorkspaceWindows() override;
    void UpdateCommands() override;
    void EnableEditMenu() override;
    void ShowStatus(const QString& message) override;
    FindState& Find() override { return FindAndReplace; }
    const WordLists& BaseWords() override { return BaseLists; }
    EditorWindowHandlers& EditorHandlers() override { return WindowHandlers; }
    // SessionWindow
    QMainWindow& Window() override { return *this; }
    QSplitter& TreeSplitter() override { return *Splitter1; }
    QTreeWidget& ProjectTree() override { return *RzTreeView1; }
    std::string& InterpreterSetting() override { return InterpreterPath; }
    StateRecord& UnopenedFiles() override { return Unopened; }

    // What starts the interpreter; launcher: null for the real one (starts a process).
    Launcher& ProcessStarter();
    void SetLauncher(Launcher* launcher);

    // The status bar's one text.
    QString StatusText() const;

    // Components, named as in the form.
    QToolBar* RzToolbar1 = nullptr;
    QToolButton* RzToolButton1 = nullptr;  // new project
    QToolButton* RzToolButton2 = nullptr;  // open project
    QToolButton* RzToolButton3 = nullptr;  // save
    QToolButton* RzToolButton4 = nullptr;  // save as
    QToolButton* RzToolButton7 = nullptr;  // properties
    QToolButton* RzToolButton6 = nullptr;  // structure
    QToolButton* RzToolButton8 = nullptr;  // find
    QToolButton* RzToolButton9 = nullptr;  // find again
    QToolButton* RzToolButton10 = nullptr; // replace
    QToolButton* RzToolButton5 = nullptr;  // run
    QTreeWidget* RzTreeView1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QMdiArea* MDIClient = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // the tree's context menu
    TreePopupItems PopupItems;   // its items N1, N11, N12, N15, N17
    QAction* EarlierVersionsItem = nullptr; // "Предыдущие версии…" of a script node
    TForm3* Form3 = nullptr;     // the project properties dialog, created once at start
    QPixmap imgTile;             // never shown itself
    CompletionPopup* SynCompletionProposal1 = nullptr; // shared by the editors, bound to one

    // Main menu: the menus and their items.
    QMenu* ProjectMenu = nullptr; // "Проект" (the form leaves it unnamed)
    QMenu* N16 = nullptr; // "Правка"
    QMenu* N18 = nullptr; // "Настройки"
    QMenu* N25 = nullptr; // "Окна"
    QMenu* N38 = nullptr; // "?"
    QMenu* N7 = nullptr;  // "Модуль"
    QMenu* N6 = nullptr;  // "Контент"
    QAction *N10 = nullptr, *N2 = nullptr, *N3 = nullptr, *N13 = nullptr, *N24 = nullptr, *N22 = nullptr,
            *N8 = nullptr, *N5 = nullptr, *N9 = nullptr, *N14 = nullptr;
    QAction *N20 = nullptr, *N23 = nullptr, *N21 = nullptr;
    QAction* N19 = nullptr;
    QAction* SpellCheckItem = nullptr;    // "Проверять орфографию"
    QAction* SpellCommentsItem = nullptr; // "Проверять орфографию в комментариях"
    QAction *N26 = nullptr, *N27 = nullptr, *N28 = nullptr, *N29 = nullptr, *N30 = nullptr, *N31 = nullptr,
            *N110 = nullptr, *N210 = nullptr;
    QAction *N39 = nullptr, *N40 = nullptr;
    WindowListMenu* WindowList = nullptr;
    UnsavedMarks* Marks = nullptr;      // the "*" of unsaved work on titles and tree nodes
    RecoveryJournal* Journal = nullptr; // unsaved texts kept in the state folder against a crash
    DiskWatch* Watch = nullptr;         // the open projects' files changed by other programs
    QMenu* RecentMenu = nullptr;        // "Недавние проекты", filled when it opens
    QAction* GoToLineItem = nullptr;    // "Перейти к строке", Ctrl+G
    QAction* FindInFilesItem = nullptr; // "Найти в файлах", Ctrl+Shift+F
    FindInFilesPanel* FindResults = nullptr; // its results, docked below the workspace
    // The room commands: "Правка" (go to room, back, forward, who links here, rename),
    // "Проект" (quick open, statistics), "Настройки" (link patterns), "Окна" (problems).
    QAction *GoToRoomItem = nullptr, *RoomBackItem = nullptr, *RoomForwardItem = nullptr,
            *RoomLinksItem = nullptr, *RenameRoomItem = nullptr, *QuickOpenItem = nullptr,
            *StatisticsItem = nullptr, *RoomMapItem = nullptr, *LinkPatternsItem = nullptr;
    QAction* ExactLuaItem = nullptr; // "Точная подсветка Lua" in "Настройки", checked when on
    RoomTools* Rooms = nullptr; // the room index and what is built on it

    // Lasting state.
    Registry ProjectRegistry;
    std::string InterpreterPath; // Windows-1251, like all model text
    FindState FindAndReplace{*this, this}; // FoundPos and the find and replace dialogs
    WordLists Lists;     // the live completion lists and highlighter keywords
    WordLists BaseLists; // as they stood after the word list files were loaded
    EditorEvents WindowHandlers;
    WordColumn& BaseItemList = BaseLists.ItemList;
    WordColumn& BaseInsertList = BaseLists.InsertList;
    KeywordList& BaseKeyWords = BaseLists.KeyWords;
    int TileWidth = 0;
    int TileHeight = 0;
    bool FirstActivation = false;
    QString StatePath;    // last.xml
    // The projects of last.xml that the restore could not open (a file gone, broken), with
    // their windows, as read: written back at close so that a later start finds them
    // again. Its Main is not used.
    StateRecord Unopened;
    QString StartProject; // a project file named on the command line, opened at start

    // Where the word list files are looked for, first match wins (FormCreate reads them):
    // the current folder, the program's folder, then share/zudere-ide beside an installed one.
    static QStringList WordListFolders();

    // Start-up and shut-down steps.
    void FormCreate();
    void FormActivate();
    void FormCloseQuery();
    // Every question first (the editors', then the projects'): Cancel at any of them
    // refuses the close with every window, text and project as it was. Then the projects
    // answered Yes are saved and the windows close. False when the close is refused, also
    // when a save is cancelled or fails.
    bool FormClose();
    virtual void LoadState(const QString& path);
    virtual void SaveState(const QString& path);
    // The main window's design geometry: 870 x 640 at 192, 125, shown.
    void PlaceAtDesignGeometry() override;
    void ProjectsReopened() override;

    // The design's command states: every menu item enabled except "Правка",
    // every tool button disabled except the first two.
    bool CommandUsable(QAction* action) const;

public slots:
    // Commands. The project, window and editing commands are built with their units.
    virtual void N10Click();  // new project
    virtual void N2Click();   // open project
    virtual void N3Click();   // save
    virtual void N13Click();  // save as
    virtual void N24Click();  // structure window
    void FindInFilesClick();
    virtual void N22Click();  // run
    virtual void N8Click();   // create module
    virtual void N5Click();   // add module
    virtual void N9Click();   // add content
    virtual void N14Click();  // properties
    virtual void N15Click();  // close project (tree pop-up)
    virtual void N17Click();  // delete file (tree pop-up)
    virtual void N20Click();  // find
    virtual void N23Click();  // find again
    virtual void N21Click();  // replace
    virtual void N19Click();  // interpreter setting
    void SpellCheckClick();
    void SpellCommentsClick();
    virtual void N26Click();  // close all windows
    virtual void N27Click();  // cascade
    virtual void N28Click();  // tile one above another
    virtual void N29Click();  // tile side by side
    virtual void N30Click();  // next window
    virtual void N31Click();  // previous window
    virtual void N110Click(); // working layout 1
    virtual void N210Click(); // working layout 2
    virtual void N39Click();  // about
    virtual void N40Click();  // help
    void GoToLineClick();
    void GoToRoomClick();
    void RoomBackClick();
    void RoomForwardClick();
    void RoomLinksClick();
    void RenameRoomClick();
    void QuickOpenClick();
    void StatisticsClick();
    void RoomMapClick();
    void LinkPatternsClick();
    void ExactLuaClick(); // "Точная подсветка Lua", a switch
    void EarlierVersionsClick();
    // Fills "Недавние проекты" from the settings file.
    void FillRecentMenu();
    void RzTreeView1Click();
    void RzTreeView1DblClick();
    void RzTreeView1KeyUp(int key); // key: a Qt key code
    void RzTreeView1NodeContextMenu(const QPoint& pos); // pos: in the tree's viewport
    void Timer1Timer();
    void MainMenu1Change();

protected:
    // Saves the current project p when the exit sequence's answer is Yes; false when
    // the user cancelled the choice of its file.
    virtual bool SaveProjectFile(project& p);
    // The project questions of the exit sequence, in registry order, after the editors'
    // (answers): a project is asked about when it is modified or a Yes keeps a text of it.
    // toSave gets those answered Yes. False on Cancel, the current project then as it was.
    bool AskSaveProjects(const EditorCloseAnswers& answers, std::vector<int>& toSave);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A project file (.xml) dropped on the window opens.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolbar();
    void BuildTree();
    QAction* AddSwitch(QMenu* menu, const QString& caption, bool on, void (TForm1::*handler)());
    QAction* AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut, int image,
                     void (TForm1::*handler)());
    QToolButton* AddButton(const QString& hint, int image, void (TForm1::*handler)());
    void RunCommand(void (TForm1::*handler)());
    void LoadWordLists();
    void InstallBackgroundHook();
    void RemoveBackgroundHook();

    std::unique_ptr<QtDialogs> OwnDialogs;
    std::unique_ptr<Launcher> OwnLauncher;
    Launcher* Starter = nullptr;
    Dialogs* AskUser = nullptr;
    QLabel* StatusLabel = nullptr;
    QTimer* MenuChange = nullptr; // coalesces workspace changes into one MainMenu1Change
    QHash<QAction*, QMenu*> ItemMenu;
    int StatusIntervalMs = 5000;
    bool Activating = false;
};
