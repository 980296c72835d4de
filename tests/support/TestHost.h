#pragma once
// An MainFrame for widget tests: a real main window with a workspace (QMdiArea) and a
// project tree, the registry, the word lists and the completion pop-up, questions answered
// by a script. It records command refreshes, "Правка" enabling and status messages.
#include "host/MainFrame.h"
#include "editor/FindReplace.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "support/ScriptedDialogs.h"
#include "text/TextFile.h"
#include "editor/EditorEvents.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QTreeWidget;
class TForm2;

class TestHost : public MainFrame {
public:
    TestHost();
    ~TestHost() override;

    QMainWindow Main;
    QMdiArea* Area = nullptr;
    QTreeWidget* Tree = nullptr;
    Registry Model;
    WordLists Lists;
    WordLists BaseLists; // what the Enter-key refresh restores Lists to
    EditorEvents WindowHandlers;
    std::unique_ptr<CompletionPopup> Popup;
    ScriptedDialogs Questions;
    FindState Finder{*this, &Main}; // the host's FoundPos and find and replace dialogs

    int UpdateCommandsCalls = 0;
    int EditMenuEnabled = 0;
    QStringList Statuses;

    // A project entered the way a project file brings one in: a new Number, its nodes,
    // made current. Returns its Number.
    int AddProject(const std::string& title);
    // A text entry of a project (Windows-1251 lines) with its file node under "Модули".
    void AddModule(int number, const std::string& name, const LineList& lines);
    const ::TextLines& TextLines(const std::string& name, int number);

    // The workspace's editor windows, front to back.
    std::vector<TForm2*> Editors();

    // MainFrame
    Registry& Reg() override { return Model; }
    WordLists& Words() override { return Lists; }
    Dialogs& Ask() override { return Questions; }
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

// UTF-8 source text as the model's Windows-1251 bytes.
std::string W1251(const char* utf8);
LineList W1251Lines(std::initializer_list<const char*> utf8Lines);
