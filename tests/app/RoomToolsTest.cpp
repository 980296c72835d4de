// The room tools on the real main window: the index following the open and the typing, the
// problems panel, go to room and back, who links here, quick open, rename with its undo in
// every file, statistics, the link pattern setting, and %r through the real launcher.
#include "app/MainWindow.h"
#include "commands/ProjectCommands.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/LinkPatternsDialog.h"
#include "editor/ProblemsPanel.h"
#include "editor/ProjectRooms.h"
#include "editor/QuickOpenBox.h"
#include "editor/RoomLinksPanel.h"
#include "editor/RoomStatisticsWindow.h"
#include "editor/RoomTools.h"
#include "editor/core/RoomScanAhead.h"
#include "project/IdeSettings.h"
#include "project/RoomSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

std::string FileOf(std::initializer_list<const char*> lines)
{
    std::string bytes;
    for (const char* line : lines)
        bytes += W1251(line) + "\r\n";
    return bytes;
}

// Three modules: a room whose name begins like another's, a link in a comment, prose that
// names a room, and a module (not opened) whose code links a room.
class RoomToolsTest : public MainWindowFixture {
protected:
    QString projectFile;
    int number = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        SetIdeSettingsPath(folder.filePath("settings.ini"));
        PutFile(folder.filePath("q/main.pua"), FileOf({":начало", "<a href=\"зал\">В зал</a>", "<a href=\"залив\">К заливу</a>",
                                                       "-- goto_room(\"зал\") в комментарии", ":зал",
                                                       "<a href=\"кухня\">На кухню</a>"}));
        PutFile(folder.filePath("q/rooms.pua"), FileOf({":кухня", "<lua>goto_room('зал')</lua>", "Прозаический зал без ссылки.",
                                                        ":залив", "<a href=\"начало\">Назад</a>"}));
        PutFile(folder.filePath("q/lib/util.pua"), FileOf({"function back_to_hall()", "  goto_room(\"зал\")", "end"}));
        projectFile = folder.filePath(U("q/остров.xml"));
        PutFile(projectFile, W1251("<project title=\"Остров\" author=\"-\" created=\"01.01.2024\">\r\n"
                                   "<file flag=\"main\">main.pua</file>\r\n<file flag=\"module\">rooms.pua</file>\r\n"
                                   "<file flag=\"module\">lib\\util.pua</file>\r\n</project>\r\n"));
        Start();
        ReadProjectShowingMain(*form, QStringToWin1251(projectFile));
        number = form->Reg().CurrentProject;
        Settle();
        Rooms().Flush();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        SetIdeSettingsPath(QString());
    }

    ProjectRooms& Rooms() { return *form->Rooms->Rooms; }

    TForm2* Editor(const char* name)
    {
        OpenText(*form, W1251(name));
        return FindEditor(*form, W1251(name), number, false);
    }
    TForm2* Front() { return qobject_cast<TForm2*>(form->WorkspaceWindows().value(0)); }
    // The front editor's file and caret as "file:line:column" (UTF-8 bytes of the line).
    std::string Where()
    {
        TForm2* w = Front();
        if (!w)
            return "none";
        int line = 0, index = 0;
        w->SynEdit1->getCursorPosition(&line, &index);
        return Win1251ToUtf8(w->Caption()) + ":" + std::to_string(line);
    }
    void PutCaret(TForm2* w, int line, const char* before)
    {
        const QString text = w->SynEdit1->text(line);
        const long at = long(text.left(text.indexOf(U(before)) + 1).toUtf8().size());
        const long start = w->SynEdit1->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
        w->SynEdit1->SendScintilla(Sci::SCI_GOTOPOS, (unsigned long)(start + at));
    }
    // A click with Ctrl at a byte of a line, as the mouse gives it, and the event loop after it.
    void CtrlClick(TForm2* w, int line, long offset)
    {
        const long at = w->SynEdit1->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line) + offset;
        const QPoint point(int(w->SynEdit1->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)),
                           int(w->SynEdit1->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at)) + 2);
        QTest::mousePress(w->SynEdit1->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        QTest::mouseRelease(w->SynEdit1->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
        Settle();
    }
    std::vector<std::string> Rows(QTreeWidget* list, int columns)
    {
        std::vector<std::string> rows;
        for (int k = 0; k < list->topLevelItemCount(); ++k) {
            std::string row;
            for (int c = 0; c < columns; ++c)
                row += (c ? " | " : "") + list->topLevelItem(k)->text(c).toStdString();
            rows.push_back(row);
        }
        return rows;
    }
};
} // namespace

TEST_F(RoomToolsTest, AnOpenedProjectIsIndexedOnTheReadingThreads)
{
    // Nothing is scanned here, not even the main file: its editor still holds the text as read.
    ASSERT_TRUE(Front());
    EXPECT_EQ(Rooms().Index().LinesScanned(), 0u);
    EXPECT_EQ(Rooms().Graph(number).Rooms.size(), 4u);
    EXPECT_EQ(Rooms().Graph(number).Links.size(), 6u);

    // An editor changed before the index first looks at it counts with its own text.
    PutFile(folder.filePath("b/main.pua"), FileOf({":начало", "<a href=\"нигде\">Туда</a>"}));
    const QString second = folder.filePath("b/b.xml");
    PutFile(second, W1251("<project title=\"Бухта\" author=\"-\" created=\"01.01.2024\">\r\n"
                          "<file flag=\"main\">main.pua</file>\r\n</project>\r\n"));
    ReadProjectShowingMain(*form, QStringToWin1251(second));
    const int bay = form->Reg().CurrentProject;
    TForm2* bayMain = Front();
    ASSERT_TRUE(bayMain);
    bayMain->SynEdit1->insertAt(U(":нигде\n"), 1, 0);
    Rooms().Flush();
    EXPECT_EQ(Rooms().Graph(bay).Rooms.size(), 2u);
    EXPECT_EQ(Rooms().Index().LinesScanned(), bayMain->Lines().size());
}

TEST_F(RoomToolsTest, NothingIsScannedAheadOnceTheIndexIsGone)
{
    const TextLines lines = ReadLines(folder.filePath("q/rooms.pua"));
    ScanAhead(lines);
    FileFacts facts;
    EXPECT_TRUE(TakeScannedAhead(lines, LinkPatterns(), facts));
    // With the window its index goes; texts read later (another window's reads, a
    // benchmark's) must not pile up facts that nobody takes.
    form.reset();
    ScanAhead(lines);
    EXPECT_FALSE(TakeScannedAhead(lines, LinkPatterns(), facts));
}

TEST_F(RoomToolsTest, ProblemsFollowTheTypingAndTheirSwitchesAreKeptPerProject)
{
    ProblemsPanel& panel = *form->Rooms->Problems;
    EXPECT_FALSE(panel.isVisible());
    panel.toggleViewAction()->trigger(); // "Окна" -> "Проблемы"
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(Rows(panel.List, 3), std::vector<std::string>{});
    EXPECT_EQ(panel.Count->text(), U("Проблем: 0"));

    const std::string projectBytes = FileBytes(projectFile);
    TForm2* main = Editor("main.pua");
    ASSERT_TRUE(main);
    main->SynEdit1->setCursorPosition(5, 0);
    TypeText(main->SynEdit1, U("<a href=\"нигде\">"));
    // Not yet: the panel follows once the typing pauses.
    EXPECT_EQ(panel.Count->text(), U("Проблем: 0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Count->text() == U("Проблем: 1"); }, 5000));
    EXPECT_EQ(Rows(panel.List, 3), (std::vector<std::string>{"Ссылка на несуществующую комнату \"нигде\" | main.pua | 5"}));
    EXPECT_EQ(panel.Count->text(), U("Проблем: 1"));

    // Going there from the list.
    main->SynEdit1->setCursorPosition(0, 0);
    panel.ItemActivated(panel.List->topLevelItem(0));
    EXPECT_EQ(Where(), "main.pua:5");

    // Off for this project: kept in the IDE's settings, by the project file.
    panel.MissingBox->setChecked(false);
    EXPECT_EQ(Rows(panel.List, 3), std::vector<std::string>{});
    EXPECT_FALSE(ReadRoomChecks(QFileInfo(projectFile).absoluteFilePath()).MissingRooms);
    EXPECT_TRUE(ReadRoomChecks(QFileInfo(projectFile).absoluteFilePath()).DeadEnds);
    EXPECT_EQ(FileBytes(projectFile), projectBytes);

    // An island and a dead end.
    panel.MissingBox->setChecked(true);
    main->SynEdit1->setCursorPosition(5, int(main->SynEdit1->text(5).size()));
    QTest::keyClick(main->SynEdit1, Qt::Key_Return);
    TypeText(main->SynEdit1, U(":остров"));
    Rooms().Flush();
    EXPECT_EQ(Rows(panel.List, 3),
              (std::vector<std::string>{"Ссылка на несуществующую комнату \"нигде\" | main.pua | 5",
                                        "Комната \"остров\" недостижима из начальной комнаты \"начало\" | main.pua | 6",
                                        "Из комнаты \"остров\" нет ни одной ссылки | main.pua | 6"}));
}

// No typing to wait for: a project opened (a session restored) counts its problems at once.
TEST_F(RoomToolsTest, AProjectOpenedCountsItsProblemsWithoutWaitingForAPause)
{
    ProblemsPanel& panel = *form->Rooms->Problems;
    EXPECT_EQ(panel.Count->text(), U("Проблем: 0"));
    PutFile(folder.filePath("b/main.pua"), FileOf({":начало", "<a href=\"нигде\">Туда</a>"}));
    const QString second = folder.filePath("b/b.xml");
    PutFile(second, W1251("<project title=\"Бухта\" author=\"-\" created=\"01.01.2024\">\r\n"
                          "<file flag=\"main\">main.pua</file>\r\n</project>\r\n"));
    ReadProjectShowingMain(*form, QStringToWin1251(second));
    Settle();
    EXPECT_EQ(panel.Count->text(), U("Проблем: 1"));
}

// A restored session's problems count is in its window's first picture (its graphs made
// while the windows came back); asked for while the session is still being put back, the
// count and the index are made then, and the same.
class RestoredRoomToolsTest : public RoomToolsTest {
protected:
    struct Asked {
        bool AskNow = false;
        QString Label;     // the status bar's text then
        QString Count;     // the count asked for then
        size_t Projects = 0;
        bool Painted = false;
        QString AtFirstPaint; // the status bar's count when the window was first painted
    };
    Asked asked;

    class Frame : public TForm1 {
    public:
        Frame(Dialogs* dialogs, const QString& statePath, Asked& asked) : TForm1(dialogs, statePath), Seen(asked) {}
        void LoadState(const QString& path) override
        {
            TForm1::LoadState(path);
            Seen.Label = Rooms->Problems->Count->text();
            if (Seen.AskNow) {
                Seen.Count = Rooms->Problems->CountText();
                Seen.Projects = Rooms->Rooms->Index().Projects().size();
            }
        }
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::Paint && !Seen.Painted) {
                Seen.Painted = true;
                Seen.AtFirstPaint = Rooms->Problems->Count->text();
            }
            return TForm1::event(e);
        }
        Asked& Seen;
    };
    std::unique_ptr<TForm1> MakeForm() override { return std::make_unique<Frame>(&ask, StatePath(), asked); }
};

TEST_F(RestoredRoomToolsTest, TheCountIsInTheFirstPictureOrAtOnceWhenAskedFor)
{
    PutFile(folder.filePath("b/main.pua"), FileOf({":начало", "<a href=\"нигде\">Туда</a>", "<a href=\"пусто\">Сюда</a>"}));
    const QString second = folder.filePath("b/b.xml");
    PutFile(second, W1251("<project title=\"Бухта\" author=\"-\" created=\"01.01.2024\">\r\n"
                          "<file flag=\"main\">main.pua</file>\r\n</project>\r\n"));
    ReadProjectShowingMain(*form, QStringToWin1251(second));
    Settle();
    const QString expected = form->Rooms->Problems->CountText();
    ASSERT_EQ(expected, U("Проблем: 2"));
    form->SaveState(StatePath());

    for (bool askNow : {false, true}) {
        SCOPED_TRACE(askNow ? "asked before the paint" : "not asked");
        asked = Asked();
        asked.AskNow = askNow;
        Start();
        EXPECT_EQ(asked.Label, QString()) << "counted once the windows are back";
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.Painted; }, 5000));
        EXPECT_EQ(asked.AtFirstPaint, expected) << "the count is in the first picture";
        if (askNow) {
            EXPECT_EQ(asked.Count, expected);
            EXPECT_EQ(asked.Projects, 2u);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Rooms->Problems->Count->text() == expected; }, 5000));
        EXPECT_EQ(form->Rooms->Rooms->Index().Projects().size(), 2u);
        // Held no longer: the typing is followed as ever.
        TForm2* main = FindEditor(*form, "main.pua", form->Reg().CurrentProject, false);
        ASSERT_TRUE(main);
        const int last = main->SynEdit1->lines() - 1;
        main->SynEdit1->setCursorPosition(last, int(main->SynEdit1->text(last).size()));
        QTest::keyClick(main->SynEdit1, Qt::Key_Return);
        TypeText(main->SynEdit1, U("<a href=\"туман\">"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Rooms->Problems->Count->text() == U("Проблем: 3"); }, 5000));
    }
}

TEST_F(RoomToolsTest, GoToRoomByKeyAndByCtrlClickAndWalkTheHistory)
{
    TForm2* main = Editor("main.pua");
    ASSERT_TRUE(main);
    PutCaret(main, 5, "к");
    QTest::keyClick(main->SynEdit1, Qt::Key_F12);
    EXPECT_EQ(Where(), "rooms.pua:0");
    Settle(); // the new window's clicks are listened to once the event loop has seen it
    // Links clicked with Ctrl: to a room of another file, then of the same one (where the
    // click's release must not select from the room back to the pointer).
    CtrlClick(Front(), 4, 10);
    EXPECT_EQ(Where(), "main.pua:0");
    CtrlClick(Front(), 1, 10);
    EXPECT_EQ(Where(), "main.pua:4");
    EXPECT_FALSE(Front()->SynEdit1->hasSelectedText());

    for (const char* back : {"main.pua:1", "rooms.pua:4", "main.pua:5"}) {
        QTest::keyClick(Front()->SynEdit1, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(Where(), back);
    }
    QTest::keyClick(Front()->SynEdit1, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Where(), "rooms.pua:4");

    // Not on a link, or a link to no room: the caret stays and the status bar says why.
    Front()->SynEdit1->setCursorPosition(2, 3);
    QTest::keyClick(Front()->SynEdit1, Qt::Key_F12);
    EXPECT_EQ(Where(), "rooms.pua:2");
    EXPECT_EQ(form->StatusText(), U("Курсор не стоит на ссылке на комнату"));
}

TEST_F(RoomToolsTest, WhoLinksHereListsEveryLinkAndFollowsTheTyping)
{
    TForm2* main = Editor("main.pua");
    ASSERT_TRUE(main);
    main->SynEdit1->setCursorPosition(4, 2); // on the label ":зал"
    QTest::keyClick(main->SynEdit1, Qt::Key_F12, Qt::ShiftModifier);
    RoomLinksPanel& panel = *form->Rooms->Links;
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(Rows(panel.List, 3), (std::vector<std::string>{"main.pua | 1 | <a href=\"зал\">В зал</a>",
                                                             "rooms.pua | 1 | <lua>goto_room('зал')</lua>",
                                                             "lib\\util.pua | 1 | goto_room(\"зал\")"}));
    EXPECT_EQ(panel.windowTitle(), U("Ссылки на комнату \"зал\" (3)"));
    main->SynEdit1->setCursorPosition(5, int(main->SynEdit1->text(5).size()));
    TypeText(main->SynEdit1, U(" <a href='зал'>"));
    Rooms().Flush();
    EXPECT_EQ(Rows(panel.List, 3).size(), 4u);
    EXPECT_EQ(Rows(panel.List, 3)[1], "main.pua | 5 | <a href=\"кухня\">На кухню</a> <a href='зал'>");
    panel.ItemActivated(panel.List->topLevelItem(3));
    EXPECT_EQ(Where(), "lib\\util.pua:1");
}

TEST_F(RoomToolsTest, QuickOpenFiltersRoomsAndFunctionsWithoutRegardToCase)
{
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    QuickOpenBox& box = *form->Rooms->QuickOpen;
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.List->count(), 5); // four rooms, one function
    TypeText(box.Pattern, U("КУХ"));
    ASSERT_EQ(box.List->count(), 1);
    EXPECT_EQ(box.List->item(0)->text(), U("кухня  —  rooms.pua"));
    box.Pattern->clear();
    TypeText(box.Pattern, U("зал"));
    ASSERT_EQ(box.List->count(), 2);
    EXPECT_EQ(box.List->item(0)->text(), U("зал  —  main.pua"));
    EXPECT_EQ(box.List->item(1)->text(), U("залив  —  rooms.pua"));
    QTest::keyClick(box.Pattern, Qt::Key_Down);
    QTest::keyClick(box.Pattern, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(Where(), "rooms.pua:3");

    form->QuickOpenItem->trigger();
    TypeText(box.Pattern, U("bth"));
    ASSERT_EQ(box.List->count(), 1);
    QTest::keyClick(box.Pattern, Qt::Key_Return);
    EXPECT_EQ(Where(), "lib\\util.pua:0");
    // The history has both jumps.
    form->RoomBackItem->trigger();
    EXPECT_EQ(Where(), "rooms.pua:3");
}

TEST_F(RoomToolsTest, RenameChangesTheLabelAndLinksEverywhereWithOneUndoPerFile)
{
    TForm2* rooms = Editor("rooms.pua");
    TForm2* main = Editor("main.pua");
    ASSERT_TRUE(rooms && main);
    const QString mainBefore = main->SynEdit1->text();
    const QString roomsBefore = rooms->SynEdit1->text();

    // A name another room has is refused.
    PutCaret(main, 1, "з");
    ask.Input(U("залив")).ExpectWarning(U("В проекте уже есть комната \"залив\""));
    form->RenameRoomItem->trigger();
    EXPECT_EQ(main->SynEdit1->text(), mainBefore);

    // Who links here follows the rename.
    QTest::keyClick(main->SynEdit1, Qt::Key_F12, Qt::ShiftModifier);
    ask.Input(U("холл"), U("Новое имя комнаты \"зал\":")).Yes();
    form->RenameRoomItem->trigger();
    EXPECT_EQ(form->Rooms->Links->windowTitle(), U("Ссылки на комнату \"холл\" (3)"));
    const QString question = ask.Asked.back().text;
    for (const char* place : {"main.pua, строка 1: <a href=\"зал\">В зал</a>", "main.pua, строка 4: :зал",
                              "rooms.pua, строка 1: <lua>goto_room('зал')</lua>", "lib\\util.pua, строка 1: goto_room(\"зал\")"})
        EXPECT_TRUE(question.contains(U(place))) << place;
    EXPECT_TRUE(question.contains(U("(4)")));

    EXPECT_EQ(main->Lines(), W1251Lines({":начало", "<a href=\"холл\">В зал</a>", "<a href=\"залив\">К заливу</a>",
                                         "-- goto_room(\"зал\") в комментарии", ":холл", "<a href=\"кухня\">На кухню</a>"}));
    EXPECT_EQ(rooms->Lines(), W1251Lines({":кухня", "<lua>goto_room('холл')</lua>", "Прозаический зал без ссылки.", ":залив",
                                          "<a href=\"начало\">Назад</a>"}));
    // The module not open changed in the registry; its project is unsaved.
    const memtext& util = form->Reg().Texts[size_t(form->Reg().IndexOfText("lib\\util.pua", number))];
    EXPECT_EQ(util.Lines, (LineList{"function back_to_hall()", W1251("  goto_room(\"холл\")"), "end"}));
    EXPECT_TRUE(form->Reg().Current()->Modified);
    Rooms().Flush();
    EXPECT_EQ(Rooms().Graph(number).LinksTo(W1251("холл")).size(), 3u);
    EXPECT_TRUE(Rooms().Graph(number).LinksTo(W1251("зал")).empty());

    // One undo step per file.
    main->SynEdit1->undo();
    rooms->SynEdit1->undo();
    EXPECT_EQ(main->SynEdit1->text(), mainBefore);
    EXPECT_EQ(rooms->SynEdit1->text(), roomsBefore);
}

TEST_F(RoomToolsTest, StatisticsCountPerModuleAndRoomAndCopyAsATable)
{
    form->StatisticsItem->trigger();
    RoomStatisticsWindow& stats = *form->Rooms->Statistics;
    ASSERT_TRUE(stats.isVisible());
    EXPECT_EQ(stats.windowTitle(), U("Статистика проекта \"Остров\""));
    const QString table = stats.TableText();
    EXPECT_EQ(table, U("Модуль / комната\tКомнат\tСсылок\tНет комнаты\tНедостижимых\tТупиков\tСлов\n"
                       "main.pua\t2\t3\t0\t0\t0\t6\n"
                       "  начало\t1\t2\t0\t0\t0\t4\n"
                       "  зал\t1\t1\t0\t0\t0\t2\n"
                       "rooms.pua\t2\t2\t0\t0\t0\t5\n"
                       "  кухня\t1\t1\t0\t0\t0\t4\n"
                       "  залив\t1\t1\t0\t0\t0\t1\n"
                       "lib\\util.pua\t0\t1\t0\t0\t0\t0\n"
                       "Всего\t4\t6\t0\t0\t0\t11\n"));
    stats.Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), table);
}

TEST_F(RoomToolsTest, LinkPatternsAreEditedInTheSettingsAndRescanTheTexts)
{
    form->LinkPatternsItem->trigger();
    LinkPatternsDialog& dialog = *form->Rooms->Patterns;
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Attributes->text(), "href");
    EXPECT_EQ(dialog.Functions->text(), "goto_room");
    dialog.Functions->setText("walk, run_to");
    dialog.Apply();
    EXPECT_EQ(ReadLinkPatterns().JumpFunctions, (std::vector<std::string>{"walk", "run_to"}));
    Rooms().Flush();
    EXPECT_EQ(Rooms().Graph(number).Links.size(), 4u); // the three href links
    ProblemsPanel& panel = *form->Rooms->Problems;
    EXPECT_EQ(panel.Count->text(), U("Проблем: 1")); // hidden, it counts
    panel.show();
    EXPECT_EQ(Rows(panel.List, 3), (std::vector<std::string>{"Из комнаты \"кухня\" нет ни одной ссылки | rooms.pua | 0"}));
}

TEST_F(RoomToolsTest, PercentRIsTheRoomUnderTheCaretOrTheStartRoom)
{
    const QString script = WriteArgumentRecorder(folder.filePath("player"));
    ASSERT_FALSE(script.isEmpty());
    form->InterpreterPath = QStringToWin1251("\"" + script + "\" \"%s\" --room=%r");
    const QString args = folder.filePath("player/args");
    const QString mainFile = QFileInfo(folder.filePath("q/main.pua")).absoluteFilePath();

    TForm2* rooms = Editor("rooms.pua");
    ASSERT_TRUE(rooms);
    rooms->SynEdit1->setCursorPosition(2, 4); // in the room "кухня"
    form->N22->trigger();
    ASSERT_TRUE(WaitForFile(args)) << "the interpreter did not run";
    EXPECT_EQ(FileBytes(args), (mainFile + U("\n--room=кухня\n")).toStdString());

    QFile::remove(args);
    TForm2* util = Editor("lib\\util.pua"); // code outside any room: the start room
    ASSERT_TRUE(util);
    util->SynEdit1->setCursorPosition(1, 0);
    form->N22->trigger();
    ASSERT_TRUE(WaitForFile(args));
    EXPECT_EQ(FileBytes(args), (mainFile + U("\n--room=начало\n")).toStdString());
}
