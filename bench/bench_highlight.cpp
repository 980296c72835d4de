// Styling a whole 100,000-line script: our highlighter beside the editor component's
// own Lua lexer on the same text in a real editor; and the outline of the same text.
#include "BenchHost.h"
#include "Results.h"
#include "Shared.h"
#include "Timing.h"

#include "editor/Outline.h"
#include "editor/ScriptHighlighter.h"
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
    DrainEvents();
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
void StyleWholeText(benchmark::State& state, QsciScintilla* editor)
{
    const std::string& text = SharedScriptUtf8(kLines);
    long lines = 0, headers = 0;
    bool whole = true;
    for (auto _ : state) {
        editor->SendScintilla(Sci::SCI_SETTEXT, text.c_str());
        state.SetIterationTime(TimeOf([&] { editor->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L); }));
        whole = whole && editor->SendScintilla(Sci::SCI_GETENDSTYLED) == editor->SendScintilla(Sci::SCI_GETLENGTH);
    }
    lines = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line)
        if (editor->SendScintilla(Sci::SCI_GETFOLDLEVEL, (unsigned long)line) & Sci::SC_FOLDLEVELHEADERFLAG)
            ++headers;
    if (!whole)
        state.SkipWithError("the document was not styled to its end");
    if (headers == 0)
        state.SkipWithError("no fold levels were set");
    state.counters["lines"] = double(lines);
    state.counters["fold_headers"] = double(headers);
}

void Highlight_ScriptHighlighter(benchmark::State& state)
{
    StyleWholeText(state, OurEditor());
}

void Highlight_QsciLexerLua(benchmark::State& state)
{
    StyleWholeText(state, LuaEditor());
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

BENCHMARK(Highlight_ScriptHighlighter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Highlight_QsciLexerLua)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Outline_OutlineText)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
