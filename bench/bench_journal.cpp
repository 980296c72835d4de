// The recovery journal on the typing path. Its UI thread's share: a look at the unsaved
// texts that finds a 1 MB text changed copies its bytes and hands them to the writer (the
// conversion and the write run on the writer's thread, timed beside). And typing into a
// 100,000-line text with the journal on against off, phases of each in turn in one run,
// every key timed with its styling and the turn of the event loop after it (where the
// journal's look runs when its time comes).
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"

#include "app/RecoveryJournal.h"
#include "editor/EditorWindow.h"
#include "recovery/StateFolder.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {
using Sci = QsciScintillaBase;

// A state folder of the benchmark's own, not the user's.
QString BenchStateFolder()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        SetStateFolder(dir.path());
        AtBenchExit([] { SetStateFolder(QString()); });
        return true;
    }();
    (void)set;
    return dir.path();
}

// The first lines of the shared script that make at least bytes of text.
LineList LinesOfAbout(size_t bytes)
{
    const LineList& all = SharedScript(100000);
    LineList lines;
    size_t total = 0;
    for (const std::string& line : all) {
        if (total >= bytes)
            break;
        lines.push_back(line);
        total += line.size() + 1;
    }
    return lines;
}

TForm2* OpenModified(BenchHost& host, const char* name, const LineList& lines)
{
    host.Reset();
    host.Lists = EngineWordLists();
    TForm2* window = host.OpenSingleText(name, lines);
    window->SynEdit1->setFocus();
    window->SynEdit1->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(lines.size() / 2));
    TypeChar(window->SynEdit1, QLatin1Char('x'));
    Settle();
    LetBackgroundWorkFinish();
    return window;
}

void Journal_UIShare(benchmark::State& state)
{
    BenchStateFolder();
    BenchHost& host = SharedHost();
    TForm2* window = OpenModified(host, "journal.pua", LinesOfAbout(size_t(1) << 20));
    const long bytes = window->SynEdit1->SendScintilla(Sci::SCI_GETLENGTH);
    auto journal = std::make_unique<RecoveryJournal>(host);
    double writing = 0;
    long long rounds = 0;
    for (auto _ : state) {
        // Changed since the last look, as after a key: the look takes the text again.
        TypeChar(window->SynEdit1, QLatin1Char('y'));
        state.SetIterationTime(TimeOf([&] { journal->Pass(); }));
        writing += TimeOf([&] { journal->Flush(); });
        ++rounds;
    }
    if (journal->Done() < uint64_t(rounds))
        state.SkipWithError("the journal did not write every look's text");
    journal.reset();
    state.counters["text_MB"] = double(bytes) / (1 << 20);
    state.counters["writer_ms"] = rounds > 0 ? writing / double(rounds) * 1e3 : 0;
}

// Keys typed with the journal off and on, in turns; the text grows by the typed keys.
void Journal_Typing(benchmark::State& state)
{
    BenchStateFolder();
    BenchHost& host = SharedHost();
    static QPointer<TForm2> window;
    if (!window)
        window = OpenModified(host, "journal-typing.pua", SharedScript(100000));
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    StyleForPaint(editor);
    Settle();
    double on = 0, off = 0;
    long long onKeys = 0, offKeys = 0;
    constexpr int KeysPerPhase = 100; // short phases in turn, so that the machine's load falls on both alike
    for (auto _ : state) {
        double timed = 0;
        for (const bool journaling : {false, true}) {
            std::unique_ptr<RecoveryJournal> journal;
            if (journaling)
                journal = std::make_unique<RecoveryJournal>(host);
            double phase = 0;
            for (int k = 0; k < KeysPerPhase; ++k)
                phase += TimeOf([&] {
                    TypeChar(editor, QLatin1Char('z'));
                    StyleForPaint(editor);
                    Settle();
                });
            (journaling ? on : off) += phase;
            (journaling ? onKeys : offKeys) += KeysPerPhase;
            timed += phase;
            journal.reset(); // outside the timing: the writer finishes and the session goes
        }
        state.SetIterationTime(timed / (2 * KeysPerPhase));
        editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    }
    state.counters["on_s"] = onKeys ? on / double(onKeys) : 0;
    state.counters["off_s"] = offKeys ? off / double(offKeys) : 0;
}
} // namespace

BENCHMARK(Journal_UIShare)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(Journal_Typing)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(16);
