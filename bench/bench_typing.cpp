// One typed character in the middle of a 1,000-line and a 100,000-line text: the key as
// the editor receives it, its notifications, and the styles and fold levels the next
// paint needs. Three editors show where the time goes: the component alone, the
// component with our settings and editor features, and the real editor window.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"

#include "editor/EditorSettings.h"
#include "editor/EditorWindow.h"

#include <QApplication>
#include <QPointer>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {
using Sci = QsciScintillaBase;

QsciScintilla* KeptEditor(bool withSettings)
{
    static QsciScintilla* editors[2] = {nullptr, nullptr};
    QsciScintilla*& editor = editors[withSettings ? 1 : 0];
    if (!editor) {
        editor = new QsciScintilla;
        if (withSettings) {
            ApplyEditorSettings(*editor);
            AttachEditorFeatures(*editor);
        } else {
            editor->setUtf8(true);
            editor->setEolMode(QsciScintilla::EolUnix);
        }
        editor->resize(627, 447);
        editor->show();
        editor->activateWindow();
        editor->setFocus();
        QsciScintilla** slot = &editor;
        AtBenchExit([slot] {
            delete *slot;
            *slot = nullptr;
        });
    }
    return editor;
}

void TypeInTheMiddle(benchmark::State& state, QsciScintilla* editor)
{
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    editor->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(lines / 2));
    editor->SendScintilla(Sci::SCI_SCROLLCARET);
    Settle();
    StyleForPaint(editor);
    LetBackgroundWorkFinish();
    int typed = 0;
    double painting = 0;
    for (auto _ : state) {
        state.SetIterationTime(TimeOf([&] {
            TypeChar(editor, QLatin1Char('x'));
            StyleForPaint(editor);
        }));
        // What the event loop does next (the paint, timers the key started) is timed
        // on its own; the character is taken back outside the timing.
        painting += TimeOf([] { Settle(); });
        PressKey(editor, Qt::Key_Backspace, QString());
        StyleForPaint(editor);
        Settle();
        if (++typed % 256 == 0)
            editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    }
    if (editor->SendScintilla(Sci::SCI_GETLENGTH) != length)
        state.SkipWithError("the typed characters did not reach the text");
    state.counters["lines"] = double(lines);
    state.counters["paint_ms"] = typed > 0 ? painting / typed * 1e3 : 0;
}

// The editor component alone, no lexer, no settings of ours.
void Typing_BareEditor(benchmark::State& state)
{
    QsciScintilla* editor = KeptEditor(false);
    editor->SendScintilla(Sci::SCI_SETTEXT, SharedScriptUtf8(size_t(state.range(0))).c_str());
    TypeInTheMiddle(state, editor);
}

// Our settings and small editor features (caret line, wrap at the edge, line numbers,
// trimming, tabs, help keys), no lexer.
void Typing_EditorSettings(benchmark::State& state)
{
    QsciScintilla* editor = KeptEditor(true);
    editor->SendScintilla(Sci::SCI_SETTEXT, SharedScriptUtf8(size_t(state.range(0))).c_str());
    TypeInTheMiddle(state, editor);
}

// The editor window as the IDE opens a text: highlighter, folding, features, completion.
// The window stays open from one run of the same size to the next: bringing the middle
// of a 100,000-line text on screen the first time styles everything above it, which is
// set-up, not typing.
void Typing_TForm2(benchmark::State& state)
{
    static QPointer<TForm2> window;
    static long openedFor = 0;
    BenchHost& host = SharedHost();
    if (!window || openedFor != state.range(0)) {
        host.Reset();
        host.Lists = EngineWordLists();
        window = host.OpenSingleText("typing.pua", SharedScript(size_t(state.range(0))));
        openedFor = long(state.range(0));
    }
    window->SynEdit1->setFocus();
    TypeInTheMiddle(state, window->SynEdit1);
}
// "<lua>--[[" typed key by key in the middle of the 100,000-line text in the editor window:
// the "[[" makes the line end inside a block comment, so every line below it reads
// otherwise. Each key is timed with the styling the next paint needs; the text is given
// back (Backspace, key by key) outside the timing.
void Typing_BlockOpener(benchmark::State& state)
{
    static QPointer<TForm2> window;
    BenchHost& host = SharedHost();
    constexpr size_t kLines = 100000;
    if (!window) {
        host.Reset();
        host.Lists = EngineWordLists();
        window = host.OpenSingleText("opener.pua", SharedScript(kLines));
    }
    QsciScintilla* editor = window->SynEdit1;
    editor->setFocus();
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    editor->SendScintilla(Sci::SCI_GOTOLINE, (unsigned long)(kLines / 2));
    editor->SendScintilla(Sci::SCI_SCROLLCARET);
    Settle();
    StyleForPaint(editor);
    LetBackgroundWorkFinish();
    const QString opener = QStringLiteral("<lua>--[[");
    double worst = 0, painting = 0;
    long long keys = 0;
    for (auto _ : state) {
        double typing = 0;
        for (QChar c : opener) {
            const double t = TimeOf([&] {
                TypeChar(editor, c);
                StyleForPaint(editor);
            });
            typing += t;
            worst = std::max(worst, t);
            painting += TimeOf([] { Settle(); });
            ++keys;
        }
        state.SetIterationTime(typing / opener.size());
        for (int k = 0; k < opener.size(); ++k) {
            PressKey(editor, Qt::Key_Backspace, QString());
            StyleForPaint(editor);
            Settle();
        }
        editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    }
    if (editor->SendScintilla(Sci::SCI_GETLENGTH) != length)
        state.SkipWithError("the typed characters did not reach the text");
    state.counters["worst_key_ms"] = worst * 1e3;
    state.counters["paint_ms"] = keys > 0 ? painting / double(keys) * 1e3 : 0;
}
} // namespace

// A quarter of a second of typing: every iteration also spends some forty times its timed
// part outside the timing (the paint, the Backspace and its paint), so a second of typed
// characters would make these rows alone run for minutes.
BENCHMARK(Typing_BareEditor)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.25);
BENCHMARK(Typing_EditorSettings)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.25);
BENCHMARK(Typing_TForm2)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.25);
BENCHMARK(Typing_BlockOpener)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
