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

// An editor with the focus in a shown, active main window whose action has both help
// keys as shortcuts: they would fire if the editor let the keys through.
class HelpKeysTest : public ::testing::Test {
protected:
    TestHost Host;
    QAction Help{&Host.Main};
    int Fired = 0;
    TForm2* w = nullptr;

    void SetUp() override
    {
        w = FindEditor(Host, "help.pua", 0, true);
        Help.setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_F1)});
        Host.Main.addAction(&Help);
        QObject::connect(&Help, &QAction::triggered, [this] { ++Fired; });
        Host.Main.show();
        QApplication::setActiveWindow(&Host.Main);
        w->SynEdit1->setFocus();
    }
};

TEST_F(HelpKeysTest, HelpKeysDoNothingInTheEditor)
{
    w->SetLines({"text"});
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(Fired, 0);
    EXPECT_EQ(w->Lines(), LineList{"text"});
    EXPECT_FALSE(w->Modified);
}

// Off, F1 and Ctrl+F1 reach the window's shortcuts like any other key.
TEST_F(HelpKeysTest, SwitchedOffTheHelpKeysReachTheWindowsShortcuts)
{
    auto* keys = w->SynEdit1->findChild<HelpKeys*>();
    ASSERT_TRUE(keys);
    keys->SetEnabled(false);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(Fired, 2);
    keys->SetEnabled(true);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    EXPECT_EQ(Fired, 2);
}

} // namespace
