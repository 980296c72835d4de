// A line brought on screen in a text still waiting for its background wrapping ends up
// where the component's own way, which wraps the whole text first, puts it.
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/LineJump.h"
#include "editor/LineOnScreen.h"
#include "support/TestHost.h"

#include <QApplication>
#include <algorithm>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {
using Sci = QsciScintillaBase;

long Send(QsciScintilla* e, unsigned msg, unsigned long w = 0, long l = 0)
{
    return e->SendScintilla(msg, w, l);
}

// A Lua section of functions, short lines and long comment lines that wrap into several
// rows at column 80.
QByteArray WrappingScript(std::mt19937& random, int lines)
{
    QByteArray text = "<lua>";
    for (int i = 1; i < lines - 1; ++i) {
        text += '\n';
        switch (random() % 6) {
        case 0: text += "function f" + QByteArray::number(i) + "()"; break;
        case 1: text += "end"; break;
        case 2: text += "  x = " + QByteArray::number(i); break;
        case 3: {
            text += "-- ";
            const int words = 10 + int(random() % 30);
            for (int w = 0; w < words; ++w)
                text += "слово" + QByteArray::number(int(random() % 1000)) + ' ';
            break;
        }
        default: text += "  y = y + 1"; break;
        }
    }
    return text + "\n</lua>";
}

// Which lines are shown and which fold headers are open.
std::string Folds(QsciScintilla* e)
{
    std::string folds;
    for (long line = 0; line < Send(e, Sci::SCI_GETLINECOUNT); ++line)
        folds += std::string(Send(e, Sci::SCI_GETLINEVISIBLE, (unsigned long)line) ? "v" : "h")
            + (Send(e, Sci::SCI_GETFOLDEXPANDED, (unsigned long)line) ? "+" : "-");
    return folds;
}

// Two editors with the same text: ours moves in its text just set, theirs the component's
// way, which wraps the whole text first.
using Move = void (*)(QsciScintilla* e, long line);

// Texts with folded blocks, the view anywhere, and the line to go to anywhere: before the
// view, on it, below it, hidden in a folded block, at the very end. Once both editors are
// wrapped whole, their top rows, folds and carets are the same.
void ExpectSameView(Move ours, Move theirs)
{
    TestHost host;
    TForm2* oursWindow = FindEditor(host, "ours.pua", 0, true);
    TForm2* theirsWindow = FindEditor(host, "theirs.pua", 0, true);
    for (TForm2* w : {oursWindow, theirsWindow}) {
        w->showNormal();
        w->resize(700, 447);
    }
    QApplication::processEvents();
    QsciScintilla* oursEditor = oursWindow->SynEdit1;
    QsciScintilla* theirsEditor = theirsWindow->SynEdit1;

    std::mt19937 random(3);
    int estimatesDiffered = 0;
    for (int round = 0; round < 30; ++round) {
        const QByteArray text = WrappingScript(random, 200 + int(random() % 400));
        const long lines = 1 + long(text.count('\n'));
        const long topLine = long(random() % unsigned(lines));
        const long target = round % 5 == 0 ? lines - 1 : long(random() % unsigned(lines));
        const std::string folding = std::to_string(random());
        for (QsciScintilla* e : {oursEditor, theirsEditor}) {
            Send(e, Sci::SCI_SETTEXT, 0, reinterpret_cast<long>(text.constData()));
            Send(e, Sci::SCI_COLOURISE, 0, -1);
            std::mt19937 fold(unsigned(std::stoul(folding)));
            for (long line = lines - 1; line >= 0; --line)
                if ((Send(e, Sci::SCI_GETFOLDLEVEL, (unsigned long)line) & Sci::SC_FOLDLEVELHEADERFLAG) && fold() % 3 == 0)
                    e->foldLine(int(line));
            Send(e, Sci::SCI_SETFIRSTVISIBLELINE,
                 (unsigned long)Send(e, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)topLine));
        }
        ASSERT_EQ(Folds(oursEditor), Folds(theirsEditor));

        const long estimatedEnd = Send(oursEditor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(lines - 1));
        ours(oursEditor, target);
        theirs(theirsEditor, target);
        // The rest of the text wrapped, as the background wrapping will: the top line stays.
        // (Made sure of on its last line shown, which opens nothing.)
        const long lastShown = Send(oursEditor, Sci::SCI_DOCLINEFROMVISIBLE,
                                    (unsigned long)Send(oursEditor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(lines - 1)));
        Send(oursEditor, Sci::SCI_ENSUREVISIBLE, (unsigned long)lastShown);

        const std::string what = "round " + std::to_string(round) + ": line " + std::to_string(target) + " of "
            + std::to_string(lines) + ", view at " + std::to_string(topLine);
        EXPECT_EQ(Send(oursEditor, Sci::SCI_GETFIRSTVISIBLELINE), Send(theirsEditor, Sci::SCI_GETFIRSTVISIBLELINE))
            << what;
        EXPECT_EQ(Folds(oursEditor), Folds(theirsEditor)) << what;
        EXPECT_EQ(Send(oursEditor, Sci::SCI_GETCURRENTPOS), Send(theirsEditor, Sci::SCI_GETCURRENTPOS)) << what;
        // The rows of the text as ours estimated them before, against its rows wrapped.
        estimatesDiffered += estimatedEnd != Send(oursEditor, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)(lines - 1));
    }
    EXPECT_GT(estimatesDiffered, 20) << "the texts wrap, and their rows were estimated";
}

// The find's way: the line shown, then the line selected.
void SelectLine(QsciScintilla* e, long line)
{
    Send(e, Sci::SCI_SETSEL, (unsigned long)Send(e, Sci::SCI_POSITIONFROMLINE, (unsigned long)line),
         Send(e, Sci::SCI_GETLINEENDPOSITION, (unsigned long)line));
}
} // namespace

TEST(LineOnScreen, ShowsALineWhereWrappingTheWholeTextFirstShowsIt)
{
    ExpectSameView(
        [](QsciScintilla* e, long line) {
            ShowLine(e, line);
            SelectLine(e, line);
        },
        [](QsciScintilla* e, long line) {
            Send(e, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, (unsigned long)line);
            SelectLine(e, line);
        });
}

// The landmark jump: the caret to the next-to-last line, then to the line, each line
// unfolded first (the caret at the start of the lines: it starts at column 0).
TEST(LineOnScreen, JumpsToALineWhereWrappingTheWholeTextFirstJumps)
{
    ExpectSameView([](QsciScintilla* e, long line) { ShowLineAtTop(e, int(line)); },
                   [](QsciScintilla* e, long line) {
                       const long count = Send(e, Sci::SCI_GETLINECOUNT);
                       for (long to : {std::max(count - 2, 0L), line}) {
                           Send(e, Sci::SCI_ENSUREVISIBLE, (unsigned long)to);
                           Send(e, Sci::SCI_GOTOPOS, (unsigned long)Send(e, Sci::SCI_POSITIONFROMLINE, (unsigned long)to));
                       }
                   });
}
