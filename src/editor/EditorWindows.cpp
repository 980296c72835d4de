/*
 * Opening a text runs in two steps: a window is found or added and filled from the registry when
 * it holds no lines, then its landmarks are outlined into the navigation list. Text travels back
 * when editors close or a project is saved: the answers to the save questions are gathered first,
 * and the kept texts are then copied into their registry entries. A window and its entry hold no
 * link to each other; they are matched by caption and project number (the window's Tag) each time.
 */
#include "editor/EditorWindows.h"

#include "host/Dialogs.h"
#include "editor/Completion.h"
#include "host/MainFrame.h"
#include "editor/EditorWindow.h"
#include "editor/Outline.h"
#include "editor/core/LandmarkCache.h"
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

int IndexOfText(MainFrame& host, const std::string& name, int projectNumber)
{
    return host.Reg().IndexOfText(name, projectNumber);
}

// The viewport is the Qt parent, but the unique_ptr decides the window's life until it is added:
// deleting a child widget takes it off its parent's list, so dropping it unused leaves nothing
// behind there.
std::unique_ptr<TForm2> MakeEditor(MainFrame& host, const std::string& name)
{
    // Made inside the area's viewport, so that adding it does not move it there
    // afterwards (a second round of window-flag and title-bar work).
    auto made = std::make_unique<TForm2>(host, host.Workspace()->viewport());
    made->SetCaption(name);
    return made;
}

TForm2* FindEditor(MainFrame& host, const std::string& name, int projectNumber, bool create)
{
    return FindEditor(host, name, projectNumber, create, nullptr);
}

namespace {
// The creating half of FindEditor: made joins the workspace, shown, active, tagged.
TForm2* AddEditor(MainFrame& host, std::unique_ptr<TForm2> made, int projectNumber)
{
    // From here the window belongs to its Qt parent; a pointer still owning it would delete a
    // window that is on show.
    TForm2* created = made.release();
    host.Workspace()->addSubWindow(created);
    created->show();
    host.Workspace()->setActiveSubWindow(created);
    // A negative number stands for any project, so it is not stored and the Tag stays at its
    // default 0.
    if (projectNumber >= 0)
        created->Tag = projectNumber;
    host.Completion().Bind(created->SynEdit1);
    return created;
}
} // namespace

TForm2* FindEditor(MainFrame& host, const std::string& name, int projectNumber, bool create,
                   std::unique_ptr<TForm2> made)
{
    const QString caption = Win1251ToQString(name);
    for (QMdiSubWindow* window : host.WorkspaceWindows()) {
        auto* editor = qobject_cast<TForm2*>(window); // structure windows are not editors
        if (!editor || WindowCaption(window) != caption)
            continue;
        // Two projects may hold texts of one name: a search for project 2 passes over a window of
        // the same caption tagged 1, while a negative number takes the first in workspace order.
        if (projectNumber >= 0 && editor->Tag != projectNumber)
            continue;
        // On this path made, when given, is destroyed on return, and UpdateCommands below is not
        // reached.
        host.Workspace()->setActiveSubWindow(editor);
        return editor;
    }
    TForm2* created = nullptr;
    if (create) {
        // A window made for another caption is not reused: the assignment destroys it and puts a
        // fitting one in its place.
        if (!made || WindowCaption(made.get()) != caption)
            made = MakeEditor(host, name);
        created = AddEditor(host, std::move(made), projectNumber);
    }
    host.UpdateCommands();
    return created;
}

namespace {
// Compares the project number as it is, so a negative CurrentProject does not mean any project
// here. The index holds only while the entries of Texts keep their places.
int CurrentTextEntry(Registry& reg, const std::string& name)
{
    for (size_t i = 0; i < reg.Texts.size(); ++i)
        if (reg.Texts[i].Name == name && reg.Texts[i].ProjectNumber == reg.CurrentProject)
            return int(i);
    return -1;
}
} // namespace

namespace {
TForm2* OpenTextIn(MainFrame& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled,
                   bool lookFirst)
{
    Registry& reg = host.Reg();
    const int current = reg.CurrentProject;
    const int entry = CurrentTextEntry(reg, name);
    filled = false;
    // Checked before any window is touched: a name without a text neither creates a window nor
    // changes the active one.
    if (entry < 0)
        return nullptr;
    TForm2* window = nullptr;
    // Both branches give a window, since the search is told to create one; that is why the result
    // is used below without a null check.
    if (lookFirst)
        window = FindEditor(host, name, current, true, std::move(made));
    else
        window = AddEditor(host, made && WindowCaption(made.get()) == Win1251ToQString(name) ? std::move(made)
                                                                                    : MakeEditor(host, name),
                           current);
    // An editor with lines may hold unsaved typing, which filling would overwrite. One empty line
    // already counts as content, so a text the user has emptied down to it is not filled again.
    filled = window->HoldsNoLines();
    if (filled)
        window->SetLines(reg.Texts[size_t(entry)].Lines);
    // Matters for a negative current, which neither branch above writes into the Tag.
    window->Tag = current;
    if (project* p = reg.Current())
        p->ActiveFile = name;
    return window;
}
} // namespace

TForm2* OpenTextWindow(MainFrame& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled)
{
    return OpenTextIn(host, name, std::move(made), filled, true);
}

TForm2* OpenTextNewWindow(MainFrame& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled)
{
    return OpenTextIn(host, name, std::move(made), filled, false);
}

void OutlineOpenedText(MainFrame& host, const std::string& name, TForm2* window, bool filled)
{
    Registry& reg = host.Reg();
    // The index is looked up again, not handed over from the opening half, because other texts of
    // the project may have been read in between.
    const int entry = CurrentTextEntry(reg, name);
    if (!window || entry < 0)
        return;
    // The list shows this file's landmarks once: an open window's list is rebuilt, and the
    // entry the user had selected stays selected.
    const std::string selected = window->RzImageComboBox1->currentIndex() >= 0
        ? QStringToWin1251(window->RzImageComboBox1->currentText())
        : std::string();
    // The selected entry had to be read first, because clear() leaves the list without a current
    // one.
    window->RzImageComboBox1->clear();
    // A window just filled holds exactly the registry's lines: they are outlined as they
    // are, without reading them back out of the editor.
    // Their landmarks are kept, for the next Enter-key refresh.
    if (filled)
        ApplyKeptSteps(host.Words(), KeptLandmarks().Of(reg.Texts[size_t(entry)].Lines), window->RzImageComboBox1,
                       selected);
    else
        OutlineText(host.Words(), window->Lines(), nullptr, window, selected);
    // Comes after the outlining, which can add this text's names to the keywords; an earlier call
    // would miss them.
    window->Highlighter->RestyleIfKeywordsChanged();
}

TForm2* OpenProjectText(MainFrame& host, int projectNumber, const std::string& name)
{
    Registry& reg = host.Reg();
    if (reg.FindProject(projectNumber) < 0 || reg.IndexOfText(name, projectNumber) < 0)
        return nullptr;
    // Reached only when both the project and its text exist, so a failed call leaves the current
    // project as it was.
    reg.SelectProject(projectNumber);
    OpenText(host, name);
    return FindEditor(host, name, projectNumber, false);
}

void OpenText(MainFrame& host, const std::string& name)
{
    bool filled = false;
    TForm2* window = OpenTextWindow(host, name, nullptr, filled);
    OutlineOpenedText(host, name, window, filled);
}

EditorAnswer AskSaveEditor(MainFrame& host, const TForm2& window)
{
    if (!window.Modified)
        return EditorAnswer::Drop;
    switch (host.Ask().AskYesNoCancel(SaveQuestion(WindowCaption(&window)))) {
    case Dialogs::Answer::Yes: return EditorAnswer::Keep;
    case Dialogs::Answer::No: return EditorAnswer::Drop;
    case Dialogs::Answer::Cancel: break;
    }
    return EditorAnswer::Stop;
}

void TakeInEditorText(TForm2& window)
{
    Registry& reg = window.Host().Reg();
    const int i = IndexOfText(window.Host(), window.Caption(), window.Tag);
    if (i < 0)
        return;
    // Lines() can raise ECodePage; nothing has been written yet at this point, so the stored text
    // stays whole.
    TextLines lines = window.Lines();
    memtext& text = reg.Texts[size_t(i)];
    // Typing that was undone by hand ends here, and the project is not marked for it.
    if (lines == text.Lines)
        return;
    text.Lines = std::move(lines);
    // The text's own project, found by the entry's number: another project may be current.
    const int owner = reg.FindProject(text.ProjectNumber);
    if (owner >= 0)
        reg.Projects[size_t(owner)].Modified = true;
}

bool EditorCloseAnswers::Ask(MainFrame& host, const QList<QMdiSubWindow*>& windows)
{
    // Kept for KeepsTextOf, which is given no host; it is read there only when there are answers,
    // and those come only from here.
    Host = &host;
    Answers.clear();
    for (QMdiSubWindow* window : windows) {
        auto* editor = qobject_cast<TForm2*>(window);
        if (!editor || !editor->Modified)
            continue;
        const EditorAnswer answer = AskSaveEditor(host, *editor);
        if (answer == EditorAnswer::Stop) {
            Answers.clear();
            return false;
        }
        // A No is recorded too, since BeforeSave has to close that window. With answers Yes, No,
        // Cancel, two entries are stored, then cleared, and the result is false.
        Answers.push_back({editor, answer == EditorAnswer::Keep});
    }
    return true;
}

bool EditorCloseAnswers::KeepsTextOf(int number) const
{
    // A window destroyed since the question reads as null through its QPointer and is skipped. A
    // Yes whose text has left the registry does not count either, as there is nothing to take it
    // into.
    for (const Answer& a : Answers)
        if (a.Window && a.Keep && a.Window->Tag == number
            && IndexOfText(*Host, a.Window->Caption(), number) >= 0)
            return true;
    return false;
}

void EditorCloseAnswers::BeforeSave(int number)
{
    // All kept texts go first: if one raises ECodePage, no declined window has been closed yet.
    for (const Answer& a : Answers)
        if (a.Window && a.Keep && a.Window->Tag == number)
            TakeInEditorText(*a.Window);
    for (const Answer& a : Answers) {
        if (!a.Window || a.Keep || a.Window->Tag != number)
            continue;
        // The save writes what every open editor of the project holds: a declined change
        // leaves the workspace first (a closed window is out of it at once).
        a.Window->Modified = false;
        // The mark is cleared before closing, because AskSaveEditor would put the question a
        // second time for a window still modified.
        a.Window->close();
    }
}

void EditorCloseAnswers::Settle()
{
    // Texts before marks: an ECodePage here leaves every mark set, so the changes are still asked
    // about later. A text BeforeSave already took in compares equal and does not mark its project
    // again.
    for (const Answer& a : Answers)
        if (a.Window && a.Keep)
            TakeInEditorText(*a.Window);
    for (const Answer& a : Answers)
        if (a.Window)
            a.Window->Modified = false;
}
