#include "editor/ScriptHighlighter.h"
#include "editor/UnfoldAll.h"
#include "editor/core/KeywordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {
using Sci = QsciScintillaBase;

struct FoldingEditor {
    explicit FoldingEditor(const KeywordList& keywords)
    {
        Editor.setUtf8(true);
        Editor.resize(600, 400);
        Editor.setLexer(new ScriptHighlighter(keywords, &Editor));
        Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    }
    long Send(unsigned msg, unsigned long w = 0, long l = 0) { return Editor.SendScintilla(msg, w, l); }
    // Per line: visible or not, and its fold flag; then the first line on screen and the
    // rows all shown lines take.
    std::string State()
    {
        std::string s;
        for (long line = 0; line < Send(Sci::SCI_GETLINECOUNT); ++line) {
            s += Send(Sci::SCI_GETLINEVISIBLE, line) ? 'v' : '-';
            s += Send(Sci::SCI_GETFOLDEXPANDED, line) ? 'e' : 'c';
        }
        return s + ' ' + std::to_string(Send(Sci::SCI_GETFIRSTVISIBLELINE)) + ' '
               + std::to_string(Send(Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)Send(Sci::SCI_GETLINECOUNT)));
    }
    UnfoldAllEditor Editor;
};

TEST(UnfoldAll, LeavesEveryLineAsTheComponentsOwnFoldAll)
{
    // Nested blocks of every kind, blocks side by side, lines outside any block, and lines
    // long enough to take several rows where the text wraps (every third seed).
    const std::string longLine = "  x = '" + std::string(300, 'a') + "'\n";
    const char* pieces[] = {"if a then\n", "end\n", "function f()\n", "  x = 1\n", "--[[\n", "]]\n",
                            "<lua>\n", "</lua>\n", "text\n", "\n", "repeat\n", "until b\n", longLine.c_str()};
    KeywordList keywords;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        std::string text;
        for (int i = 0; i < 150; ++i)
            text += pieces[random() % (sizeof pieces / sizeof *pieces)];
        const bool wrapped = seed % 3 == 0;
        FoldingEditor ours(keywords), theirs(keywords);
        for (FoldingEditor* e : {&ours, &theirs}) {
            e->Editor.setText(QString::fromUtf8(text.c_str()));
            e->Send(Sci::SCI_COLOURISE, 0, -1);
            if (wrapped) {
                e->Send(Sci::SCI_SETWRAPMODE, Sci::SC_WRAP_WORD);
                // Bringing the last line on screen the component's way wraps every line.
                e->Send(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, (unsigned long)(e->Send(Sci::SCI_GETLINECOUNT) - 1));
            }
        }
        if (wrapped) {
            long rows = 0;
            for (long line = 0; line < ours.Send(Sci::SCI_GETLINECOUNT); ++line)
                rows = std::max(rows, ours.Send(Sci::SCI_WRAPCOUNT, (unsigned long)line));
            ASSERT_GT(rows, 1) << "seed " << seed << ": no line takes several rows";
        }
        std::vector<long> headers;
        for (long line = 0; line < ours.Send(Sci::SCI_GETLINECOUNT); ++line)
            if (ours.Send(Sci::SCI_GETFOLDLEVEL, line) & Sci::SC_FOLDLEVELHEADERFLAG)
                headers.push_back(line);
        ASSERT_FALSE(headers.empty());
        // The same folds and unfolds in both, here and there, then everything folded or not.
        const bool foldAllFirst = seed % 2 == 0;
        const long top = long(random() % 100);
        // Now and then lines hidden outright, which no fold-all is to show outside a block.
        const long lines = ours.Send(Sci::SCI_GETLINECOUNT);
        for (int step = 0; step < 12; ++step) {
            const long header = headers[random() % headers.size()];
            const long action = long(random() % 4); // contract, expand, toggle, hide
            const long from = 1 + long(random() % unsigned(lines - 1));
            const long to = std::min(lines - 1, from + long(random() % 4));
            for (FoldingEditor* e : {&ours, &theirs})
                if (action < 3)
                    e->Send(Sci::SCI_FOLDLINE, (unsigned long)header, action);
                else
                    e->Send(Sci::SCI_HIDELINES, (unsigned long)from, to);
        }
        for (FoldingEditor* e : {&ours, &theirs}) {
            if (foldAllFirst)
                e->Editor.QsciScintilla::foldAll(false);
            e->Send(Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)top);
        }
        ASSERT_EQ(ours.State(), theirs.State());
        // Twice: each fold-all turns the other way.
        for (int turn = 0; turn < 2; ++turn) {
            ours.Editor.foldAll(false);
            theirs.Editor.QsciScintilla::foldAll(false);
            EXPECT_EQ(ours.State(), theirs.State()) << "seed " << seed << ", turn " << turn;
        }
    }
}
} // namespace
