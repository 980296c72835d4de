#include "support/TestHost.h"

#include "app/Workspace.h"
#include <Qsci/qsciscintilla.h>
#include "editor/Completion.h"
#include "editor/EditorWindow.h"
#include "text/CodePage.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTreeWidget>
#include <gtest/gtest.h>

TestHost::TestHost()
{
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

TestHost::~TestHost()
{
    // The windows refer to this host: they go first, without their close questions.
    Popup->Bind(nullptr);
    for (QMdiSubWindow* window : Area->subWindowList())
        delete window;
}

QList<QMdiSubWindow*> TestHost::WorkspaceWindows()
{
    return WorkspaceWindowList(Area);
}

std::vector<TForm2*> TestHost::Editors()
{
    std::vector<TForm2*> editors;
    for (QMdiSubWindow* window : WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window))
            editors.push_back(editor);
    return editors;
}

int TestHost::AddProject(const std::string& title)
{
    const int number = Model.NewProjectNumber();
    const int index = Model.AddProject();
    project& p = Model.Projects[size_t(index)];
    p.Number = number;
    p.Title = title;
    p.Dir = "/tmp/";
    Model.BuildProjectNodes(p);
    Model.SelectProject(number);
    return number;
}

void TestHost::AddModule(int number, const std::string& name, const LineList& lines)
{
    const int index = Model.FindProject(number);
    EXPECT_GE(index, 0) << "no project " << number;
    if (index < 0)
        return;
    Model.AddNode(Model.Projects[size_t(index)].ModulesNode, name, imgFile);
    Model.AddText(lines, name, number);
}

const ::TextLines& TestHost::TextLines(const std::string& name, int number)
{
    static const ::TextLines none;
    const int i = Model.IndexOfText(name, number);
    EXPECT_GE(i, 0) << "no text " << name << " in project " << number;
    return i >= 0 ? Model.Texts[size_t(i)].Lines : none;
}

std::string W1251(const char* utf8)
{
    return QStringToWin1251(QString::fromUtf8(utf8));
}

LineList W1251Lines(std::initializer_list<const char*> utf8Lines)
{
    LineList lines;
    for (const char* line : utf8Lines)
        lines.push_back(W1251(line));
    return lines;
}
