#pragma once
// The main window's interface (MainFrame) over real widgets, shared by the widget tests,
// the benchmarks and the fuzz targets: a shown main window with a project tree and a
// workspace (QMdiArea), the registry, the word lists and the completion pop-up. Questions
// go to the Dialogs it is given, QuietDialogs (Cancel, OK, nothing chosen) unless told.
// It records command refreshes, "Правка" enabling and status messages.
#include "editor/EditorEvents.h"
#include "editor/FindReplace.h"
#include "editor/core/WordLists.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "support/QuietDialogs.h"
#include "support/Settle.h"
#include "text/TextFile.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QTreeWidget;
class TForm2;

class WidgetHost : public MainFrame {
public:
    explicit WidgetHost(std::unique_ptr<Dialogs> answers = std::make_unique<QuietDialogs>());
    ~WidgetHost() override;
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

private:
    std::unique_ptr<Dialogs> Answers; // first in, last out: the windows go before it

public:
    QMainWindow Main;
    QMdiArea* Area = nullptr;
    QTreeWidget* Tree = nullptr;
    Registry Model;
    WordLists Lists;
    WordLists BaseLists; // what the Enter-key refresh restores Lists to
    EditorEvents WindowHandlers;
    std::unique_ptr<CompletionPopup> Popup;
    FindState Finder{*this, &Main}; // the host's FoundPos and find and replace dialogs

    int UpdateCommandsCalls = 0;
    int EditMenuEnabled = 0;
    QStringList Statuses;

    // A project entered the way a project file brings one in: a new Number, its nodes,
    // made current. Returns its Number.
    int AddProject(const std::string& title);
    // A text entry of a project (Windows-1251 lines) with its file node under "Модули".
    void AddModule(int number, const std::string& name, ::TextLines lines);
    const ::TextLines& TextLines(const std::string& name, int number);
    // A project with one text, made current with that text as its active file, and the
    // text opened in its editor window (maximized). Returns the window.
    TForm2* OpenSingleText(const std::string& name, ::TextLines lines);

    // The workspace's editor windows, front to back.
    std::vector<TForm2*> Editors();
    // Closes every window without questions and forgets every project and text.
    void Reset();

    // MainFrame
    Registry& Reg() override { return Model; }
    WordLists& Words() override { return Lists; }
    Dialogs& Ask() override { return *Answers; }
    CompletionPopup& Completion() override { return *Popup; }
    QMdiArea* Workspace() override { return Area; }
    QList<QMdiSubWindow*> WorkspaceWindows() override;
    void UpdateCommands() override { ++UpdateCommandsCalls; }
    void EnableEditMenu() override { ++EditMenuEnabled; }
    void ShowStatus(const QString& message) override { Statuses << message; }
    FindState& Find() override { return Finder; }
    const WordLists& BaseWords() override { return BaseLists; }
    EditorWindowHandlers& EditorHandlers() override { return WindowHandlers; }
};

// A project entered the way a project file brings one in: a new Number, the title and
// folder (Windows-1251, dir ending with '/'), its nodes in the tree, made current.
project& EnterProject(Registry& reg, const std::string& title, const std::string& dir);
