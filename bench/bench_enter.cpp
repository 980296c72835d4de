// The Enter key in the main file of the scale project: the editor takes the line break,
// the text goes back into memory and every file of the project is outlined again from
// the base word lists, then the editors restyle for the new keywords.
#include "BenchHost.h"
#include "Results.h"
#include "ScaleProject.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"

#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

namespace {
using Sci = QsciScintillaBase;

void Enter_ScaleProject(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    host.BaseLists = EngineWordLists();
    ReadProjectFile(host, project.ProjectPath, true);
    TForm2* window = FindEditor(host, "main.pua", host.Model.CurrentProject, false);
    if (!window) {
        state.SkipWithError("the main file did not open");
        return;
    }
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    const LineList original = window->Lines();
    auto caretToLine = [&] {
        editor->SendScintilla(Sci::SCI_GOTOLINE, 1000UL);
        editor->SendScintilla(Sci::SCI_LINEEND);
        DrainEvents();
    };
    caretToLine();
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    size_t entries = 0;
    bool refreshed = true;
    for (auto _ : state) {
        host.Lists.ItemList.push_back("stale"); // the refresh starts again from the base lists
        state.SetIterationTime(TimeOf([&] { PressKey(editor, Qt::Key_Return, QStringLiteral("\r")); }));
        refreshed = refreshed && !host.Lists.ItemList.empty() && host.Lists.ItemList.back() != "stale"
                    && editor->SendScintilla(Sci::SCI_GETLINECOUNT) == lines + 1;
        entries = host.Lists.ItemList.size() - EngineWordLists().ItemList.size();
        // The text as it was, outside the timing (the line break and the trimming and
        // indentation that came with it are separate undo steps).
        window->SetLines(original);
        caretToLine();
    }
    if (!refreshed)
        state.SkipWithError("Enter did not refresh the outline");
    state.counters["project_lines"] = double(project.TotalLines);
    state.counters["outline_entries"] = double(entries);
    host.Reset();
}
} // namespace

BENCHMARK(Enter_ScaleProject)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
