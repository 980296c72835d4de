// Every byte survives the editor: a script holding each of the 256 byte values (NUL and
// 0x98, which Windows-1251 leaves undefined, among them) opens from a real project in a
// real editor of the main window, is edited on other lines with key presses, goes back
// into the project on Enter, is saved by the save command, and reads back from the disk
// with every byte as it was.
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/Registry.h"
#include "support/MainWindowFixture.h"
#include "text/TextFile.h"

#include <QDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Every byte but the two line ends, upward; the same downward; NUL and 0x98 side by side.
LineList EveryByteLines()
{
    std::string up, down;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            up += char(b);
    down.assign(up.rbegin(), up.rend());
    return {":start", up, down, "edit here", std::string("\0\x98\0\x98 \x98\0", 7), ":end"};
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

class EveryByteTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Start();
    }
};

TEST_F(EveryByteTest, EveryByteValueSurvivesOpeningEditingEnterAndSaving)
{
    const QString dir = folder.filePath("p");
    ASSERT_TRUE(QDir().mkpath(dir));
    const LineList original = EveryByteLines();
    WriteLines(dir + "/main.pua", original);
    WriteLines(dir + "/bytes.pua", original); // a module never opened: read and written back
    WriteLines(dir + "/p.xml", {"<project title=\"bytes\" author=\"-\" created=\"1\">",
                                "<file flag=\"main\">main.pua</file>", "<file flag=\"module\">bytes.pua</file>",
                                "</project>"});
    ask.ChooseOpenFile(dir + "/p.xml");
    form->N2->trigger();
    Settle();
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    const int number = form->Reg().CurrentProject;
    TForm2* editor = Editor("main.pua", number);
    ASSERT_TRUE(editor);
    QsciScintilla* edit = editor->SynEdit1;
    ASSERT_EQ(editor->Lines(), original) << "as opened";

    // The caret walks over the byte lines (each wrapped into several rows at column 80),
    // and the typing happens at the end of "edit here", then Enter and a new line.
    edit->setFocus();
    edit->setCursorPosition(0, 0);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(edit, Qt::Key_Down);
    edit->setCursorPosition(3, 0);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, " X1");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "new line");
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home);
    Settle();
    LineList edited = original;
    edited[3] = "edit here X1";
    edited.insert(edited.begin() + 4, "new line");
    ASSERT_TRUE(editor->Modified);
    const LineList inEditor = editor->Lines();
    ASSERT_EQ(inEditor.size(), edited.size());
    for (size_t i = 0; i < edited.size(); ++i)
        EXPECT_EQ(Hex(inEditor[i]), Hex(edited[i])) << "line " << i << " in the editor";
    // Enter took the text as it stood then back into the project.
    LineList atEnter = original;
    atEnter[3] = "edit here X1";
    atEnter.insert(atEnter.begin() + 4, "");
    EXPECT_TRUE(form->Reg().Texts.at(size_t(form->Reg().IndexOfText("main.pua", number))).Lines == atEnter);

    form->N3->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
    EXPECT_EQ(Hex(ReadFileBytes(dir + "/main.pua")), Hex(JoinLinesCrLf(edited)));
    EXPECT_EQ(Hex(ReadFileBytes(dir + "/bytes.pua")), Hex(JoinLinesCrLf(original)));

    // Every change undone: the saved file is the original to the byte.
    while (edit->isUndoAvailable())
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    form->N3->trigger();
    EXPECT_EQ(Hex(ReadFileBytes(dir + "/main.pua")), Hex(JoinLinesCrLf(original)));
    EXPECT_TRUE(ask.Asked.size() == 1) << "no question but the open dialog";
}

} // namespace
