// Tab and Backspace in leading blanks line up with the word starts of the line above.
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/SmartTabs.h"
#include "support/TestHost.h"

#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

class SmartTabsTest : public ::testing::Test {
protected:
    TestHost Host;
};

TEST_F(SmartTabsTest, InLeadingBlanksTabAndBackspaceLineUpWithTheWordStartsAbove)
{
    TForm2* w = FindEditor(Host, "tabs.pua", 0, true);
    w->SynEdit1->setFocus();
    w->SetLines({"  local x = 1", "", "y"});
    w->SynEdit1->setCursorPosition(1, 0);
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[1], "  ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[1], "        ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Backspace);
    EXPECT_EQ(w->Lines()[1], "  ");
    w->SynEdit1->setCursorPosition(2, 0); // the nearest non-blank line above decides
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[2], "  y");
    w->SynEdit1->setCursorPosition(0, 0); // nothing above: a tab stop
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[0], "          local x = 1");
}

// Off, Tab goes to the next tab stop and Backspace unindents, as without the feature.
TEST_F(SmartTabsTest, SwitchedOffTabAndBackspaceKeepToTheTabStops)
{
    TForm2* w = FindEditor(Host, "tabs.pua", 0, true);
    w->SynEdit1->setFocus();
    w->SetLines({"  local x = 1", ""});
    w->SynEdit1->findChild<SmartTabs*>()->SetEnabled(false);
    w->SynEdit1->setCursorPosition(1, 0);
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[1], "        ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Backspace);
    EXPECT_EQ(w->Lines()[1], "");
}

} // namespace
