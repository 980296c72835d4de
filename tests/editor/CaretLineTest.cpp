// The caret line: yellow behind, navy text, on the caret's line only.
#include "editor/CaretLine.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/EditorMessages.h"
#include "support/TestUtil.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

// Each test gets its own TestHost, so windows and settings from one test do not reach the next.
class CaretLineTest : public ::testing::Test {
protected:
    TestHost Host;
};

TEST_F(CaretLineTest, CaretLineTextIsNavyOnTheCaretsLineOnly)
{
    TForm2* w = FindEditor(Host, "caret.pua", 0, true);
    w->SetLines({"first", "second"});
    QApplication::processEvents();
    // Position 1 lies in "first". Position 8 lies in "second" whether the line end takes one byte
    // or two, as that line then starts at 6 or 7.
    auto navyAt = [&](long pos) {
        return Send(w->SynEdit1, Sci::SCI_INDICATORVALUEAT, CaretLine::Indicator, pos);
    };
    EXPECT_EQ(navyAt(1), 1);
    EXPECT_EQ(navyAt(8), 0);
    // Scintilla packs colours as 0xBBGGRR, so 0x00FFFF is full red and green, and 0x800000 below
    // is half blue.
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETCARETLINEBACK), 0x00FFFF) << "yellow";
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_INDICGETFORE, CaretLine::Indicator), 0x800000) << "navy";
    QTest::keyClick(w->SynEdit1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(navyAt(1), 0);
    EXPECT_EQ(navyAt(8), 1);
    TypeText(w->SynEdit1, "more");
    QApplication::processEvents();
    EXPECT_EQ(navyAt(long(w->SynEdit1->length()) - 1), 1) << "the line's new text too";
}

// Off, the caret's line is plain wherever the caret goes; on again, the colours are back
// on the line the caret is on by then.
TEST_F(CaretLineTest, SwitchedOffTheLineIsPlainAndOnAgainTheColoursFollowTheCaret)
{
    TForm2* w = FindEditor(Host, "caret.pua", 0, true);
    w->SetLines({"first", "second"});
    QApplication::processEvents();
    // The CaretLine is found as a QObject child of the editor; the assert stops the test before a
    // null pointer is used.
    auto* caretLine = w->SynEdit1->findChild<CaretLine*>();
    ASSERT_TRUE(caretLine);
    auto navyAt = [&](long pos) {
        return Send(w->SynEdit1, Sci::SCI_INDICATORVALUEAT, CaretLine::Indicator, pos);
    };
    // No event loop turn separates this call from the checks after it, so the line has to be plain
    // by the time SetEnabled returns.
    caretLine->SetEnabled(false);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETCARETLINEVISIBLE), 0);
    EXPECT_EQ(navyAt(1), 0);
    QTest::keyClick(w->SynEdit1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(navyAt(8), 0);

    // The caret moved down while the colours were off, so they must come back on "second" and not
    // where they were before.
    caretLine->SetEnabled(true);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(navyAt(1), 0);
    EXPECT_EQ(navyAt(8), 1);
}

} // namespace
