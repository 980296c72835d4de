// The gutter numbers the first line 0, writing numbers for the lines on screen only.
#include "editor/ZeroBasedLineNumbers.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/EditorMessages.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class ZeroBasedLineNumbersTest : public ::testing::Test {
protected:
    TestHost Host;
};

TEST_F(ZeroBasedLineNumbersTest, GutterNumbersTheFirstLineZeroAndOnlyLinesOnScreenCost)
{
    TForm2* w = FindEditor(Host, "long.pua", 0, true);
    LineList lines(5000, "x");
    w->SetLines(lines);
    QApplication::processEvents();
    auto* numbers = w->SynEdit1->findChild<ZeroBasedLineNumbers*>();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETMARGINTYPEN, 0), long(Sci::SC_MARGIN_RTEXT));
    EXPECT_EQ(numbers->ShownText(0), QStringLiteral("0"));
    EXPECT_EQ(numbers->ShownText(1), QStringLiteral("1"));
    EXPECT_TRUE(numbers->ShownText(4999).isEmpty()) << "not on screen yet";

    w->SynEdit1->setCursorPosition(4999, 0);
    w->SynEdit1->ensureLineVisible(4999);
    QApplication::processEvents();
    EXPECT_EQ(numbers->ShownText(4999), QStringLiteral("4999"));

    // Collapsing a block brings the lines after it on screen, numbered as they are.
    LineList blocks{"top"};
    for (int i = 0; i < 10; ++i) {
        blocks.push_back("if x then");
        for (int j = 0; j < 20; ++j)
            blocks.push_back("  y");
        blocks.push_back("end");
    }
    w->SetLines(blocks);
    QApplication::processEvents();
    ASSERT_TRUE(numbers->ShownText(40).isEmpty());
    w->SynEdit1->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L); // nothing left to style later
    QApplication::processEvents();
    w->SynEdit1->foldLine(1); // the caret stays on line 0
    QApplication::processEvents();
    EXPECT_EQ(numbers->ShownText(23), QStringLiteral("23"));
    EXPECT_EQ(numbers->ShownText(40), QStringLiteral("40"));

    // A line inserted on top renumbers what is shown.
    w->SynEdit1->setCursorPosition(0, 0);
    QApplication::processEvents();
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(numbers->ShownText(0), QStringLiteral("0"));
    EXPECT_EQ(numbers->ShownText(1), QStringLiteral("1"));
    EXPECT_EQ(numbers->ShownText(2), QStringLiteral("2"));
}

// A text filled in over another one is numbered on screen as it comes in, and keeps no
// number of the text before it, whether the window is shown or not yet.
TEST_F(ZeroBasedLineNumbersTest, ATextFilledAgainIsNumberedWhereShown)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown yet");
        TForm2* w = FindEditor(Host, shown ? "shown.pua" : "hidden.pua", 0, true);
        if (shown) {
            Host.Main.show();
            w->showMaximized();
        }
        auto* numbers = w->SynEdit1->findChild<ZeroBasedLineNumbers*>();
        ASSERT_TRUE(numbers);
        w->SetLines(LineList(3000, "x"));
        w->SynEdit1->setCursorPosition(2999, 0);
        w->SynEdit1->ensureLineVisible(2999);
        QApplication::processEvents();
        ASSERT_EQ(numbers->ShownText(2999), QStringLiteral("2999"));

        w->SetLines(LineList(5000, "y"));
        QApplication::processEvents();
        const int onScreen = int(Send(w->SynEdit1, Sci::SCI_LINESONSCREEN));
        ASSERT_GT(onScreen, 1);
        for (int line = 0; line < onScreen; ++line)
            EXPECT_EQ(numbers->ShownText(line), QString::number(line));
        EXPECT_TRUE(numbers->ShownText(2999).isEmpty()) << "the number of the text before";
        EXPECT_TRUE(numbers->ShownText(4999).isEmpty()) << "not on screen yet";
    }
}

// What the screen shows, not only what the gutter holds: the lines a collapsed block
// brings up are drawn with their numbers, without a scroll or another paint asked for.
TEST_F(ZeroBasedLineNumbersTest, LinesBroughtUpByCollapsingABlockShowTheirNumbers)
{
    Host.Main.show();
    TForm2* w = FindEditor(Host, "folded.pua", 0, true);
    w->showMaximized();
    LineList blocks{"top", "if x then"};
    for (int j = 0; j < 60; ++j)
        blocks.push_back("  y");
    blocks.push_back("end");
    for (int j = 0; j < 60; ++j)
        blocks.push_back("z");
    w->SetLines(blocks);
    QsciScintilla* ed = w->SynEdit1;
    ed->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    auto* numbers = ed->findChild<ZeroBasedLineNumbers*>();
    ASSERT_TRUE(numbers);
    ASSERT_TRUE(numbers->ShownText(70).isEmpty()) << "below the screen before the fold";

    // The gutter's cells of a line, as the window's last drawn picture holds them.
    QWidget* top = w->window();
    const auto inkIn = [&](int line) {
        const QImage shot = top->screen()->grabWindow(top->winId()).toImage();
        const int y = int(ed->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL,
            ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line)));
        const int height = int(ed->SendScintilla(Sci::SCI_TEXTHEIGHT, (unsigned long)line));
        const QPoint origin = ed->viewport()->mapTo(top, QPoint(0, y));
        const int width = ed->marginWidth(0);
        const QRgb background = shot.pixel(origin.x() + 1, origin.y() + height / 2);
        int ink = 0;
        for (int dy = 0; dy < height; ++dy)
            for (int dx = 0; dx < width; ++dx) {
                const QPoint p = origin + QPoint(dx, dy);
                if (shot.valid(p) && shot.pixel(p) != background)
                    ++ink;
            }
        return ink;
    };
    ASSERT_GT(inkIn(1), 0) << "a line numbered from the start shows its number";

    ed->foldLine(1);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_FALSE(ed->SendScintilla(Sci::SCI_GETLINEVISIBLE, 10UL));
    EXPECT_EQ(numbers->ShownText(70), QStringLiteral("70"));
    EXPECT_GT(inkIn(70), 0) << "the number of a line the fold brought up is drawn";
}

// The fill is numbered once it is in: numbered as it came in, the numbers would have to be
// cleared afterwards, which goes to every line of the text and tells each that its number
// changed (a quarter of a second in 1,000,000 lines).
TEST_F(ZeroBasedLineNumbersTest, AFillTellsOnlyTheLinesItNumbers)
{
    TForm2* w = FindEditor(Host, "told.pua", 0, true);
    w->SetLines(LineList(100, "x"));
    QApplication::processEvents();
    // The editor's own notices leave these out; they are asked for here to be counted.
    const long mask = Send(w->SynEdit1, Sci::SCI_GETMODEVENTMASK);
    w->SynEdit1->SendScintilla(Sci::SCI_SETMODEVENTMASK, (unsigned long)(mask | Sci::SC_MOD_CHANGEMARGIN));
    int told = 0;
    QObject::connect(w->SynEdit1, &QsciScintillaBase::SCN_MODIFIED, w->SynEdit1,
                     [&](int, int type, const char*, int, int, int, int, int, int, int) {
                         if (type & Sci::SC_MOD_CHANGEMARGIN)
                             ++told;
                     });
    w->SetLines(LineList(5000, "y"));
    QApplication::processEvents();
    const int onScreen = int(Send(w->SynEdit1, Sci::SCI_LINESONSCREEN));
    EXPECT_GT(told, 0) << "the lines on screen are numbered";
    EXPECT_LE(told, 2 * (onScreen + 3)) << "a number and its style tell once each";
    EXPECT_EQ(w->SynEdit1->findChild<ZeroBasedLineNumbers*>()->ShownText(0), QStringLiteral("0"));
    w->SynEdit1->SendScintilla(Sci::SCI_SETMODEVENTMASK, (unsigned long)mask);
}

// The gutter's filter sees the viewport's last events (the focus leaving it among them)
// while the editor around it is being destroyed; it must not ask the editor anything
// then, which the sanitizers' build (make asan) reports as a call on a dead object.
TEST_F(ZeroBasedLineNumbersTest, AnEditorHoldingTheFocusIsDestroyedWithoutTouchingIt)
{
    Host.Main.show();
    QApplication::setActiveWindow(&Host.Main);
    TForm2* w = FindEditor(Host, "focus.pua", 0, true);
    w->SynEdit1->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->SynEdit1->viewport()->hasFocus() || w->SynEdit1->hasFocus());
    QPointer<QsciScintilla> editor = w->SynEdit1;
    delete w;
    EXPECT_TRUE(editor.isNull());
}

// Off, the gutter is gone and stays gone through edits and updates; on again, it is as
// wide as before and numbers the lines as they are by then.
TEST_F(ZeroBasedLineNumbersTest, SwitchedOffTheGutterGoesAndOnAgainItNumbersTheLinesAsTheyAre)
{
    TForm2* w = FindEditor(Host, "gutter.pua", 0, true);
    w->SetLines({"a", "b"});
    QApplication::processEvents();
    auto* numbers = w->SynEdit1->findChild<ZeroBasedLineNumbers*>();
    ASSERT_TRUE(numbers);
    const long width = Send(w->SynEdit1, Sci::SCI_GETMARGINWIDTHN, 0);
    ASSERT_GT(width, 0);

    numbers->SetEnabled(false);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETMARGINWIDTHN, 0), 0);
    w->SynEdit1->setCursorPosition(0, 0);
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETMARGINWIDTHN, 0), 0);

    numbers->SetEnabled(true);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETMARGINWIDTHN, 0), width);
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(numbers->ShownText(line), QString::number(line));
}

} // namespace
