// Find next over a 16 MB text in one editor beside std::search over the same bytes, and
// replace-all of 1,000 and 10,000 occurrences (one in ten lines, so the text grows with them).
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "editor/EditorWindow.h"
#include "editor/FindDialogs.h"
#include "editor/FindReplace.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
using Sci = QsciScintillaBase;

const std::string& Needle()
{
    static const std::string needle = QStringToWin1251(QStringLiteral("сокровище_найдено"));
    return needle;
}

// 16 MB of script (Windows-1251 bytes, CR LF between lines as the search sees them)
// with the needle once, on the last line.
const LineList& BigText()
{
    static const LineList lines = [] {
        LineList l = gen::ScriptOfSize(16u << 20, 41);
        l.push_back("<p>" + Needle() + "</p>");
        return l;
    }();
    return lines;
}

const std::string& BigTextJoined()
{
    static const std::string text = gen::JoinCrLfBetween(BigText());
    return text;
}

void Find_StdSearch(benchmark::State& state)
{
    const std::string& text = BigTextJoined();
    const std::string& needle = Needle();
    size_t found = 0;
    for (auto _ : state) {
        auto at = std::search(text.begin(), text.end(), needle.begin(), needle.end());
        benchmark::DoNotOptimize(at);
        found = size_t(at - text.begin());
    }
    if (found + needle.size() + 4 != text.size())
        state.SkipWithError("std::search did not find the last line");
    state.counters["MB"] = double(text.size()) / (1 << 20);
}

// 1 MB and 4 MB texts like the big one, the needle on the last line.
LineList TextWithNeedleAtEnd(size_t megabytes)
{
    LineList lines = gen::ScriptOfSize(megabytes << 20, 43);
    lines.push_back("<p>" + Needle() + "</p>");
    return lines;
}

size_t NeedleOffset(const LineList& lines)
{
    return gen::JoinCrLfBetween(lines).size() - Needle().size() - 4;
}

struct FindSetup {
    TForm2* Window = nullptr;
    FindState* Find = nullptr;
};

FindSetup OpenForFind(const LineList& lines)
{
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    FindSetup s;
    s.Window = host.OpenSingleText("big.pua", lines);
    s.Find = &host.Find();
    s.Find->FoundPos = 0;
    s.Find->LSFindDialogW1().SetFindTextW(Win1251ToQString(Needle()));
    s.Find->LSFindDialogW1().SetOptions(frDown);
    return s;
}

// "Найти далее" with the find dialog's text, the last match forgotten: the search runs
// from the top of the editor to the needle on its last line. The first find after
// opening also styles and wraps the text down to the match (timed on its own below);
// that is done before the timing here.
void Find_FindNext(benchmark::State& state)
{
    FindSetup s = OpenForFind(BigText());
    QsciScintilla* editor = s.Window->SynEdit1;
    // The editor wraps with a layout cache of the whole document, which makes styling
    // it line by line quadratic; the one-time styling before the timing is done with
    // a page-sized cache, then the editor's own setting is put back.
    const long cache = editor->SendScintilla(Sci::SCI_GETLAYOUTCACHE);
    editor->SendScintilla(Sci::SCI_SETLAYOUTCACHE, (unsigned long)Sci::SC_CACHE_PAGE);
    N23Click(*s.Find);
    Settle();
    editor->SendScintilla(Sci::SCI_SETLAYOUTCACHE, (unsigned long)cache);
    Settle();
    const int expected = int(BigTextJoined().size() - Needle().size() - 4) + 1;
    bool allFound = true;
    for (auto _ : state) {
        s.Find->FoundPos = 0;
        state.SetIterationTime(TimeOf([&] { N23Click(*s.Find); }));
        allFound = allFound && s.Find->FoundPos == expected;
        Settle();
    }
    if (!allFound)
        state.SkipWithError("the find did not stop at the needle");
    if (editor->selectedText() != Win1251ToQString(Needle()))
        state.SkipWithError("the match was not selected");
    state.counters["MB"] = double(BigTextJoined().size()) / (1 << 20);
    SharedHost().Reset();
}

// The first "Найти далее" after a text is opened, the match on its last line: 1, 4 and
// 16 MB. The find is timed, and beside it the paint that shows the match (the turns of the
// event loop until the editor has painted), which styles the text down to it.
void Find_FirstFindAfterOpening(benchmark::State& state)
{
    const LineList lines = TextWithNeedleAtEnd(size_t(state.range(0)));
    const int expected = int(NeedleOffset(lines)) + 1;
    bool allFound = true;
    double painting = 0;
    long iterations = 0;
    for (auto _ : state) {
        FindSetup s = OpenForFind(lines);
        state.SetIterationTime(TimeOf([&] { N23Click(*s.Find); }));
        painting += TimeToPaint(s.Window->SynEdit1);
        ++iterations;
        allFound = allFound && s.Find->FoundPos == expected
                   && s.Window->SynEdit1->selectedText() == Win1251ToQString(Needle());
        SharedHost().Reset();
    }
    if (!allFound)
        state.SkipWithError("the find did not select the needle");
    state.counters["lines"] = double(lines.size());
    state.counters["paint_s"] = iterations > 0 ? painting / double(iterations) : 0;
}

// "Найти далее" over the 16 MB text, styled and wrapped to the match, right after a
// character was typed at its top: the text the searches keep is taken again.
void Find_FindNextAfterAnEdit(benchmark::State& state)
{
    FindSetup s = OpenForFind(BigText());
    QsciScintilla* editor = s.Window->SynEdit1;
    N23Click(*s.Find);
    Settle();
    const int expected = int(BigTextJoined().size() - Needle().size() - 4) + 1 + 1;
    bool allFound = true;
    for (auto _ : state) {
        editor->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
        TypeChar(editor, QLatin1Char('x'));
        Settle();
        s.Find->FoundPos = 0;
        state.SetIterationTime(TimeOf([&] { N23Click(*s.Find); }));
        allFound = allFound && s.Find->FoundPos == expected;
        Settle();
        editor->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
        PressKey(editor, Qt::Key_Delete, QString());
        Settle();
    }
    if (!allFound)
        state.SkipWithError("the find did not stop at the needle");
    SharedHost().Reset();
}

// Replace-all in a text open for a while (styled and wrapped to its end), then back: each
// iteration replaces the occurrences one way, the next one back again. The paint that
// follows (the turns of the event loop until the editor has painted) is timed beside; the
// wrapping of the changed lines that goes on in the background after it is left to finish
// outside the timing.
void ReplaceAll(benchmark::State& state)
{
    const size_t occurrences = size_t(state.range(0));
    const std::string from = QStringToWin1251(QStringLiteral("ключ_старый"));
    const std::string to = QStringToWin1251(QStringLiteral("ключ_новый"));
    const LineList lines = gen::ScriptWithOccurrences(occurrences, 10, from, 51);
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    TForm2* window = host.OpenSingleText("replace.pua", lines);
    LetBackgroundWorkFinish();
    FindState& find = host.Find();
    find.LSReplaceDialogW1().SetOptions(frDown | frReplaceAll);
    bool back = false;
    size_t replaced = 0;
    double painting = 0;
    long iterations = 0;
    for (auto _ : state) {
        find.FoundPos = 0;
        find.LSReplaceDialogW1().SetFindTextW(Win1251ToQString(back ? to : from));
        find.LSReplaceDialogW1().SetReplaceTextW(Win1251ToQString(back ? from : to));
        state.SetIterationTime(TimeOf([&] { LSReplaceDialogW1Replace(find); }));
        painting += TimeToPaint(window->SynEdit1);
        ++iterations;
        if (replaced == 0) {
            const std::string text = gen::JoinCrLfBetween(window->Lines());
            for (size_t at = text.find(to); at != std::string::npos; at = text.find(to, at + 1))
                ++replaced;
        }
        LetBackgroundWorkFinish();
        back = !back;
    }
    if (replaced != occurrences)
        state.SkipWithError("not every occurrence was replaced");
    state.counters["occurrences"] = double(occurrences);
    state.counters["paint_s"] = iterations > 0 ? painting / double(iterations) : 0;
    state.counters["lines"] = double(lines.size());
    host.Reset();
}
} // namespace

BENCHMARK(Find_StdSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Find_FindNext)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Find_FirstFindAfterOpening)->Arg(1)->Arg(4)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Find_FindNextAfterAnEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReplaceAll)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6)->Repetitions(3);
