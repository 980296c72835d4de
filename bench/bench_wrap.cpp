// A large text just opened: the editor wraps it at column 80 in the background, a slice
// every other turn of the event loop, styling ahead in the turns between. How long each turn keeps the user waiting, how long the
// whole wrap takes, what a key typed meanwhile costs, and a jump to its end.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "editor/EditorWindow.h"
#include "editor/LineJump.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
using Sci = QsciScintillaBase;

const LineList& TextOfMegabytes(size_t megabytes)
{
    static std::map<size_t, LineList> texts;
    auto it = texts.find(megabytes);
    if (it == texts.end())
        it = texts.emplace(megabytes, gen::ScriptOfSize(megabytes << 20, 61)).first;
    return it->second;
}

// Turns of the event loop after a text is shown, until three in a row do nothing
// measurable: the longest turn and the time until then.
struct Turns {
    double Longest = 0;
    double Total = 0;
};

Turns RunUntilQuiet()
{
    constexpr double kQuiet = 0.0002;
    Turns t;
    int quiet = 0;
    for (int pass = 0; pass < 1000000 && quiet < 3; ++pass) {
        const double d = TimeOf([] { QApplication::processEvents(QEventLoop::AllEvents); });
        t.Longest = std::max(t.Longest, d);
        t.Total += d;
        quiet = d < kQuiet ? quiet + 1 : 0;
    }
    return t;
}

// A text of that many megabytes opened in its editor window, then the event loop run
// until the editor has nothing left to do.
void Wrap_AfterOpening(benchmark::State& state)
{
    const LineList& lines = TextOfMegabytes(size_t(state.range(0)));
    BenchHost& host = SharedHost();
    Turns turns;
    double opening = 0;
    for (auto _ : state) {
        host.Reset();
        TForm2* window = nullptr;
        opening = TimeOf([&] { window = host.OpenSingleText("wrap.pua", lines); });
        turns = RunUntilQuiet();
        state.SetIterationTime(turns.Total);
        benchmark::DoNotOptimize(window);
    }
    state.counters["open_s"] = opening;
    state.counters["longest_turn_s"] = turns.Longest;
    state.counters["lines"] = double(lines.size());
    host.Reset();
}

// Characters typed in the middle of a text of that many lines right after it is opened,
// while the editor still wraps it: each key with the styling its paint needs, then one
// turn of the event loop (the paint and a slice of the background work) timed beside.
void Typing_TForm2WhileWrapping(benchmark::State& state)
{
    BenchHost& host = SharedHost();
    const LineList& lines = SharedScript(size_t(state.range(0)));
    host.Reset();
    host.Lists = EngineWordLists();
    TForm2* window = host.OpenSingleText("typing.pua", lines);
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    editor->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(lines.size() / 2));
    int typed = 0;
    double turns = 0, longestTurn = 0;
    for (auto _ : state) {
        state.SetIterationTime(TimeOf([&] {
            TypeChar(editor, QLatin1Char('x'));
            StyleForPaint(editor);
        }));
        const double turn = TimeOf([] { QApplication::processEvents(QEventLoop::AllEvents); });
        turns += turn;
        longestTurn = std::max(longestTurn, turn);
        ++typed;
    }
    state.counters["turn_ms"] = typed > 0 ? turns / typed * 1e3 : 0;
    state.counters["longest_turn_ms"] = longestTurn * 1e3;
    host.Reset();
}

// A landmark jump (as the navigation list and the structure window make) to a line near the
// end of a 16 MB text right after it is opened: the jump is timed, and beside it the paint
// that shows the line.
void Jump_AfterOpening(benchmark::State& state)
{
    const LineList& lines = TextOfMegabytes(size_t(state.range(0)));
    BenchHost& host = SharedHost();
    const int line = int(lines.size()) - 10;
    double painting = 0;
    long iterations = 0;
    bool atTop = true;
    for (auto _ : state) {
        host.Reset();
        TForm2* window = host.OpenSingleText("jump.pua", lines);
        QsciScintilla* editor = window->SynEdit1;
        state.SetIterationTime(TimeOf([&] { ShowLineAtTop(editor, line); }));
        painting += TimeToPaint(editor);
        ++iterations;
        atTop = atTop && editor->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                               (unsigned long)editor->SendScintilla(Sci::SCI_GETCURRENTPOS)) == line;
    }
    if (!atTop)
        state.SkipWithError("the caret did not reach the line");
    state.counters["paint_s"] = iterations > 0 ? painting / double(iterations) : 0;
    host.Reset();
}
} // namespace

BENCHMARK(Jump_AfterOpening)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Wrap_AfterOpening)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Typing_TForm2WhileWrapping)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
