// The spelling check: the page on screen checked with nothing known yet (every word asked
// of the dictionary), and what the check adds to a typed character, measured with the
// check off and on in the same run.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"

#include "editor/EditorWindow.h"
#include "editor/SpellService.h"
#include "editor/SpellUnderline.h"
#include "editor/core/WordLists.h"
#include "support/SpellFixture.h"

#include <QPointer>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {
using Sci = QsciScintillaBase;

// A text opened in its editor window with the check on, its room names known.
TForm2* OpenForSpelling(const std::string& name, const LineList& lines)
{
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    std::vector<OutlineStep> steps = ScanLandmarks(TextLines(lines));
    TakeLandmarkWords(host.Lists, steps);
    SpellService::Instance().SetOn(true);
    SpellService::Instance().WaitForDictionary();
    return host.OpenSingleText(name, lines);
}

const LineList& FixtureLines()
{
    static const LineList lines = MakeSpellFixture().Lines;
    return lines;
}

void ShowFrom(QsciScintilla* editor, long line)
{
    editor->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, editor->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
}

// The page on screen, everything forgotten first: what a user meets when a file is opened
// or the check turned on. Arg 0: the 20,000-word fixture at its top; 1: its middle; 2: the
// middle of a 100,000-line script, where the states of the 50,000 lines above are read too.
void Spelling_VisiblePage(benchmark::State& state)
{
    const bool big = state.range(0) == 2;
    const LineList& lines = big ? SharedScript(100000) : FixtureLines();
    QPointer<TForm2> window = OpenForSpelling("spelling.pua", lines);
    QsciScintilla* editor = window->SynEdit1;
    ShowFrom(editor, state.range(0) == 0 ? 0 : long(lines.size() / 2));
    LetBackgroundWorkFinish();
    SpellUnderline* spelling = SpellUnderline::Of(editor);
    long underlined = 0;
    for (auto _ : state) {
        spelling->Restart();
        SpellService::Instance().ForgetAnswers();
        state.SetIterationTime(TimeOf([&] { spelling->CheckVisible(); }));
    }
    for (long pos = 0, length = editor->SendScintilla(Sci::SCI_GETLENGTH); pos < length;) {
        const long end = editor->SendScintilla(Sci::SCI_INDICATOREND, SpellUnderline::Indicator, pos);
        underlined += editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, SpellUnderline::Indicator, pos) ? 1 : 0;
        if (end <= pos)
            break;
        pos = end;
    }
    state.counters["rows"] = double(editor->SendScintilla(Sci::SCI_LINESONSCREEN));
    state.counters["words_asked"] = double(SpellService::Instance().AnswersKept());
    state.counters["underlined"] = double(underlined);
    SpellService::Instance().SetOn(false);
    SharedHost().Reset();
}

// One typed character in the middle of the text in the editor window, timed as row 4 times
// it (the key and the styling the next paint needs), first with the check off, then on
// (the whole text checked before the typing starts). Beside it, the check that follows the
// pause after the key, of the lines on screen with the changed one among them.
void Spelling_Keystroke(benchmark::State& state)
{
    const LineList& lines = state.range(0) == 0 ? FixtureLines() : SharedScript(size_t(state.range(0)));
    QPointer<TForm2> window = OpenForSpelling("keys.pua", lines);
    QsciScintilla* editor = window->SynEdit1;
    SpellUnderline* spelling = SpellUnderline::Of(editor);
    editor->setFocus();
    editor->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(lines.size() / 2));
    editor->SendScintilla(Sci::SCI_SCROLLCARET);
    Settle();
    StyleForPaint(editor);
    LetBackgroundWorkFinish();
    constexpr int kKeys = 300;
    auto typeKeys = [&](double* afterPause) {
        std::vector<double> times;
        for (int k = 0; k < kKeys; ++k) {
            times.push_back(TimeOf([&] {
                TypeChar(editor, QChar(0x0444)); // ф
                StyleForPaint(editor);
            }));
            Settle();
            if (afterPause)
                *afterPause += TimeOf([&] { spelling->CheckVisible(); });
            PressKey(editor, Qt::Key_Backspace, QString());
            StyleForPaint(editor);
            Settle();
            if (afterPause)
                spelling->CheckVisible();
        }
        editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    double off = 0, on = 0, afterPause = 0;
    for (auto _ : state) {
        SpellService::Instance().SetOn(false);
        Settle();
        off = typeKeys(nullptr);
        SpellService::Instance().SetOn(true);
        spelling->CheckAll();
        Settle();
        on = typeKeys(&afterPause);
        state.SetIterationTime(on);
    }
    state.counters["off_s"] = off;
    state.counters["on_s"] = on;
    state.counters["added_s"] = on - off;
    state.counters["after_pause_s"] = afterPause / kKeys;
    state.counters["lines"] = double(lines.size());
    SpellService::Instance().SetOn(false);
    SharedHost().Reset();
}
} // namespace

BENCHMARK(Spelling_VisiblePage)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(Spelling_Keystroke)->Arg(0)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);
