// F1 and Ctrl+F1 do nothing in the editor and reach no shortcut of the window.
#include "editor/HelpKeys.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/TestHost.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class HelpKeysTest : public ::testing::Test {
protected:
    TestHost Host;
};

TEST_F(HelpKeysTest, HelpKeysDoNothingInTheEditor)
{
    TForm2* w = FindEditor(Host, "help.pua", 0, true);
    int fired = 0;
    QAction help(&Host.Main);
    help.setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_F1)});
    Host.Main.addAction(&help);
    QObject::connect(&help, &QAction::triggered, [&] { ++fired; });
    // Shown and active: the window's shortcuts would fire (the switched-off test shows it).
    Host.Main.show();
    QApplication::setActiveWindow(&Host.Main);
    w->SynEdit1->setFocus();
    w->SetLines({"text"});
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(w->Lines(), LineList{"text"});
    EXPECT_FALSE(w->Modified);
}

// Off, F1 and Ctrl+F1 reach the window's shortcuts like any other key.
TEST_F(HelpKeysTest, SwitchedOffTheHelpKeysReachTheWindowsShortcuts)
{
    TForm2* w = FindEditor(Host, "help.pua", 0, true);
    int fired = 0;
    QAction help(&Host.Main);
    help.setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_F1)});
    Host.Main.addAction(&help);
    QObject::connect(&help, &QAction::triggered, [&] { ++fired; });
    Host.Main.show();
    QApplication::setActiveWindow(&Host.Main);
    w->SynEdit1->setFocus();
    auto* keys = w->SynEdit1->findChild<HelpKeys*>();
    ASSERT_TRUE(keys);
    keys->SetEnabled(false);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(fired, 2);
    keys->SetEnabled(true);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    EXPECT_EQ(fired, 2);
}

} // namespace
