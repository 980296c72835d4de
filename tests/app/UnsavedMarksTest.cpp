// Unsaved work is visible: the editor's title and its file's node carry "*" while its text
// is modified, the project's node while the project or one of its editors is; a save
// removes the marks. Captions and node texts, which windows and files are found by, stay.
#include "app/MainWindow.h"
#include "app/UnsavedMarks.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "commands/ProjectCommands.h"
#include "commands/TreeCommands.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

class UnsavedMarksTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("t"));
        ask.AllowNotices = true;
        Start();
        OpenProjectFile(*form, folder.filePath("t/treasure.xml"));
    }
    const project& P() { return *form->Reg().Current(); }
    QTreeWidgetItem* FileNode(QTreeWidgetItem* group, const char* name)
    {
        for (int i = 0; i < group->childCount(); ++i)
            if (NodeText(group->child(i)) == name)
                return group->child(i);
        ADD_FAILURE() << "no node " << name;
        return group;
    }
    // The width the tree draws a node's text in.
    int DrawnWidth(QTreeWidgetItem* node)
    {
        QStyleOptionViewItem option;
        option.initFrom(form->RzTreeView1);
        const QModelIndex index = form->RzTreeView1->indexFromItem(node);
        return form->RzTreeView1->itemDelegate()->sizeHint(option, index).width();
    }
};

} // namespace

TEST_F(UnsavedMarksTest, AnEditedTextIsMarkedUntilSaved)
{
    TForm2* editor = FindEditor(*form, "main.pua", P().Number, false);
    ASSERT_NE(editor, nullptr);
    QTreeWidgetItem* main = FileNode(P().MainNode, "main.pua");
    QTreeWidgetItem* rooms = FileNode(P().ModulesNode, "rooms.pua");
    const int cleanWidth = DrawnWidth(main);
    form->Marks->Refresh();
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(NodeMarkedUnsaved(main) || NodeMarkedUnsaved(P().RootNode));

    editor->SynEdit1->setFocus();
    QTest::keyClicks(editor->SynEdit1, "x");
    form->Marks->Refresh();
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(NodeMarkedUnsaved(main));
    EXPECT_TRUE(NodeMarkedUnsaved(P().RootNode));
    EXPECT_FALSE(NodeMarkedUnsaved(rooms));
    EXPECT_GT(DrawnWidth(main), cleanWidth) << "the mark is drawn beside the name";
    // A picture to look at: the marked title, file node and project node.
    form->RzTreeView1->expandAll();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QDir shots(qEnvironmentVariable("ZIDE_SCREENSHOT_DIR", QDir::currentPath()));
    EXPECT_TRUE(form->grab().save(shots.filePath("zide-unsaved.png")));
    // Found as before: the caption and the node's text are the file's name.
    EXPECT_EQ(editor->Caption(), "main.pua");
    EXPECT_EQ(NodeText(main), "main.pua");
    EXPECT_EQ(FindEditor(*form, "main.pua", P().Number, false), editor);

    ASSERT_TRUE(SaveCurrentProject(*form));
    form->Marks->Refresh();
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(NodeMarkedUnsaved(main) || NodeMarkedUnsaved(P().RootNode));
    EXPECT_EQ(DrawnWidth(main), cleanWidth);

    // A project change without an editor's: the project's node alone.
    ask.Input("новый.pua");
    ASSERT_TRUE(CreateModule(*form));
    form->Marks->Refresh();
    EXPECT_TRUE(NodeMarkedUnsaved(P().RootNode));
    EXPECT_FALSE(NodeMarkedUnsaved(main));
}

TEST(EditorCaption, ANameGivesItsCaptionBackWhateverItHolds)
{
    TestHost host;
    for (const char* name : {"main.pua", "a[*]b.pua", "[*]", "x[*][*].pua", "трава.pua", ""}) {
        TForm2 window(host);
        window.SetCaption(W1251(name));
        EXPECT_EQ(window.Caption(), W1251(name)) << name;
        EXPECT_EQ(WindowCaption(&window), Win1251ToQString(W1251(name))) << name;
    }
}
