// The edge line at column 80 and wrapping there, or at a narrower window's edge.
#include "editor/WrapAtEdge.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/EditorMessages.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class WrapAtEdgeTest : public ::testing::Test {
protected:
    TestHost Host;
};

TEST_F(WrapAtEdgeTest, LinesWrapAtColumn80OrAtANarrowerWindowsEdge)
{
    TForm2* w = FindEditor(Host, "wrap.pua", 0, true);
    w->showNormal();
    w->resize(1000, 447);
    w->SetLines({std::string(80, 'x'), std::string(81, 'x'), std::string(200, 'x'),
                 std::string(40, 'x') + " " + std::string(45, 'y')});
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETEDGECOLUMN), 80);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETEDGEMODE), long(Sci::EDGE_LINE));
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 1), 2);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 2), 3);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 3), 2) << "words wrap whole";

    w->resize(400, 447); // narrower than 80 columns
    QApplication::processEvents();
    EXPECT_GT(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
    w->resize(1000, 447);
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
}

// A wrapping editor keeps the layouts of the lines on screen only (a layout of every line
// makes styling a long text line by line grow with the square of its lines), through
// filling, resizing and restyling.
TEST_F(WrapAtEdgeTest, WrappingKeepsOnlyTheLayoutsOfThePage)
{
    TForm2* w = FindEditor(Host, "wrap.pua", 0, true);
    QsciScintilla* e = w->SynEdit1;
    EXPECT_EQ(Send(e, Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
    w->showNormal();
    w->SetLines({std::string(200, 'x'), "x"});
    w->resize(400, 447);
    Send(e, Sci::SCI_COLOURISE, 0, -1);
    QApplication::processEvents();
    EXPECT_EQ(Send(e, Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_WORD));
    EXPECT_EQ(Send(e, Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
    EXPECT_GT(Send(e, Sci::SCI_WRAPCOUNT, 0), 2);
}

// Off, long lines stay one row whatever the window's width; on again, they wrap at 80.
TEST_F(WrapAtEdgeTest, SwitchedOffNothingWrapsAndOnAgainLinesWrapAtColumn80)
{
    TForm2* w = FindEditor(Host, "wrap.pua", 0, true);
    w->showNormal();
    w->resize(1000, 447);
    w->SetLines({std::string(200, 'x')});
    QApplication::processEvents();
    auto* wrap = w->SynEdit1->findChild<WrapAtEdge*>();
    ASSERT_TRUE(wrap);

    wrap->SetEnabled(false);
    w->resize(400, 447);
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETEDGEMODE), long(Sci::EDGE_NONE));
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_NONE));
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETMARGINRIGHT), 0);

    w->resize(1000, 447);
    wrap->SetEnabled(true);
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETEDGEMODE), long(Sci::EDGE_LINE));
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 3);
}

// Wrapping, no line needs a horizontal scroll bar: there is none from the start, so that
// the first paint, which starts the wrapping, shows the editor as it stays. Off, a long
// line has one again.
TEST_F(WrapAtEdgeTest, AWrappingEditorHasNoHorizontalScrollBarFromTheStart)
{
    TForm2* w = FindEditor(Host, "wrap.pua", 0, true);
    w->showNormal();
    w->resize(400, 447);
    w->SetLines({std::string(200, 'x')});
    QScrollBar* bar = w->SynEdit1->horizontalScrollBar();
    EXPECT_FALSE(bar->isVisible()) << "before the first paint";
    QApplication::processEvents();
    ASSERT_EQ(Send(w->SynEdit1, Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_WORD));
    EXPECT_FALSE(bar->isVisible());

    w->SynEdit1->findChild<WrapAtEdge*>()->SetEnabled(false);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
}

// A window under a maximized one is not seen: its text is wrapped once it comes to the
// front, not while it is covered (a restored session of many windows shows at once).
TEST_F(WrapAtEdgeTest, AWindowUnderAMaximizedOneWrapsOnceItComesToTheFront)
{
    TForm2* under = FindEditor(Host, "under.pua", 0, true);
    under->SetLines({std::string(200, 'x')});
    TForm2* front = FindEditor(Host, "front.pua", 0, true);
    front->SetLines({std::string(200, 'x')});
    front->showMaximized();
    Host.Workspace()->setActiveSubWindow(front);
    QApplication::processEvents();
    EXPECT_EQ(Send(front->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 3);
    EXPECT_EQ(Send(under->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1) << "covered, it is not wrapped";

    Host.Workspace()->setActiveSubWindow(under);
    QApplication::processEvents();
    EXPECT_EQ(Send(under->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 3);
}

} // namespace
