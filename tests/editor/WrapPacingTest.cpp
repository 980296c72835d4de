// A long text wrapped from the event loop, its slices every other turn and its lines styled
// in the turns between: it ends as the same text wrapped whole at once, also with a key
// typed and a scroll between the slices.
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/ScriptHighlighter.h"
#include "editor/WrapPacing.h"
#include "support/EditorMessages.h"
#include "support/ModelText.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

// Rooms of a script with long lines of prose between (some wrap, some not) and Lua blocks
// that open folds and block comments.
LineList LongScript(int lines)
{
    // Every fourth line is prose instead, and 4 and 10 share the factor 2, so the pieces with an
    // odd index are replaced every other time: n = 5 is prose, n = 15 opens the block comment.
    const char* pieces[] = {"#кухня", "<p>Короткая строка</p>", "<lua>", "function f()", "if a then",
                            "--[[ комментарий", "]]", "end", "</lua>", ""};
    LineList script;
    for (int n = 0; n < lines; ++n) {
        if (n % 4 == 1) {
            std::string prose;
            // 0 to 36 words: n = 5 gives five, 34 characters with the last space, which fit in one
            // row of 80 columns; n = 73 gives 36 words, 240 characters, which do not.
            for (int word = 0; word < n % 37; ++word)
                prose += word % 3 ? "дверь " : "открыта ";
            script.push_back(W1251(prose.c_str()));
        } else {
            script.push_back(W1251(pieces[n % std::size(pieces)]));
        }
    }
    return script;
}

// What two runs over the same text are compared by: rows and fold level of each line, one style
// per position, and the scroll and caret positions. FirstVisible counts display rows, so it
// matches only if the lines above are wrapped alike.
struct Picture {
    std::vector<long> WrapCounts;
    std::vector<long> FoldLevels;
    std::string Styles;
    long FirstVisible = 0;
    long Caret = 0;
};

Picture PictureOf(QsciScintilla* e)
{
    // Has to come before the loop, which reads the fold level of every line.
    ScriptHighlighter::SettleFoldLevels(e);
    Picture p;
    for (int line = 0; line < e->lines(); ++line) {
        p.WrapCounts.push_back(Send(e, Sci::SCI_WRAPCOUNT, line));
        p.FoldLevels.push_back(Send(e, Sci::SCI_GETFOLDLEVEL, line));
    }
    const long length = Send(e, Sci::SCI_GETLENGTH);
    for (long at = 0; at < length; ++at)
        p.Styles += char(Send(e, Sci::SCI_GETSTYLEAT, (unsigned long)at));
    p.FirstVisible = Send(e, Sci::SCI_GETFIRSTVISIBLELINE);
    p.Caret = Send(e, Sci::SCI_GETCURRENTPOS);
    return p;
}

void ExpectSamePicture(const Picture& got, const Picture& wanted)
{
    EXPECT_EQ(got.WrapCounts, wanted.WrapCounts);
    EXPECT_EQ(got.FoldLevels, wanted.FoldLevels);
    // Compared as a bool, so that a failure prints the message and not two strings as long as the
    // document.
    EXPECT_TRUE(got.Styles == wanted.Styles) << "the styles differ";
    EXPECT_EQ(got.FirstVisible, wanted.FirstVisible);
    EXPECT_EQ(got.Caret, wanted.Caret);
}

// Counts the paints of a widget.
struct PaintCount : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint and 0 for any other event; returning false lets the
        // widget still handle it.
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

// All rows the text takes: the row where the last line starts plus that line's own rows. Lines of
// 1, 3 and 2 rows give 4 + 2 = 6. A line wrapped into more rows raises the sum, which is how the
// tests notice a slice.
long DisplayLines(QsciScintilla* e)
{
    const long last = e->lines() - 1;
    return Send(e, Sci::SCI_VISIBLEFROMDOCLINE, (unsigned long)last) + Send(e, Sci::SCI_WRAPCOUNT, (unsigned long)last);
}

class WrapPacingTest : public ::testing::Test {
protected:
    // Both runs open their window here, at one size, since wrap counts can only match at equal
    // widths.
    TForm2* Open(const char* name, const LineList& lines)
    {
        TForm2* w = FindEditor(Host, name, 0, true);
        w->showNormal();
        w->resize(1000, 447);
        w->SetLines(lines);
        QApplication::processEvents(); // the first paint: wrapping starts
        return w;
    }

    // The same text wrapped whole at once by the component, then as `after` leaves it.
    Picture WrappedAtOnce(const LineList& lines, const std::function<void(QsciScintilla*)>& after)
    {
        TForm2* w = Open("whole.pua", lines);
        QsciScintilla* e = w->SynEdit1;
        // Bringing the last line into view needs the rows of all lines before it, so the component
        // wraps everything within this call, and `after` works on finished wrapping.
        Send(e, Sci::SCI_ENSUREVISIBLE, (unsigned long)(e->lines() - 1));
        after(e);
        for (int pass = 0; pass < 20; ++pass)
            QApplication::processEvents();
        Picture p = PictureOf(e);
        w->hide();
        return p;
    }

    TestHost Host;
};

TEST_F(WrapPacingTest, SlicesEveryOtherTurnStyledAheadEndAsTheTextWrappedAtOnce)
{
    const LineList lines = LongScript(30000);
    const Picture wanted = WrappedAtOnce(lines, [](QsciScintilla*) {});

    QsciScintilla* e = Open("paced.pua", lines)->SynEdit1;
    const long length = Send(e, Sci::SCI_GETLENGTH);
    PaintCount painting;
    e->viewport()->installEventFilter(&painting);
    // Counted per turn of the loop below, whose limit of 100000 turns ends the test even if the
    // wrapping never does.
    int slices = 0, stylingOnly = 0, slicesInARow = 0, slicesWithAPaint = 0;
    bool previousWrapped = false;
    // The component's first turn after the first paint comes before it is known as wrapping.
    for (int turn = 0; turn < 100000 && (turn == 0 || WrapPacing::Wrapping(e)); ++turn) {
        // Rows, styling and paints are noted before the turn and compared after it, to tell what
        // this one turn did.
        const long displayed = DisplayLines(e);
        const long styled = Send(e, Sci::SCI_GETENDSTYLED);
        const int paints = painting.Paints;
        QApplication::processEvents();
        const bool wrapped = DisplayLines(e) != displayed;
        slices += wrapped;
        slicesWithAPaint += wrapped && painting.Paints != paints;
        // Counts a slice only if the turn before had one too: wrapped, styled, wrapped adds
        // nothing, while two wrapped turns on end add 1.
        slicesInARow += wrapped && previousWrapped;
        stylingOnly += !wrapped && Send(e, Sci::SCI_GETENDSTYLED) > styled;
        previousWrapped = wrapped;
    }
    // The loop stops as soon as the wrapping ends; these turns let the styling and repaints still
    // waiting finish before the end is checked.
    for (int pass = 0; pass < 20; ++pass)
        QApplication::processEvents();
    EXPECT_GT(slices, 3) << "wrapped in slices";
    EXPECT_EQ(slicesInARow, 0) << "a turn after a slice wraps nothing";
    EXPECT_GT(stylingOnly, 0) << "lines are styled in turns of their own";
    EXPECT_EQ(slicesWithAPaint, 0) << "the repaint a slice asks for comes in a turn without one";
    EXPECT_EQ(Send(e, Sci::SCI_GETENDSTYLED), length);
    ExpectSamePicture(PictureOf(e), wanted);
}

TEST_F(WrapPacingTest, AKeyTypedAndAScrollBetweenSlicesLandAsOnTheTextWrappedAtOnce)
{
    const LineList lines = LongScript(20000);
    constexpr int kTyped = 12000, kTop = 9000;
    const auto typeAndScroll = [](QsciScintilla* e) {
        Send(e, Sci::SCI_GOTOLINE, kTyped);
        QTest::keyClicks(e, "x");
        // The row is worked out at the time of the call, so it depends on how much above is
        // wrapped by then. Rows added above later must move the view along, or another line would
        // be on top at the end.
        Send(e, Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)Send(e, Sci::SCI_VISIBLEFROMDOCLINE, kTop));
    };
    const Picture wanted = WrappedAtOnce(lines, typeAndScroll);

    QsciScintilla* e = Open("paced.pua", lines)->SynEdit1;
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    // Without this the key could come after the last slice, and the test would pass without trying
    // what it is for.
    ASSERT_TRUE(WrapPacing::Wrapping(e)) << "still wrapping when the key comes";
    typeAndScroll(e);
    for (int turn = 0; turn < 100000 && WrapPacing::Wrapping(e); ++turn)
        QApplication::processEvents();
    for (int pass = 0; pass < 20; ++pass)
        QApplication::processEvents();
    // Turned back into a document line, the top must be the line scrolled to, whatever the other
    // run shows.
    EXPECT_EQ(Send(e, Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)Send(e, Sci::SCI_GETFIRSTVISIBLELINE)), kTop);
    ExpectSamePicture(PictureOf(e), wanted);
}

} // namespace
