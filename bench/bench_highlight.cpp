// Styling a whole 100,000-line script: our highlighter, in its classic and its exact Lua
// mode, beside the editor component's own Lua lexer on the same text in a real editor;
// and the outline of the same text.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"

#include "editor/Outline.h"
#include "editor/ScriptHighlighter.h"
#include "editor/core/ScanMode.h"
#include "editor/core/WordLists.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

namespace {
using Sci = QsciScintillaBase;
constexpr size_t kLines = 100000;

// The editor as both lexers get it: UTF-8, the fold margin on, shown offscreen.
QsciScintilla* NewEditor()
{
    auto* editor = new QsciScintilla;
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolUnix);
    editor->resize(870, 640);
    editor->show();
    Settle();
    return editor;
}

void UseFolding(QsciScintilla* editor)
{
    editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    editor->SendScintilla(Sci::SCI_SETPROPERTY, "fold", "1");
}

// The keywords the highlighter reads while a project with this text is open: the
// engine's words, then the text's rooms and functions.
WordLists& HighlightLists()
{
    static WordLists* lists = nullptr;
    if (!lists) {
        lists = new WordLists(EngineWordLists());
        OutlineText(*lists, SharedScript(kLines), nullptr, nullptr, std::string());
        AtBenchExit([] { delete lists; lists = nullptr; });
    }
    return *lists;
}

QsciScintilla* OurEditor()
{
    static QsciScintilla* editor = nullptr;
    if (!editor) {
        editor = NewEditor();
        editor->setLexer(new ScriptHighlighter(HighlightLists().KeyWords, editor));
        UseFolding(editor);
        AtBenchExit([] { delete editor; editor = nullptr; });
    }
    return editor;
}

QsciScintilla* LuaEditor()
{
    static QsciScintilla* editor = nullptr;
    if (!editor) {
        editor = NewEditor();
        editor->setLexer(new QsciLexerLua(editor));
        UseFolding(editor);
        AtBenchExit([] { delete editor; editor = nullptr; });
    }
    return editor;
}

// Sets the text (not timed), then times styling the whole document: styles and fold levels.
// Returns the seconds; ok is cleared when styling stopped short or set no fold levels.
double StyleWholeText(QsciScintilla* editor, bool& ok)
{
    const std::string& text = SharedScriptUtf8(kLines);
    editor->SendScintilla(Sci::SCI_SETTEXT, text.c_str());
    const double seconds = TimeOf([&] { editor->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L); });
    ok = ok && editor->SendScintilla(Sci::SCI_GETENDSTYLED) == editor->SendScintilla(Sci::SCI_GETLENGTH);
    return seconds;
}

long FoldHeaders(QsciScintilla* editor)
{
    long headers = 0;
    const long lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line)
        if (editor->SendScintilla(Sci::SCI_GETFOLDLEVEL, (unsigned long)line) & Sci::SC_FOLDLEVELHEADERFLAG)
            ++headers;
    return headers;
}

// Ours in the given mode, then the Lua lexer (in the classic mode, as the editors had it),
// in every iteration (see the XML benchmark).
void StyleBesideQsciLexerLua(benchmark::State& state, ScanMode mode)
{
    QsciScintilla* our = OurEditor();
    QsciScintilla* lua = LuaEditor();
    bool whole = true;
    double ours = 0, theirs = 0;
    long iterations = 0;
    for (auto _ : state) {
        SetScanMode(mode);
        const double a = StyleWholeText(our, whole);
        SetScanMode(ScanMode::Classic);
        const double b = StyleWholeText(lua, whole);
        state.SetIterationTime(a + b);
        ours += a;
        theirs += b;
        ++iterations;
    }
    const long ourHeaders = FoldHeaders(our), luaHeaders = FoldHeaders(lua);
    if (!whole)
        state.SkipWithError("a document was not styled to its end");
    if (ourHeaders == 0 || luaHeaders == 0)
        state.SkipWithError("no fold levels were set");
    state.counters["ours_s"] = ours / double(iterations);
    state.counters["lua_s"] = theirs / double(iterations);
    state.counters["lines"] = double(our->SendScintilla(Sci::SCI_GETLINECOUNT));
    state.counters["our_fold_headers"] = double(ourHeaders);
    state.counters["lua_fold_headers"] = double(luaHeaders);
}

void Highlight_ScriptHighlighterVsQsciLexerLua(benchmark::State& state)
{
    StyleBesideQsciLexerLua(state, ScanMode::Classic);
}

// The same with the exact Lua mode on ("Точная подсветка Lua"): ours reads the text as Lua
// reads it, beside the Lua lexer.
void Highlight_ExactLuaVsQsciLexerLua(benchmark::State& state)
{
    StyleBesideQsciLexerLua(state, ScanMode::ExactLua);
}

// OutlineText as a project is read: no tree node, no window; the lists start each
// time from what start-up loaded.
void Outline_OutlineText(benchmark::State& state)
{
    const LineList& lines = SharedScript(kLines);
    size_t items = 0;
    for (auto _ : state) {
        WordLists lists = EngineWordLists();
        const size_t before = lists.ItemList.size();
        state.SetIterationTime(TimeOf([&] { OutlineText(lists, lines, nullptr, nullptr, std::string()); }));
        items = lists.ItemList.size() - before;
    }
    if (items == 0)
        state.SkipWithError("the outline found nothing");
    state.counters["lines"] = double(lines.size());
    state.counters["entries"] = double(items);
}
} // namespace

BENCHMARK(Highlight_ScriptHighlighterVsQsciLexerLua)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(Highlight_ExactLuaVsQsciLexerLua)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(Outline_OutlineText)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
