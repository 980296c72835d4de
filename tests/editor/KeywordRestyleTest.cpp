// Names that come into the shared keyword list are restyled in the open editors.
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/KeywordRestyle.h"
#include "editor/ScriptHighlighter.h"
#include "support/EditorMessages.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class KeywordRestyleTest : public ::testing::Test {
protected:
    TestHost Host;
};

// A room name added to the list is bold at the editor's next update (the caret moving is
// one); while the feature is off the editor waits, and on again it catches up at once.
TEST_F(KeywordRestyleTest, AddedNamesAreBoldAtTheNextUpdateAndCaughtUpWhenSwitchedOnAgain)
{
    TForm2* w = FindEditor(Host, "rooms.pua", 0, true);
    QsciScintilla* e = w->SynEdit1;
    w->SetLines({"goto Kitchen", "goto Hall"});
    Send(e, Sci::SCI_COLOURISE, 0, -1);
    QApplication::processEvents();
    const long kitchen = 5, hall = 13 + 5;
    ASSERT_NE(Send(e, Sci::SCI_GETSTYLEAT, kitchen), ScriptHighlighter::KeywordStyle);

    Host.Lists.KeyWords.Add("kitchen");
    QTest::keyClick(e, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(Send(e, Sci::SCI_GETSTYLEAT, kitchen), ScriptHighlighter::KeywordStyle);

    auto* restyle = e->findChild<KeywordRestyle*>();
    ASSERT_TRUE(restyle);
    restyle->SetEnabled(false);
    Host.Lists.KeyWords.Add("hall");
    QTest::keyClick(e, Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_NE(Send(e, Sci::SCI_GETSTYLEAT, hall), ScriptHighlighter::KeywordStyle);
    restyle->SetEnabled(true);
    EXPECT_EQ(Send(e, Sci::SCI_GETSTYLEAT, hall), ScriptHighlighter::KeywordStyle);
}

} // namespace
