// The Enter key in the main file of a project, in the real main window: the editor takes
// the line break, the text goes back into memory and every file of the project is
// outlined again from the base word lists, then the open editors restyle for the new
// keywords, and what the next paint needs is styled. The projects are as a user has them:
// each file's rooms named after it, and 20 editor windows open. Beside it, one memchr
// pass over the same texts, in the same run.
#include "BenchHost.h"
#include "Results.h"
#include "Timing.h"
#include "generators.h"

#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"
#include "commands/ProjectCommands.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {
using Sci = QsciScintillaBase;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A project of that many modules of that many lines and a main file of as many, with
// distinct room names; written once for the run.
const gen::ScaleProject& EnterProject(int modules, size_t lines)
{
    static std::map<std::pair<int, size_t>, std::unique_ptr<gen::ScaleProject>> projects;
    auto& made = projects[{modules, lines}];
    if (!made) {
        made = std::make_unique<gen::ScaleProject>(modules, lines, 71 + uint64_t(modules), true);
        AtBenchExit([&made] { made.reset(); });
    }
    return *made;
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

// The project read as the IDE reads it, its first modules opened beside the main file
// (that many editor windows in all), the main file's editor in front with the caret at the end
// of its middle line; Enter is pressed there and taken back, over and over.
void EnterInMainFile(benchmark::State& state, const gen::ScaleProject& project, int editors)
{
    SilentDialogs ask;
    TForm1 form(&ask, QDir::tempPath() + QStringLiteral("/zide_bench_enter_unused.xml"));
    form.show();
    form.FormActivate();
    Settle();
    ReadProjectShowingMain(form, project.ProjectPath);
    for (int m = 1; m < editors; ++m) {
        char name[64];
        std::snprintf(name, sizeof name, m % 10 == 0 ? "lib\\module_%03d.pua" : "module_%03d.pua", m);
        OpenText(form, name);
    }
    OpenText(form, "main.pua");
    Settle();
    TForm2* window = FindEditor(form, "main.pua", form.Reg().CurrentProject, false);
    int open = 0;
    for (QMdiSubWindow* w : form.WorkspaceWindows())
        open += qobject_cast<TForm2*>(w) != nullptr;
    if (!window || open != editors) {
        state.SkipWithError("the editors did not open");
        return;
    }
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    editor->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(lines / 2));
    editor->SendScintilla(Sci::SCI_LINEEND);
    const long at = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    Settle();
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
    bool refreshed = true, absent = true, restored = true;
    std::vector<double> times, scans, joinedScans;
    for (auto _ : state) {
        words.ItemList.push_back("stale"); // the refresh starts again from the base lists
        const double t = TimeOf([&] {
            PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
            StyleForPaint(editor);
        });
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
        // The line break and its indentation taken out again, outside the timing, as the
        // user would; the next Enter copies back that change.
        const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
        editor->SendScintilla(Sci::SCI_DELETERANGE, (unsigned long)at, caret - at);
        restored = restored && editor->SendScintilla(Sci::SCI_GETLENGTH) == length;
        editor->SendScintilla(Sci::SCI_GOTOPOS, (unsigned long)at);
        Settle();
    }
    if (!refreshed)
        state.SkipWithError("Enter did not refresh the outline");
    if (!absent)
        state.SkipWithError("the byte searched for occurs in the texts");
    if (!restored)
        state.SkipWithError("the line break was not taken back");
    state.counters["project_lines"] = double(project.TotalLines);
    state.counters["project_MB"] = double(bytes) / (1 << 20);
    state.counters["outline_entries"] = double(entries);
    state.counters["editors"] = open;
    state.counters["median_s"] = Median(times);
    // The first Enter after the project was read: nothing was kept of an outline yet.
    state.counters["first_s"] = times.empty() ? 0 : times.front();
    state.counters["memchr_s"] = Median(scans);
    state.counters["memchr_joined_s"] = Median(joinedScans);
}

// A project of range(0) modules × 2,000 lines and a 2,000-line main file, 20 editors open.
void Enter_Project(benchmark::State& state)
{
    EnterInMainFile(state, EnterProject(int(state.range(0)), 2000), 20);
}

// A project of one 100,000-line main file, its editor the only one.
void Enter_LargeFile(benchmark::State& state)
{
    EnterInMainFile(state, EnterProject(0, 100000), 1);
}
} // namespace

BENCHMARK(Enter_Project)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(Enter_LargeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
