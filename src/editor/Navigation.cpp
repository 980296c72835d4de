#include "editor/Navigation.h"

#include "host/MainFrame.h"
#include "editor/EditorLinesInStep.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/FindReplace.h"
#include "editor/LandmarkJump.h"
#include "editor/LineJump.h"
#include "editor/Outline.h"
#include "editor/ScriptHighlighter.h"
#include "editor/core/LandmarkCache.h"
#include "editor/core/LandmarkSearch.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <Qsci/qsciscintilla.h>

namespace {

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The caption of the navigation list's selected entry; empty when none is selected.
std::string SelectedCaption(const QComboBox* navigation)
{
    return navigation->currentIndex() >= 0 ? QStringToWin1251(navigation->currentText())
                                           : std::string();
}

// Carries the editor's text into its own stored text (caption and tag, never another name
// or project). The owning project is modified only when the lines really differ. Where the
// editor is known to hold the stored text but for some lines, only those are read from it.
void CopyBack(TForm2& window)
{
    Registry& reg = window.Host().Reg();
    const int i = IndexOfText(window.Host(), window.Caption(), window.Tag);
    if (i < 0)
        return;
    memtext& text = reg.Texts[size_t(i)];
    EditorLinesInStep* inStep = EditorLinesInStep::Of(window.SynEdit1);
    TextLines middle;
    size_t head = 0, tail = 0;
    if (inStep->ReadChanged(text.Lines, middle, head, tail)) {
        // Lines typed and taken back again are alike too.
        const size_t n = text.Lines.size(), m = middle.size(), removed = n - head - tail;
        size_t above = 0, below = 0;
        while (above < removed && above < m && text.Lines[head + above] == middle[above])
            ++above;
        while (below < removed - above && below < m - above
               && text.Lines[n - tail - 1 - below] == middle[m - 1 - below])
            ++below;
        if (above == removed && above == m) {
            inStep->Mark(text.Lines);
            return;
        }
        // Spliced into the stored block where it lies: a long text is not copied whole.
        const std::uint64_t before = text.Lines.Stamp();
        text.Lines.Replace(head, n - tail, middle);
        KeptLandmarks().Replacing(before, n, text.Lines, head + above, tail + below);
    } else {
        TextLines lines = window.Lines();
        head = tail = 0;
        AlikeEnds(text.Lines, lines, head, tail);
        if (lines.size() == text.Lines.size() && head + tail == lines.size()) {
            inStep->Mark(text.Lines);
            return;
        }
        KeptLandmarks().Replacing(text.Lines, lines, head, tail);
        text.Lines = std::move(lines);
    }
    inStep->Mark(text.Lines);
    const int owner = reg.FindProject(text.ProjectNumber);
    if (owner >= 0)
        reg.Projects[size_t(owner)].Modified = true;
}

// The current project's files in the project tree's order (depth first, all projects;
// project and group nodes skipped): each outlined from its stored text, this window's
// own file into its navigation list too.
void OutlineCurrentProject(TForm2& window, const std::string& selected)
{
    MainFrame& host = window.Host();
    Registry& reg = host.Reg();
    if (!reg.Tree) {
        window.RzImageComboBox1->clear();
        return;
    }
    const std::string caption = window.Caption();
    LandmarkCache& kept = KeptLandmarks();
    // This window's own file's entries, from every node that names it.
    std::vector<LandmarkSteps::Step> own;
    for (QTreeWidgetItemIterator it(reg.Tree); *it; ++it) {
        const QTreeWidgetItem* node = *it;
        if (NodeDepth(node) < 2)
            continue;
        const std::string name = NodeText(node);
        const int u = IndexOfText(host, name, reg.CurrentProject);
        if (u < 0)
            continue;
        const LandmarkSteps& steps = kept.Of(reg.Texts[size_t(u)].Lines);
        ApplyKeptSteps(host.Words(), steps, nullptr, std::string());
        if (name == caption)
            own.insert(own.end(), steps.begin(), steps.end());
    }
    // The list of a file whose landmarks stay is not filled again entry by entry.
    RefillNavigation(window.RzImageComboBox1, own, selected);
    kept.KeepOnlyUsed();
}

void RestyleEveryEditor(MainFrame& host)
{
    for (QMdiSubWindow* w : host.WorkspaceWindows())
        if (auto* editor = qobject_cast<TForm2*>(w))
            editor->Highlighter->RestyleIfKeywordsChanged();
}

void SearchBoxSearch(TForm2& window, bool findNext)
{
    QLineEdit* box = window.RzEdit1;
    SearchBoxFind(window.Host().Find(), box->text(), findNext);
    // Typing goes on where it was; the editor keeps the selection the find made.
    box->setFocus();
    const int end = box->hasSelectedText() ? box->selectionEnd() : box->cursorPosition();
    box->setCursorPosition(end);
}

// Makes a project current for as long as it lives, then the one that was current before.
class CurrentFor {
public:
    CurrentFor(Registry& reg, int number) : Reg(reg), Before(reg.CurrentProject)
    {
        if (number != Before)
            Reg.SelectProject(number);
    }
    ~CurrentFor()
    {
        if (Reg.CurrentProject != Before)
            Reg.SelectProject(Before);
    }
    CurrentFor(const CurrentFor&) = delete;
    CurrentFor& operator=(const CurrentFor&) = delete;

private:
    Registry& Reg;
    int Before;
};

} // namespace

void SynEdit1KeyUp(TForm2& window, int key, Qt::KeyboardModifiers)
{
    if (!IsEnter(key))
        return;
    MainFrame& host = window.Host();
    Registry& reg = host.Reg();

    // Landmarks of earlier outlines, of every project, are dropped.
    WordLists& lists = host.Words();
    const WordLists& base = host.BaseWords();
    lists.ItemList = base.ItemList;
    lists.KeyWords = base.KeyWords;
    lists.InsertList = base.InsertList;

    // The navigation list is cleared and filled when the outline is done.
    const std::string selected = SelectedCaption(window.RzImageComboBox1);

    const project* current = reg.Current();
    if (current && current->ActiveFile == window.Caption())
        CopyBack(window);

    OutlineCurrentProject(window, selected);
    RestyleEveryEditor(host);
}

void RzEdit1Change(TForm2& window)
{
    SearchBoxSearch(window, false);
}

void RzEdit1KeyDown(TForm2& window, int key, Qt::KeyboardModifiers)
{
    if (IsEnter(key))
        SearchBoxSearch(window, true);
}

void RzImageComboBox1Select(TForm2& window)
{
    QComboBox* navigation = window.RzImageComboBox1;
    const int entry = navigation->currentIndex();
    if (entry < 0)
        return;
    const std::string caption = QStringToWin1251(navigation->itemText(entry));
    const int image = NavigationImage(navigation, entry);

    // Looked for in what the editor holds now; the window's own project's text must exist.
    MainFrame& host = window.Host();
    Registry& reg = host.Reg();
    const std::string name = window.Caption();
    const int tag = window.Tag;
    const int u = IndexOfText(host, name, tag);
    if (u < 0 || reg.FindProject(tag) < 0)
        return;
    const int line = LandmarkLineNow(&window, reg.Texts[size_t(u)].Lines, image, caption);
    if (line < 0)
        return;

    {
        // Opening works on the current project's texts and windows: for the time of the
        // open, the window's own project is the current one, so this window is the one
        // opened and brought to the front.
        CurrentFor own(reg, tag);
        OpenText(host, name);
    }
    TForm2* editor = FindEditor(host, name, tag, true);
    ShowLineAtTop(editor->SynEdit1, line);
    editor->SynEdit1->setFocus();
}
