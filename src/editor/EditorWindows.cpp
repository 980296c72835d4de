#include "editor/EditorWindows.h"

#include "app/Dialogs.h"
#include "editor/Completion.h"
#include "editor/EditorHost.h"
#include "editor/EditorWindow.h"
#include "editor/Outline.h"
#include "editor/ScriptHighlighter.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <Qsci/qsciscintilla.h>

QString SaveQuestion(const QString& caption)
{
    return QStringLiteral("Текст \"%1\" изменен. Сохранить?").arg(caption);
}

int IndexOfText(EditorHost& host, const std::string& name, int projectNumber)
{
    return host.Reg().IndexOfText(name, projectNumber);
}

std::unique_ptr<TForm2> MakeEditor(EditorHost& host, const std::string& name)
{
    // Made inside the area's viewport, so that adding it does not move it there
    // afterwards (a second round of window-flag and title-bar work).
    auto made = std::make_unique<TForm2>(host, host.Workspace()->viewport());
    made->SetCaption(name);
    return made;
}

TForm2* FindEditor(EditorHost& host, const std::string& name, int projectNumber, bool create)
{
    return FindEditor(host, name, projectNumber, create, nullptr);
}

TForm2* FindEditor(EditorHost& host, const std::string& name, int projectNumber, bool create,
                   std::unique_ptr<TForm2> made)
{
    const QString caption = Win1251ToQString(name);
    for (QMdiSubWindow* window : host.WorkspaceWindows()) {
        auto* editor = qobject_cast<TForm2*>(window); // structure windows are not editors
        if (!editor || window->windowTitle() != caption)
            continue;
        if (projectNumber >= 0 && editor->Tag != projectNumber)
            continue;
        host.Workspace()->setActiveSubWindow(editor);
        return editor;
    }
    TForm2* created = nullptr;
    if (create) {
        if (!made || made->windowTitle() != caption)
            made = MakeEditor(host, name);
        created = made.release();
        host.Workspace()->addSubWindow(created);
        created->show();
        host.Workspace()->setActiveSubWindow(created);
        if (projectNumber >= 0)
            created->Tag = projectNumber;
        host.Completion().Bind(created->SynEdit1);
    }
    host.UpdateCommands();
    return created;
}

namespace {
int CurrentTextEntry(Registry& reg, const std::string& name)
{
    for (size_t i = 0; i < reg.Texts.size(); ++i)
        if (reg.Texts[i].Name == name && reg.Texts[i].ProjectNumber == reg.CurrentProject)
            return int(i);
    return -1;
}
} // namespace

TForm2* OpenTextWindow(EditorHost& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled)
{
    Registry& reg = host.Reg();
    const int current = reg.CurrentProject;
    const int entry = CurrentTextEntry(reg, name);
    filled = false;
    if (entry < 0)
        return nullptr;
    TForm2* window = FindEditor(host, name, current, true, std::move(made));
    filled = window->HoldsNoLines();
    if (filled)
        window->SetLines(reg.Texts[size_t(entry)].Lines);
    window->Tag = current;
    if (project* p = reg.Current())
        p->ActiveFile = name;
    return window;
}

void OutlineOpenedText(EditorHost& host, const std::string& name, TForm2* window, bool filled)
{
    Registry& reg = host.Reg();
    const int entry = CurrentTextEntry(reg, name);
    if (!window || entry < 0)
        return;
    // The list shows this file's landmarks once: an open window's list is rebuilt, and the
    // entry the user had selected stays selected.
    const std::string selected = window->RzImageComboBox1->currentIndex() >= 0
        ? QStringToWin1251(window->RzImageComboBox1->currentText())
        : std::string();
    window->RzImageComboBox1->clear();
    // A window just filled holds exactly the registry's lines: they are outlined as they
    // are, without reading them back out of the editor.
    if (filled)
        OutlineText(host.Words(), reg.Texts[size_t(entry)].Lines, nullptr, window, selected);
    else
        OutlineText(host.Words(), window->Lines(), nullptr, window, selected);
    window->Highlighter->RestyleIfKeywordsChanged();
}

void OpenText(EditorHost& host, const std::string& name)
{
    bool filled = false;
    TForm2* window = OpenTextWindow(host, name, nullptr, filled);
    OutlineOpenedText(host, name, window, filled);
}

void AskSaveEditor(EditorHost& host, TForm2* window)
{
    Registry& reg = host.Reg();
    const int i = IndexOfText(host, window->Caption(), window->Tag);
    if (window->Modified) {
        switch (host.Ask().AskYesNoCancel(SaveQuestion(window->windowTitle()))) {
        case Dialogs::Answer::Yes:
            if (i >= 0)
                reg.Texts[size_t(i)].Lines = window->Lines();
            if (project* p = reg.Current())
                p->Modified = true;
            break;
        case Dialogs::Answer::No:
            break;
        case Dialogs::Answer::Cancel:
            // Cancel does not stop the application from closing.
            window->Modified = false;
            return;
        }
    }
    if (project* p = reg.Current())
        p->ActiveFile.clear();
    window->Modified = false;
}

void AskSaveAllEditors(EditorHost& host)
{
    for (QMdiSubWindow* window : host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(window))
            AskSaveEditor(host, editor);
}
