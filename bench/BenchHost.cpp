#include "BenchHost.h"

#include "app/Workspace.h"
#include "editor/Completion.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTreeWidget>
#include <chrono>

BenchHost::BenchHost()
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
    DrainEvents();
}

BenchHost::~BenchHost()
{
    Reset();
}

QList<QMdiSubWindow*> BenchHost::WorkspaceWindows()
{
    return WorkspaceWindowList(Area);
}

TForm2* BenchHost::OpenSingleText(const std::string& name, TextLines lines)
{
    const int number = Model.NewProjectNumber();
    const int index = Model.AddProject();
    project& p = Model.Projects[size_t(index)];
    p.Number = number;
    p.Title = "bench " + std::to_string(number);
    p.Dir = "/tmp/";
    Model.BuildProjectNodes(p);
    Model.AddNode(p.ModulesNode, name, imgFile);
    Model.AddText(std::move(lines), name, number);
    Model.SelectProject(number);
    OpenText(*this, name);
    TForm2* window = FindEditor(*this, name, number, false);
    if (!window)
        throw std::runtime_error("the text did not open in an editor");
    window->showMaximized();
    Model.Current()->ActiveFile = name;
    DrainEvents();
    return window;
}

void BenchHost::Reset()
{
    Popup->Bind(nullptr);
    for (QMdiSubWindow* window : Area->subWindowList())
        delete window;
    for (project& p : Model.Projects)
        delete p.RootNode;
    Model.Projects.clear();
    Model.Texts.clear();
    Model.CurrentProject = 0;
    DrainEvents();
}

void DrainEvents()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents);
}

void LetBackgroundWorkFinish()
{
    constexpr double kQuiet = 0.0002; // a turn that did nothing measurable
    int quiet = 0;
    for (int pass = 0; pass < 100000 && quiet < 3; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        QApplication::processEvents(QEventLoop::AllEvents);
        const double turn = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        quiet = turn < kQuiet ? quiet + 1 : 0;
    }
}

double TimeToPaint(QsciScintilla* editor)
{
    bool painted = false;
    const QMetaObject::Connection watch =
        QObject::connect(editor, &QsciScintillaBase::SCN_PAINTED, [&painted] { painted = true; });
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 1000 && !painted; ++pass)
        QApplication::processEvents(QEventLoop::AllEvents);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QObject::disconnect(watch);
    return seconds;
}

void PressKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void TypeChar(QWidget* target, QChar character)
{
    PressKey(target, character.toUpper().unicode(), QString(character));
}

void StyleForPaint(QsciScintilla* editor)
{
    using Sci = QsciScintillaBase;
    const long firstVisible = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor->SendScintilla(Sci::SCI_LINESONSCREEN);
    const long lastLine = editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)(firstVisible + onScreen));
    const long end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, (unsigned long)lastLine);
    const long styled = editor->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (styled < end)
        editor->SendScintilla(Sci::SCI_COLOURISE, (unsigned long)styled, end);
}
