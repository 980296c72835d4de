/*
 * Sets up a small main window, with a project tree beside an MDI area, around a Model that tests
 * fill directly. Projects enter through EnterProject, modules through AddModule, and
 * OpenSingleText goes the whole way to a maximised editor. The destructor and Reset both unbind
 * the popup before they delete the windows.
 */
#include "support/WidgetHost.h"

#include "editor/Completion.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/WorkspaceWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTreeWidget>
#include <stdexcept>

WidgetHost::WidgetHost(std::unique_ptr<Dialogs> answers) : Answers(std::move(answers))
{
    // Main owns the splitter, and the splitter owns Tree and Area, so these plain pointers are not
    // deleted by hand.
    auto* splitter = new QSplitter(&Main);
    Tree = new QTreeWidget(splitter);
    Tree->setHeaderHidden(true);
    Area = new QMdiArea(splitter);
    splitter->addWidget(Tree);
    splitter->addWidget(Area);
    splitter->setSizes({201, 669});
    Main.setCentralWidget(splitter);
    Main.resize(870, 640);
    Model.Tree = Tree;
    Popup = std::make_unique<CompletionPopup>(Lists, &Main);
    Main.show();
}

WidgetHost::~WidgetHost()
{
    // The windows refer to this host: they go first, without their close questions.
    Popup->Bind(nullptr);
    // subWindowList returns a copy, so deleting windows does not disturb the loop.
    for (QMdiSubWindow* window : Area->subWindowList())
        delete window;
}

QList<QMdiSubWindow*> WidgetHost::WorkspaceWindows()
{
    return WorkspaceWindowList(Area);
}

std::vector<TForm2*> WidgetHost::Editors()
{
    std::vector<TForm2*> editors;
    // The cast gives null for workspace windows of other types, which are skipped.
    for (QMdiSubWindow* window : WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window))
            editors.push_back(editor);
    return editors;
}

int WidgetHost::AddProject(const std::string& title)
{
    return EnterProject(Model, title, "/tmp/").Number;
}

// The type is written ::TextLines because the method of that name hides it inside the class.
void WidgetHost::AddModule(int number, const std::string& name, ::TextLines lines)
{
    const int index = Model.FindProject(number);
    if (index < 0)
        throw std::invalid_argument("no project " + std::to_string(number));
    Model.AddNode(Model.Projects[size_t(index)].ModulesNode, name, imgFile);
    Model.AddText(std::move(lines), name, number);
}

const ::TextLines& WidgetHost::TextLines(const std::string& name, int number)
{
    const int i = Model.IndexOfText(name, number);
    if (i < 0)
        throw std::invalid_argument("no text " + name + " in project " + std::to_string(number));
    // The reference points into Model.Texts, so it must not be used after Reset.
    return Model.Texts[size_t(i)].Lines;
}

TForm2* WidgetHost::OpenSingleText(const std::string& name, ::TextLines lines)
{
    const int number = AddProject("bench " + std::to_string(Model.NewProjectNumber()));
    AddModule(number, name, std::move(lines));
    OpenText(*this, name);
    // Looks for the window by name and project number, so a text of the same name in another
    // project is not taken for it.
    TForm2* window = FindEditor(*this, name, number, false);
    if (!window)
        throw std::runtime_error("the text did not open in an editor");
    window->showMaximized();
    Model.Current()->ActiveFile = name;
    Settle();
    return window;
}

void WidgetHost::Reset()
{
    Popup->Bind(nullptr);
    for (QMdiSubWindow* window : Area->subWindowList())
        delete window;
    // Deleting a root item takes it out of the tree with its children. It must come before
    // Projects is cleared, as the pointers are read from there.
    for (project& p : Model.Projects)
        delete p.RootNode;
    Model.Projects.clear();
    Model.Texts.clear();
    Model.CurrentProject = 0;
    Settle();
}

project& EnterProject(Registry& reg, const std::string& title, const std::string& dir)
{
    const int number = reg.NewProjectNumber();
    project& p = reg.Projects[size_t(reg.AddProject())];
    // The fields are filled in before the nodes are built from p, and SelectProject gets the
    // number that p now carries. The returned reference points into reg.Projects;
    // WidgetHost::AddProject keeps only the number.
    p.Number = number;
    p.Title = title;
    p.Dir = dir;
    reg.BuildProjectNodes(p);
    reg.SelectProject(number);
    return p;
}
