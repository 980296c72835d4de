// The Enter key in the main file of the scale project, in the real main window: the
// editor takes the line break, the text goes back into memory and every file of the
// project is outlined again from the base word lists, then the editors restyle for the
// new keywords. Beside it, one memchr pass over the same texts, in the same run.
#include "BenchHost.h"
#include "Results.h"
#include "ScaleProject.h"
#include "Timing.h"
#include "generators.h"

#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
using Sci = QsciScintillaBase;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// memchr of a byte the texts do not hold, over each line of every text of the project:
// the least any pass over the project's lines costs. False when the byte was found.
bool ScanForAbsentByte(const marray& texts)
{
    bool found = false;
    for (const memtext& text : texts)
        for (std::string_view line : text.Lines)
            found |= std::memchr(line.data(), 0, line.size()) != nullptr;
    benchmark::DoNotOptimize(found);
    return !found;
}

void Enter_ScaleProject(benchmark::State& state)
{
    const gen::ScaleProject& project = SharedScaleProject();
    SilentDialogs ask;
    TForm1 form(&ask, QDir::tempPath() + QStringLiteral("/zide_bench_enter_unused.xml"));
    form.show();
    form.FormActivate();
    DrainEvents();
    ReadProjectFile(form, project.ProjectPath, true);
    TForm2* window = FindEditor(form, "main.pua", form.Reg().CurrentProject, false);
    if (!window) {
        state.SkipWithError("the main file did not open");
        return;
    }
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    const TextLines original = window->Lines();
    auto caretToLine = [&] {
        editor->SendScintilla(Sci::SCI_GOTOLINE, 1000UL);
        editor->SendScintilla(Sci::SCI_LINEEND);
        DrainEvents();
    };
    caretToLine();
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    size_t bytes = 0;
    for (const memtext& text : form.Reg().Texts)
        for (std::string_view line : text.Lines)
            bytes += line.size();
    WordLists& words = form.Words();
    const size_t baseEntries = form.BaseWords().ItemList.size();
    size_t entries = 0;
    // The same bytes in one block, for the pass without a call per line (reported beside).
    std::string joined;
    joined.reserve(bytes);
    for (const memtext& text : form.Reg().Texts)
        for (std::string_view line : text.Lines)
            joined += line;
    bool refreshed = true, absent = true;
    std::vector<double> times, scans, joinedScans;
    for (auto _ : state) {
        words.ItemList.push_back("stale"); // the refresh starts again from the base lists
        const double t = TimeOf([&] { PressKey(editor, Qt::Key_Return, QStringLiteral("\r")); });
        state.SetIterationTime(t);
        times.push_back(t);
        refreshed = refreshed && !words.ItemList.empty() && words.ItemList.back() != "stale"
                    && editor->SendScintilla(Sci::SCI_GETLINECOUNT) == lines + 1;
        entries = words.ItemList.size() - baseEntries;
        scans.push_back(TimeOf([&] { absent = ScanForAbsentByte(form.Reg().Texts) && absent; }));
        joinedScans.push_back(TimeOf([&] {
            const void* hit = std::memchr(joined.data(), 0, joined.size());
            benchmark::DoNotOptimize(hit);
            absent = absent && !hit;
        }));
        // The text as it was, outside the timing (the line break and the trimming and
        // indentation that came with it are separate undo steps).
        window->SetLines(original);
        caretToLine();
    }
    if (!refreshed)
        state.SkipWithError("Enter did not refresh the outline");
    if (!absent)
        state.SkipWithError("the byte searched for occurs in the texts");
    state.counters["project_lines"] = double(project.TotalLines);
    state.counters["project_MB"] = double(bytes) / (1 << 20);
    state.counters["outline_entries"] = double(entries);
    state.counters["median_s"] = Median(times);
    state.counters["memchr_s"] = Median(scans);
    state.counters["memchr_joined_s"] = Median(joinedScans);
}
} // namespace

BENCHMARK(Enter_ScaleProject)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
