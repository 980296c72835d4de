// A 1,000,000-line script opened alone in its editor window, as a user opens one: the
// memory it takes (in a fresh child process, step by step), unfolding everything after
// folding everything, and Enter at a line end right after opening and then again.
#include "BenchHost.h"
#include "Child.h"
#include "Shared.h"
#include "Timing.h"

#include "editor/EditorWindow.h"

#include <QDir>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
using Sci = QsciScintillaBase;
constexpr size_t kLines = 1000000;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The script opened in the shared host's editor window, just shown.
TForm2* OpenHugeFile()
{
    BenchHost& host = SharedHost();
    host.Reset();
    return host.OpenSingleText("huge.pua", SharedScript(kLines));
}

// The probe reads the script from disk as the IDE reads a file, and notes its memory
// after each step; beside it, the bare Qt program's peak with its window painted.
void HugeFile_Memory(benchmark::State& state)
{
    const std::string path = QDir::tempPath().toStdString() + "/zide_bench_huge.pua";
    const std::string bytes = JoinLinesCrLf(SharedScript(kLines));
    std::ofstream(path, std::ios::binary) << bytes;
    std::map<std::string, double> steps;
    long long length = 0, lines = 0, barePeak = 0;
    for (auto _ : state) {
        const ChildRun probe = RunChild(ProbeProgram(), {QStringLiteral("--huge-file-probe"), QString::fromStdString(path)});
        if (!probe.Ok) {
            state.SkipWithError("the huge-file probe failed");
            return;
        }
        std::istringstream out(probe.Out);
        std::string step;
        while (out >> step) {
            if (step == "length") {
                std::string word;
                out >> length >> word >> lines;
                continue;
            }
            long long peak = 0, current = 0, allocated = 0;
            out >> peak >> current >> allocated;
            steps[step + "_peak_MB"] = double(peak) / (1 << 20);
            steps[step + "_rss_MB"] = double(current) / (1 << 20);
            steps[step + "_malloc_MB"] = double(allocated) / (1 << 20);
        }
        const ChildRun bare = RunChild(BareQtProgram(), {QStringLiteral("--painted")});
        if (!bare.Ok || std::sscanf(bare.Out.c_str(), "%lld", &barePeak) != 1) {
            state.SkipWithError("the bare Qt program failed");
            return;
        }
    }
    std::remove(path.c_str());
    if (lines < (long long)kLines || steps.empty()) {
        state.SkipWithError("the probe did not open the whole script");
        return;
    }
    for (const auto& [name, value] : steps)
        state.counters[name] = value;
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    state.counters["editor_MB"] = double(length) / (1 << 20);
    state.counters["bare_qt_peak_MB"] = double(barePeak) / (1 << 20);
}

// Everything folded (outside the timing), then unfolded, each with the paint after it:
// what the fold margin's Ctrl+Shift click does in a text just opened.
void HugeFile_UnfoldAll(benchmark::State& state)
{
    TForm2* window = OpenHugeFile();
    QsciScintilla* editor = window->SynEdit1;
    std::vector<double> folds;
    bool hidden = true, shown = true;
    for (auto _ : state) {
        folds.push_back(TimeOf([&] { editor->foldAll(false); }) + TimeToPaint(editor));
        hidden = hidden && !editor->SendScintilla(Sci::SCI_GETALLLINESVISIBLE);
        const double t = TimeOf([&] { editor->foldAll(false); }) + TimeToPaint(editor);
        state.SetIterationTime(t);
        shown = shown && editor->SendScintilla(Sci::SCI_GETALLLINESVISIBLE);
    }
    if (!hidden || !shown)
        state.SkipWithError("folding everything hid nothing, or unfolding left lines hidden");
    state.counters["fold_all_s"] = Median(folds);
    SharedHost().Reset();
}

// Enter at the end of the middle line, with the styling the next paint needs; the line
// break taken out again between iterations. The first Enter after opening is reported
// beside the median, and one memchr pass over the text's lines for a scale.
void HugeFile_Enter(benchmark::State& state)
{
    TForm2* window = OpenHugeFile();
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    editor->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(lines / 2));
    editor->SendScintilla(Sci::SCI_LINEEND);
    const long at = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    Settle();
    const LineList& text = SharedScript(kLines);
    std::vector<double> times, scans;
    bool broken = true, restored = true, absent = true;
    for (auto _ : state) {
        const double t = TimeOf([&] {
            PressKey(editor, Qt::Key_Return, QStringLiteral("\r"));
            StyleForPaint(editor);
        });
        state.SetIterationTime(t);
        times.push_back(t);
        broken = broken && editor->SendScintilla(Sci::SCI_GETLINECOUNT) == lines + 1;
        scans.push_back(TimeOf([&] {
            bool found = false;
            for (const std::string& line : text)
                found |= std::memchr(line.data(), 0, line.size()) != nullptr;
            benchmark::DoNotOptimize(found);
            absent = absent && !found;
        }));
        const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
        editor->SendScintilla(Sci::SCI_DELETERANGE, (unsigned long)at, caret - at);
        restored = restored && editor->SendScintilla(Sci::SCI_GETLENGTH) == length;
        editor->SendScintilla(Sci::SCI_GOTOPOS, (unsigned long)at);
        Settle();
    }
    if (!broken || !restored || !absent)
        state.SkipWithError("Enter did not break the line, or it was not taken back");
    state.counters["median_s"] = Median(times);
    state.counters["first_s"] = times.empty() ? 0 : times.front();
    state.counters["memchr_s"] = Median(scans);
    SharedHost().Reset();
}
} // namespace

BENCHMARK(HugeFile_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HugeFile_UnfoldAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HugeFile_Enter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
