// A double-click in a script editor selects the word under the mouse, driven with real
// mouse events on an editor window as the user has it.
#include "editor/WordDoubleClick.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/TestHost.h"

#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

class WordDoubleClickTest : public ::testing::Test {
protected:
    TestHost Host;
    TForm2* Window = nullptr;
    QsciScintilla* Editor = nullptr;

    void SetUp() override
    {
        const int p = Host.AddProject("P");
        Host.AddModule(p, "a.pua",
                       W1251Lines({"has_item(\"фонарь\")", "«Ёлка» №5 x2=y.z", "ёж,ЁЖ;Ђ`ѓ"}));
        OpenText(Host, "a.pua");
        Window = FindEditor(Host, "a.pua", p, false);
        ASSERT_NE(Window, nullptr);
        Editor = Window->SynEdit1;
        Host.Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host.Main));
    }

    // The middle of the character at column (in characters) of line, in the viewport.
    QPoint At(int line, int column) const
    {
        const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long pos = Editor->SendScintilla(Sci::SCI_POSITIONRELATIVE, start, column);
        const long next = Editor->SendScintilla(Sci::SCI_POSITIONAFTER, pos);
        const long x1 = Editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos);
        const long x2 = Editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, next);
        const long y = Editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos);
        const long h = Editor->SendScintilla(Sci::SCI_TEXTHEIGHT, line);
        return QPoint(int((x1 + x2) / 2), int(y + h / 2));
    }

    QString DoubleClick(int line, int column)
    {
        const QPoint where = At(line, column);
        QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(Editor->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseRelease(Editor->viewport(), Qt::LeftButton, {}, where);
        return Editor->selectedText();
    }

    // Where a word-wise caret move from pos stops.
    long WordEnd(long pos) const { return Editor->SendScintilla(Sci::SCI_WORDENDPOSITION, pos, 1L); }
};
} // namespace

TEST_F(WordDoubleClickTest, SelectsLettersDigitsUnderscoreAndCyrillicOnly)
{
    struct Case {
        int Line, Column;
        const char* Word;
    };
    const Case cases[] = {
        {0, 12, "фонарь"},   // inside the quotes of a call
        {0, 2, "has_item"},  // "_" belongs to the word, "(" does not
        {1, 2, "Ёлка"},      // without the guillemets
        {1, 8, "5"},         // without №
        {1, 10, "x2"},
        {1, 15, "z"},        // a dot separates
        {2, 1, "ёж"},
        {2, 4, "ЁЖ"},
        {2, 6, "Ђ"},         // the other Cyrillic letters of the code page
        {2, 8, "ѓ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleClick(c.Line, c.Column).toStdString(), c.Word) << c.Line << ":" << c.Column;
}

TEST_F(WordDoubleClickTest, ADragAfterTheDoubleClickGrowsTheSelectionByWords)
{
    const QPoint from = At(0, 2), to = At(0, 12);
    QTest::mouseClick(Editor->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseDClick(Editor->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Editor->viewport(), to);
    QTest::mouseRelease(Editor->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(Editor->selectedText().toStdString(), "has_item(\"фонарь");
}

TEST_F(WordDoubleClickTest, WordWiseCaretMovesStillGoOverTheNonBlankRun)
{
    ASSERT_EQ(DoubleClick(0, 12).toStdString(), "фонарь");
    // has_item("фонарь") is one run of non-blank characters for Ctrl+Right and its like
    const long lineEnd = Editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 0);
    EXPECT_EQ(WordEnd(0), lineEnd);
    Editor->setCursorPosition(0, 0);
    QTest::keyClick(Editor, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Editor->SendScintilla(Sci::SCI_GETCURRENTPOS), lineEnd);
}

TEST_F(WordDoubleClickTest, SwitchedOffADoubleClickSelectsTheNonBlankRun)
{
    auto* words = Editor->findChild<WordDoubleClick*>();
    ASSERT_TRUE(words);
    words->SetEnabled(false);
    EXPECT_EQ(DoubleClick(0, 12).toStdString(), "has_item(\"фонарь\")");
    words->SetEnabled(true);
    EXPECT_EQ(DoubleClick(2, 1).toStdString(), "ёж") << "elsewhere: not taken for a third click";
}
