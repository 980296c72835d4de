// Trailing blanks go from the lines the user types on, when the line is left.
#include "editor/TrimTrailingBlanks.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/TestUtil.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class TrimTrailingBlanksTest : public ::testing::Test {
protected:
    TestHost Host;
};

TEST_F(TrimTrailingBlanksTest, TrailingBlanksGoWhenTheUserLeavesTheLine)
{
    TForm2* w = FindEditor(Host, "trim.pua", 0, true);
    w->SynEdit1->setFocus();
    TypeText(w->SynEdit1, "abc   ");
    EXPECT_EQ(w->Lines(), LineList{"abc   "}) << "the caret's line keeps what was typed";
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    EXPECT_EQ(w->Lines(), (LineList{"abc", ""})) << "Enter ends the line without its blanks";

    TypeText(w->SynEdit1, "x  ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"abc", "x"}));

    // Lines the user did not type on keep their blanks.
    w->SetLines({"keep  ", "y"});
    QTest::keyClick(w->SynEdit1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"keep  ", "y"}));

    // Undo moving the caret off the line typed on trims nothing, so redo still works.
    w->SetLines({"a", "b  "});
    TypeText(w->SynEdit1, "x"); // on line 0
    w->SynEdit1->setCursorPosition(1, 3);
    QApplication::processEvents();
    TypeText(w->SynEdit1, "c"); // on line 1, which now ends "  c"
    QTest::keyClick(w->SynEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->SynEdit1, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"a", "b  "}));
    QTest::keyClick(w->SynEdit1, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(w->SynEdit1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->Lines(), (LineList{"xa", "b  c"}));
}

// Off, blanks stay on the lines the user types on and leaves, also on the line typed on
// just before; on again, the next line typed on and left is trimmed.
TEST_F(TrimTrailingBlanksTest, SwitchedOffBlanksStayAndOnAgainTheNextLineLeftIsTrimmed)
{
    TForm2* w = FindEditor(Host, "trim.pua", 0, true);
    auto* trim = w->SynEdit1->findChild<TrimTrailingBlanks*>();
    ASSERT_TRUE(trim);
    w->SynEdit1->setFocus();
    w->SetLines({"", "", ""});
    TypeText(w->SynEdit1, "a  ");
    trim->SetEnabled(false);
    w->SynEdit1->setCursorPosition(1, 0);
    TypeText(w->SynEdit1, "b  ");
    w->SynEdit1->setCursorPosition(2, 0);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"a  ", "b  ", ""}));

    trim->SetEnabled(true);
    TypeText(w->SynEdit1, "c  ");
    w->SynEdit1->setCursorPosition(0, 0);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"a  ", "b  ", "c"}));
}

} // namespace
