// The completion pop-up with 50,000 entries: the time of one typed character while the
// list is open (the editor takes the key, the list follows the word), narrowing as a
// word is typed, and widening again on Backspace.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"
#include "generators.h"

#include "editor/Completion.h"
#include "editor/EditorWindow.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

namespace {
using Sci = QsciScintillaBase;
constexpr size_t kEntries = 50000;

// The word typed: a room stem shared by many entries, then digits.
QString TypedWord()
{
    return Win1251ToQString(gen::RoomName(1208)); // "комната_1208"
}

struct CompletionSetup {
    TForm2* Window = nullptr;
    QsciScintilla* Editor = nullptr;
    CompletionPopup* Popup = nullptr;
};

CompletionSetup Prepare()
{
    BenchHost& host = SharedHost();
    host.Reset();
    host.Lists = EngineWordLists();
    CompletionSetup s;
    s.Window = host.OpenSingleText("completion.pua", SharedScript(1000));
    s.Editor = s.Window->SynEdit1;
    s.Editor->setFocus();
    // Exactly the entries generated, as many as a large project's outline brings.
    static const gen::CompletionEntries entries = gen::CompletionLists(kEntries, 21);
    host.Lists.ItemList = entries.Items;
    host.Lists.InsertList = entries.Inserts;
    s.Popup = &host.Completion();
    s.Popup->Bind(s.Editor);
    // A fresh line at the end of the text, where the word is typed.
    s.Editor->SendScintilla(Sci::SCI_DOCUMENTEND);
    s.Editor->SendScintilla(Sci::SCI_NEWLINE);
    Settle();
    return s;
}

void OpenList(const CompletionSetup& s)
{
    PressKey(s.Editor, Qt::Key_Space, QStringLiteral(" "), Qt::ControlModifier);
}

// Closes the list and takes the typed word back, outside the timing.
void TakeBack(const CompletionSetup& s)
{
    PressKey(s.Editor, Qt::Key_Escape, QString());
    const long caret = s.Editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long line = s.Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)caret);
    const long start = s.Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    s.Editor->SendScintilla(Sci::SCI_SETSEL, (unsigned long)start, caret);
    s.Editor->SendScintilla(Sci::SCI_REPLACESEL, 0UL, "");
    s.Editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    Settle();
}

// Per typed character of the word, the list open from an empty word (all entries).
void Completion_TypeWord(benchmark::State& state)
{
    const CompletionSetup s = Prepare();
    const QString word = TypedWord();
    size_t shownAfterFirst = 0, shownAtEnd = 0;
    bool stayedOpen = true;
    for (auto _ : state) {
        OpenList(s);
        if (s.Popup->Matches().size() != kEntries) {
            state.SkipWithError("the list did not open with every entry");
            break;
        }
        double seconds = 0;
        for (int i = 0; i < word.size(); ++i) {
            seconds += TimeOf([&] { TypeChar(s.Editor, word[i]); });
            if (i == 0)
                shownAfterFirst = s.Popup->Matches().size();
        }
        stayedOpen = stayedOpen && s.Popup->IsOpen();
        shownAtEnd = s.Popup->Matches().size();
        state.SetIterationTime(seconds / double(word.size()));
        TakeBack(s);
    }
    if (!stayedOpen || shownAtEnd == 0)
        state.SkipWithError("the list did not follow the typed word");
    state.counters["entries"] = double(kEntries);
    state.counters["shown_after_1st"] = double(shownAfterFirst);
    state.counters["shown_at_end"] = double(shownAtEnd);
    SharedHost().Reset();
}

// Backspace after the first letters: the list widens, every entry is looked at again.
void Completion_Backspace(benchmark::State& state)
{
    const CompletionSetup s = Prepare();
    const QString word = TypedWord().left(3);
    size_t narrow = 0, wide = 0;
    for (auto _ : state) {
        OpenList(s);
        for (QChar c : word)
            TypeChar(s.Editor, c);
        narrow = s.Popup->Matches().size();
        state.SetIterationTime(TimeOf([&] { PressKey(s.Editor, Qt::Key_Backspace, QString()); }));
        wide = s.Popup->Matches().size();
        TakeBack(s);
    }
    if (wide <= narrow)
        state.SkipWithError("Backspace did not widen the list");
    state.counters["shown_before"] = double(narrow);
    state.counters["shown_after"] = double(wide);
    SharedHost().Reset();
}
} // namespace

BENCHMARK(Completion_TypeWord)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Completion_Backspace)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
