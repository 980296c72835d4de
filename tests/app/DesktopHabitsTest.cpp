// What users of desktop editors expect: recent projects kept in the IDE's own settings,
// a project opened by dropping its file, "Перейти к строке", the content dialog on every
// file of the project folder, and new nodes shown selected.
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/LineJump.h"
#include "editor/ScriptHighlighter.h"
#include "editor/core/ScanMode.h"
#include "project/IdeSettings.h"
#include "commands/ProjectCommands.h"
#include "commands/TreeCommands.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Drives the real main window through everyday desktop actions: recent projects, dropped files,
// going to a line, picking content files, and the exact Lua switch. Each test starts from a fresh
// window over two copies of one example project and a settings file of its own, then queues
// answers in the scripted dialogs before the command that asks for them. Results are read back
// from the registry, the tree, the editors, the status bar and the bytes of the settings file. The
// order of steps within a test matters, because the recent list and the highlighting mode carry
// over from one step to the next.
class DesktopHabitsTest : public MainWindowFixture {
protected:
    // Project files of the two copies; they share a file name and differ only by folder, so the
    // tests must compare full paths.
    QString a, b;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        // Must come before Start(), so that the window reads its settings from this file in the
        // test folder.
        SetIdeSettingsPath(folder.filePath("settings.ini"));
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("a"));
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("b"));
        a = folder.filePath("a/treasure.xml");
        b = folder.filePath("b/treasure.xml");
        ask.AllowNotices = true;
        Start();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        SetIdeSettingsPath(QString());
        // The scan mode is set by a free function and outlives the window, so a test that stops
        // while exact mode is on would otherwise pass it to the next one.
        SetScanMode(ScanMode::Classic);
    }
    QStringList RecentItems()
    {
        // Filled by hand because the menu is not opened here; the actions stay in it afterwards,
        // so a test can trigger them by index.
        form->FillRecentMenu();
        QStringList texts;
        for (QAction* item : form->RecentMenu->actions())
            texts << item->text();
        return texts;
    }
    // Follows the toolkit's order: the drop is sent only if the drag was accepted on entering.
    // sendEvent returns after handling, so the mime data on the stack outlives both events, which
    // only point to it.
    void Drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
    }
};

} // namespace

TEST_F(DesktopHabitsTest, RecentProjectsAreTheLastTenOpenedOrSavedNewestFirst)
{
    // An empty list still shows one item, the placeholder text.
    EXPECT_EQ(RecentItems(), QStringList{"Список пуст"});
    OpenProjectFile(*form, a);
    OpenProjectFile(*form, b);
    EXPECT_EQ(RecentProjects(), (QStringList{b, a}));
    ASSERT_TRUE(SaveCurrentProject(*form)); // the current one, b: first already

    // An item opens its project, or makes it current when it is open already.
    const QStringList items = RecentItems();
    ASSERT_EQ(items.size(), 2);
    // The number is the place in the list counted from one, with & making it the access key: index
    // 1 gives "&2".
    EXPECT_EQ(items[1], "&2 " + QDir::toNativeSeparators(a));
    form->RecentMenu->actions()[1]->trigger();
    EXPECT_EQ(form->Reg().Projects.size(), 2u);
    EXPECT_EQ(QFileInfo(DiskPath(form->Reg().Current()->FileName)).absoluteFilePath(), a);
    EXPECT_EQ(RecentProjects(), (QStringList{a, b}));
    // Kept in the IDE's settings file.
    EXPECT_TRUE(Contains(FileBytes(folder.filePath("settings.ini")), "treasure.xml"));

    // At most ten, the oldest leaving first.
    for (int i = 0; i < 11; ++i)
        RememberRecentProject(folder.filePath(QStringLiteral("p%1.xml").arg(i)));
    // Eleven new names on top of a and b make 13 entries; p10 down to p1 stay, while p0, a and b
    // drop out.
    EXPECT_EQ(RecentProjects().size(), RecentProjectsKept);
    EXPECT_EQ(RecentProjects().front(), folder.filePath("p10.xml"));
    EXPECT_FALSE(RecentProjects().contains(a));

    // A project file no longer there is taken off the list with a notice.
    form->FillRecentMenu();
    // Item 0 is p10.xml, which was remembered as a path but never created on disk.
    form->RecentMenu->actions()[0]->trigger();
    EXPECT_TRUE(ask.Texts(ScriptedDialogs::Kind::Warning).last().contains("p10.xml"));
    EXPECT_FALSE(RecentProjects().contains(folder.filePath("p10.xml")));
    EXPECT_EQ(form->Reg().Projects.size(), 2u);
}

TEST_F(DesktopHabitsTest, ADroppedProjectFileOpensOtherFilesDoNot)
{
    // Neither a local script nor a web address ending in .xml may open a project.
    Drop({QUrl::fromLocalFile(folder.filePath("a/main.pua")), QUrl(QStringLiteral("https://example.org/p.xml"))});
    EXPECT_TRUE(form->Reg().Projects.empty());
    Drop({QUrl::fromLocalFile(a)});
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_NE(FindEditor(*form, "main.pua", form->Reg().CurrentProject, false), nullptr);
    Drop({QUrl::fromLocalFile(a)}); // open already: made current, not opened twice
    EXPECT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_EQ(RecentProjects(), QStringList{a});
}

TEST_F(DesktopHabitsTest, GoToLineTakesTheGuttersNumbersAndRefusesOthers)
{
    OpenProjectFile(*form, a);
    TForm2* editor = FindEditor(*form, "main.pua", form->Reg().CurrentProject, false);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(form->GoToLineItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // The gutter counts from 0, so the last valid number is one less than the line count.
    const int last = editor->SynEdit1->lines() - 1;

    // The spaces around the number check that they are ignored; the second argument is the prompt
    // expected.
    ask.Input(" 12 ", QStringLiteral("Номер строки (от 0 до %1):").arg(last));
    form->GoToLineClick();
    int line = -1, index = -1;
    editor->SynEdit1->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(index, 0);
    // The target must also be scrolled into view: first visible line <= 12 < first + lines on
    // screen.
    const int first = editor->SynEdit1->firstVisibleLine();
    EXPECT_LE(first, 12);
    EXPECT_GT(first + editor->SynEdit1->SendScintilla(QsciScintilla::SCI_LINESONSCREEN), 12);

    // One input of each refused kind: not a number, below the range, past the end.
    for (const char* wrong : {"x", "-1", "100000"}) {
        ask.Input(QString::fromLatin1(wrong));
        EXPECT_TRUE(Contains(ErrorOf([&] { GoToLine(*form); }), "введите номер от 0 до")) << wrong;
    }
    // The refused inputs must leave the caret where the valid jump put it.
    editor->SynEdit1->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 12);
    ask.InputCancelled();
    EXPECT_FALSE(GoToLine(*form));
}

TEST_F(DesktopHabitsTest, ContentIsChosenAmongAllFilesOfTheProjectFolderAndNewNodesAreShown)
{
    OpenProjectFile(*form, a);
    // An empty path stands for a cancelled dialog; the question is still recorded, so its filter
    // and folder can be checked.
    ask.ChooseOpenFile(QString());
    EXPECT_FALSE(AddContent(*form));
    const ScriptedDialogs::Question& asked = ask.Asked.back();
    EXPECT_EQ(asked.prompt, QStringLiteral("Все файлы|*"));
    EXPECT_EQ(QDir(asked.folder).absolutePath(), QDir(folder.filePath("a")).absolutePath());

    ask.Input("новый.pua");
    ASSERT_TRUE(CreateModule(*form));
    QTreeWidgetItem* current = form->RzTreeView1->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(NodeText(current), W1251("новый.pua"));
    // Both ancestors must be expanded, or the selected node would be hidden in a closed branch.
    EXPECT_TRUE(current->parent()->isExpanded());
    EXPECT_TRUE(current->parent()->parent()->isExpanded());

    ask.ChooseFolder(folder.filePath("fresh"));
    QDir().mkpath(folder.filePath("fresh"));
    ASSERT_TRUE(NewProject(*form));
    QTreeWidgetItem* root = form->Reg().Current()->RootNode;
    EXPECT_EQ(form->RzTreeView1->currentItem(), root);
    EXPECT_TRUE(root->isExpanded());
}

TEST_F(DesktopHabitsTest, ExactLuaHighlightingIsASwitchInTheSettingsThatRestylesTheOpenEditors)
{
    EXPECT_FALSE(form->ExactLuaItem->isChecked());
    EXPECT_TRUE(form->N18->actions().contains(form->ExactLuaItem));
    OpenProjectFile(*form, a);
    TForm2* window = FindEditor(*form, "main.pua", form->Reg().CurrentProject, false);
    ASSERT_NE(window, nullptr);
    QsciScintilla* editor = window->SynEdit1;
    editor->setText(QStringLiteral("x = [=[ a ]] b ]=] .. #t\n"));
    // Gives the style of the first byte of the piece. The offset is taken in UTF-8 because
    // Scintilla positions count bytes, and the whole text is styled first, since styling is
    // otherwise done lazily.
    const auto styleOf = [&](const char* piece) {
        Settle();
        const int at = int(editor->text().toUtf8().indexOf(piece));
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        return int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at));
    };
    // As always: "[=" is no bracket, the string ends at "]]", "#t" is a string.
    EXPECT_EQ(styleOf("b ]=]"), ScriptHighlighter::IdentifierStyle);
    EXPECT_EQ(styleOf("#t"), ScriptHighlighter::StringStyle);

    form->ExactLuaItem->trigger();
    EXPECT_TRUE(form->ExactLuaItem->isChecked());
    EXPECT_EQ(form->StatusText(), "Точная подсветка Lua включена");
    // Now "[=[" closes only at "]=]", so the "]]" before b is plain string content, and # is the
    // length operator.
    EXPECT_EQ(styleOf("b ]=]"), ScriptHighlighter::StringStyle);
    EXPECT_EQ(styleOf("#t"), ScriptHighlighter::SymbolStyle);

    // Kept in the IDE's settings: the next start reads Lua exactly from the first text on.
    EXPECT_TRUE(Contains(FileBytes(folder.filePath("settings.ini")), "exactLua=true"));
    Start();
    EXPECT_TRUE(form->ExactLuaItem->isChecked());
    OpenProjectFile(*form, b);
    // The new start has its own window, so the editor is looked up again; styleOf captures the
    // variable by reference and follows it.
    window = FindEditor(*form, "main.pua", form->Reg().CurrentProject, false);
    ASSERT_NE(window, nullptr);
    editor = window->SynEdit1;
    editor->setText(QStringLiteral("y = #t\n"));
    EXPECT_EQ(styleOf("#t"), ScriptHighlighter::SymbolStyle);

    form->ExactLuaItem->trigger();
    EXPECT_EQ(form->StatusText(), "Точная подсветка Lua выключена");
    EXPECT_EQ(styleOf("#t"), ScriptHighlighter::StringStyle);
    // Switching off is stored as an explicit false.
    EXPECT_TRUE(Contains(FileBytes(folder.filePath("settings.ini")), "exactLua=false"));
}
