// A module changed, replaced or deleted by another program while its editor is open,
// with the editor clean and with unsaved changes.
#include "app/DiskWatch.h"
#include "app/MainWindow.h"
#include "commands/ProjectCommands.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/TextFile.h"

#include <QElapsedTimer>
#include <QTreeWidgetItem>
#include <Qsci/qsciscintilla.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The condition is checked before each short settle and once more after the time is up, so a
// result that arrives during the last settle still counts. The return value is that last check,
// and callers must assert it. A condition that is never true turns the call into a plain wait of
// ms with events running.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        Settle(1);
    return done();
}

// Change writes into the existing file, Replace renames a different file over its path, and Delete
// leaves nothing at the path. The order matters: CaseName uses the value as an array index.
enum class Outside { Change, Replace, Delete };

// The parameter pairs what the other program does with whether the editor holds unsaved text at
// that moment.
class DiskWatchTest : public MainWindowFixture, public ::testing::WithParamInterface<std::tuple<Outside, bool>> {
protected:
    QString Module;
    TForm2* Editor = nullptr;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("t"));
        Module = folder.filePath("t/rooms.pua");
        ask.AllowNotices = true;
        Start();
        OpenProjectFile(*form, folder.filePath("t/treasure.xml"));
        OpenText(*form, "rooms.pua");
        Editor = FindEditor(*form, "rooms.pua", P().Number, false);
        ASSERT_NE(Editor, nullptr);
        // Follow is called directly and its result asserted, so the test body starts with the
        // module already in the watch list.
        form->Watch->Follow();
        ASSERT_TRUE(form->Watch->Watched().contains(Module));
    }
    void TearDown() override
    {
        ask.ClearScript();
        MainWindowFixture::TearDown();
    }
    const project& P() { return *form->Reg().Current(); }
    // Looked up by caption on each call, so a polling condition sees the tree as it is now. Null
    // when no module node has that name.
    QTreeWidgetItem* ModuleNode()
    {
        for (int i = 0; i < P().ModulesNode->childCount(); ++i)
            if (NodeText(P().ModulesNode->child(i)) == "rooms.pua")
                return P().ModulesNode->child(i);
        return nullptr;
    }
    // The index is looked up anew each time instead of being kept across a reload. The module must
    // be in the registry, because the index is used without a check.
    const memtext& Text() { return form->Reg().Texts[size_t(form->Reg().IndexOfText("rooms.pua", P().Number))]; }
    // The bytes are ignored for Delete. A failed assertion in here leaves only this helper, not
    // the test that called it.
    void DoOutside(Outside what, const std::string& bytes)
    {
        switch (what) {
        case Outside::Change: {
            // Opening with "wb" empties the file first, so for a moment it exists with no content
            // before the new bytes arrive.
            FILE* f = std::fopen(Module.toLocal8Bit().constData(), "wb"); // in place, same file
            ASSERT_TRUE(f);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            break;
        }
        case Outside::Replace:
            PutFile(Module + ".new", bytes);
            // std::rename replaces an existing target, which QFile::rename refuses to do. The path
            // then names another file than the one watched so far.
            ASSERT_EQ(std::rename((Module + ".new").toLocal8Bit().constData(), Module.toLocal8Bit().constData()), 0);
            break;
        case Outside::Delete:
            ASSERT_TRUE(QFile::remove(Module));
            break;
        }
    }
};

// Delete has one round, ending with a save that restores the file. The other cases have two: a
// clean editor takes both changes unasked, while one with unsaved text keeps it after No and takes
// the second change after Yes.
TEST_P(DiskWatchTest, TheEditorFollowsTheFileOrAsksOrKeepsItsText)
{
    const auto [what, unsaved] = GetParam();
    const int caretLine = 3;
    Editor->SynEdit1->setCursorPosition(caretLine, 2);
    if (unsaved) {
        Editor->SynEdit1->insert(QStringLiteral("мои правки "));
        ASSERT_TRUE(Editor->Modified);
    }
    // Taken after the insert, so in the unsaved cases it includes the typed words.
    const std::string mine = JoinLinesCrLf(Editor->Lines());
    std::string outside;
    for (int i = 0; i < 8; ++i)
        outside += "line " + std::to_string(i) + " from another program\r\n";
    // With changes, a first change is declined and a second one taken.
    if (unsaved && what != Outside::Delete)
        ask.No();
    // The answer has to be queued before this call, since the question comes up later, while
    // WaitFor runs the events.
    DoOutside(what, outside);

    if (what == Outside::Delete) {
        ASSERT_TRUE(WaitFor([&] { return NodeMarkedVanished(ModuleNode()); }));
        EXPECT_EQ(JoinLinesCrLf(Editor->Lines()), mine); // the text stays
        EXPECT_EQ(Editor->Modified, unsaved);
        EXPECT_EQ(ask.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), 0);
        // The save writes it back and the mark goes.
        ASSERT_TRUE(SaveCurrentProject(*form));
        // This holds for the clean editor too: the save recreates the deleted file although
        // nothing was edited.
        EXPECT_EQ(FileBytes(Module), mine);
        ASSERT_TRUE(WaitFor([&] { return !NodeMarkedVanished(ModuleNode()); }));
        return;
    }
    if (!unsaved) {
        ASSERT_TRUE(WaitFor([&] { return JoinLinesCrLf(Editor->Lines()) == outside; }));
        EXPECT_FALSE(Editor->Modified);
        int line = -1, column = -1;
        Editor->SynEdit1->getCursorPosition(&line, &column);
        EXPECT_EQ(line, caretLine);
        // The registry's copy of the text must follow as well, not just the editor.
        EXPECT_EQ(JoinLinesCrLf(Text().Lines), outside);
        EXPECT_EQ(ask.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), 0);
    } else {
        ASSERT_TRUE(WaitFor([&] { return ask.Pending() == 0; }));
        EXPECT_TRUE(ask.Asked.back().text.contains(QStringLiteral("несохранённые изменения")));
        // Gives a reload that wrongly follows the No time to show before the text is compared.
        Settle();
        EXPECT_EQ(JoinLinesCrLf(Editor->Lines()), mine);
        EXPECT_TRUE(Editor->Modified);
    }
    // Watched again after a rename over it, and the next change is heard too.
    ASSERT_TRUE(WaitFor([&] { return form->Watch->Watched().contains(Module); }));
    if (unsaved)
        ask.Yes();
    // The ninth line makes this text differ from the first round's, so the wait below cannot be
    // met by what the clean editor already shows.
    outside += "one more\r\n";
    DoOutside(what, outside);
    ASSERT_TRUE(WaitFor([&] { return JoinLinesCrLf(Editor->Lines()) == outside; }));
    // Taking the outside text also clears the modified state of an editor that had unsaved
    // changes.
    EXPECT_FALSE(Editor->Modified);
    EXPECT_EQ(ask.Pending(), 0u);
}

// For example, (Replace, true) reads what[1] and gives "ReplaceWithUnsavedChanges".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Outside, bool>>& info)
{
    static const char* const what[] = {"Change", "Replace", "Delete"};
    return std::string(what[int(std::get<0>(info.param))]) + (std::get<1>(info.param) ? "WithUnsavedChanges" : "Clean");
}

// Three actions times two editor states give six tests.
INSTANTIATE_TEST_SUITE_P(Outside, DiskWatchTest,
                         ::testing::Combine(::testing::Values(Outside::Change, Outside::Replace, Outside::Delete),
                                            ::testing::Bool()),
                         CaseName);

// The suite keeps the name it was first given.
using FolderFixture = MainWindowFixture;

// A module no editor shows is read again too; the project file's change is told, and the
// next save asks before it replaces it.
TEST_F(FolderFixture, ATextWithoutItsEditorIsReadAgainAndTheProjectFileIsTold)
{
    CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("t"));
    ask.AllowNotices = true;
    Start();
    OpenProjectFile(*form, folder.filePath("t/treasure.xml"));
    form->Watch->Follow();
    const Registry& reg = form->Reg();
    const int number = form->Reg().Current()->Number;
    // Precondition of the test: without an editor, only the registry's copy can show the reload.
    ASSERT_EQ(FindEditor(*form, "rooms.pua", number, false), nullptr);
    PutFile(folder.filePath("t/rooms.pua"), "changed\r\nelsewhere\r\n");
    ASSERT_TRUE(WaitFor([&] {
        return reg.Texts[size_t(reg.IndexOfText("rooms.pua", number))].Lines == LineList{"changed", "elsewhere"};
    }));
    EXPECT_EQ(FindEditor(*form, "rooms.pua", number, false), nullptr); // no window opened for it

    const std::string project = FileBytes(folder.filePath("t/treasure.xml"));
    PutFile(folder.filePath("t/treasure.xml"), project + "<!-- another program -->\r\n");
    ASSERT_TRUE(WaitFor([&] { return form->StatusText().contains(QStringLiteral("Файл проекта")); }))
        << form->StatusText().toStdString();
    // The change is reported in the status line alone; the question waits for the save.
    EXPECT_EQ(ask.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), 0);
    // Set by hand, as nothing in the project was edited here.
    form->Reg().Current()->Modified = true;
    ask.No(); // the save's question about the project file: leave it as the other program wrote it
    // Answering No makes the save report failure, and the other program's bytes stay in place.
    EXPECT_FALSE(SaveCurrentProject(*form));
    EXPECT_EQ(FileBytes(folder.filePath("t/treasure.xml")), project + "<!-- another program -->\r\n");
    Close();
}

TEST_F(FolderFixture, TheIdesOwnSaveIsNoChangeFromOutside)
{
    CopyTree(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure"), folder.filePath("t"));
    ask.AllowNotices = true;
    Start();
    OpenProjectFile(*form, folder.filePath("t/treasure.xml"));
    TForm2* main = FindEditor(*form, "main.pua", form->Reg().Current()->Number, false);
    ASSERT_NE(main, nullptr);
    form->Watch->Follow();
    main->SynEdit1->insert(QStringLiteral("x"));
    ASSERT_TRUE(SaveCurrentProject(*form));
    // Both files are checked directly after the save, so the test does not depend on a
    // notification arriving.
    form->Watch->Check(folder.filePath("t/main.pua"));
    form->Watch->Check(folder.filePath("t/treasure.xml"));
    // The condition is never true, so the whole time passes, giving a delayed question or status
    // message the chance to appear before the checks below.
    WaitFor([] { return false; }, 2 * DiskWatch::SettleMs + DiskWatch::FollowMs);
    EXPECT_EQ(ask.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), 0);
    EXPECT_FALSE(form->StatusText().contains(QStringLiteral("другой программой"))) << form->StatusText().toStdString();
    EXPECT_TRUE(form->Watch->Watched().contains(folder.filePath("t/main.pua"))); // its rename dropped the watch
    Close();
}

} // namespace
