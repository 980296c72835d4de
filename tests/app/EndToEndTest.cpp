// The road of a typical edit, walked once as a user walks it: the real main window with
// real editors on the offscreen platform and a copy of the sample project in a folder of
// its own. Open the project, type a room into the main file, Enter, save, set up and run
// the interpreter (a shell script that writes down its arguments), arrange the windows,
// close the program, and start it again from the last.xml it wrote. Every file the
// program wrote is compared byte for byte with what it must be.
#include "app/Interpreter.h"
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/Outline.h"
#include "editor/StructureWindow.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

const char* StateName(Qt::WindowStates s)
{
    if (s & Qt::WindowMinimized)
        return "minimized";
    if (s & Qt::WindowMaximized)
        return "maximized";
    return "normal";
}

// The workspace front to back, one line per window: what last.xml must bring back.
std::vector<std::string> WindowsOf(TForm1& form)
{
    std::vector<std::string> lines;
    for (QMdiSubWindow* w : form.WorkspaceWindows()) {
        int tag = -1;
        if (auto* e = qobject_cast<TForm2*>(w))
            tag = e->Tag;
        else if (auto* s = qobject_cast<TForm4*>(w))
            tag = s->Tag;
        lines.push_back(std::string(w->metaObject()->className()) + " \"" + WindowCaption(w).toStdString()
                        + "\" tag " + std::to_string(tag) + " at " + RectText(w->geometry()) + " "
                        + StateName(w->windowState()));
    }
    return lines;
}

// The open projects in registry order with their numbers, files and expanded nodes.
std::vector<std::string> ProjectsOf(TForm1& form)
{
    std::vector<std::string> lines;
    for (const project& p : form.Reg().Projects) {
        std::string line = std::to_string(p.Number) + " " + Win1251ToQString(p.FileName).toStdString() + " \""
                           + Win1251ToQString(p.Title).toStdString() + "\" expanded:";
        for (QTreeWidgetItem* node : {p.RootNode, p.MainNode, p.ModulesNode, p.ContentNode})
            line += node && node->isExpanded() ? " " + Win1251ToQString(NodeText(node)).toStdString() : "";
        lines.push_back(line);
    }
    return lines;
}

std::pair<int, int> Caret(TForm2* editor) // (line, index), from 0
{
    int line = -1, index = -1;
    editor->SynEdit1->getCursorPosition(&line, &index);
    return {line, index};
}

TForm2* OnlyEditor(TForm1& form)
{
    TForm2* found = nullptr;
    for (QMdiSubWindow* w : form.WorkspaceWindows())
        if (auto* e = qobject_cast<TForm2*>(w)) {
            EXPECT_FALSE(found) << "a second editor window";
            found = e;
        }
    return found;
}

int IndexOf(const WordColumn& list, const std::string& item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : int(it - list.begin());
}

class EndToEndTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        // The program's current folder, where it finds its word lists.
        for (const char* list : {"itemlist.txt", "insertlist.txt", "itemlist1.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZIDE_SOURCE_DIR "/data/") + list, folder.filePath(list)));
    }
    static std::string Sample(const char* name)
    {
        return ReadFileBytes(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure/") + name);
    }
    // The program as it starts: the main window created, shown, and its first activation
    // restoring last.xml.
    void StartProgram()
    {
        Start();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_FALSE(form->FirstActivation);
    }
};

TEST_F(EndToEndTest, OpenEditEnterSaveRunCloseAndStartAgain)
{
    // 1. The sample project copied into a folder of the user's, the program started.
    const QString projectDir = Path("Мои квесты/маяк");
    const char* files[] = {"treasure.xml", "main.pua", "rooms.pua", "lib/util.pua", "title.png"};
    for (const char* name : files) {
        QDir().mkpath(QFileInfo(projectDir + "/" + name).path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZIDE_SOURCE_DIR "/examples/treasure/") + name,
                                projectDir + "/" + name));
    }
    const QString mainFile = projectDir + "/main.pua";
    StartProgram();
    ASSERT_EQ(form->WorkspaceWindows().size(), 0);
    EXPECT_FALSE(form->CommandUsable(form->N3)) << "nothing to save before a project is open";

    // 2. "&Открыть" (Ctrl+O): the project, with its main file open maximized.
    ask.ChooseOpenFile(projectDir + "/treasure.xml");
    QTest::keySequence(form.get(), QKeySequence("Ctrl+O"));
    Settle();
    ASSERT_EQ(ask.Pending(), 0u) << "the open dialog was not shown";
    EXPECT_EQ(form->StatusText(), U("Проект [treasure.xml] открыт"));
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    const int number = form->Reg().Projects[0].Number;
    EXPECT_EQ(form->Reg().CurrentProject, number);
    TForm2* editor = OnlyEditor(*form);
    ASSERT_TRUE(editor);
    EXPECT_EQ(WindowCaption(editor), "main.pua");
    EXPECT_EQ(editor->Tag, number);
    EXPECT_TRUE(editor->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(editor->Lines(), SplitLines(Sample("main.pua")));
    EXPECT_TRUE(form->CommandUsable(form->N3));
    EXPECT_TRUE(form->CommandUsable(form->N22));

    // 3. A new room typed before the first one, then Enter: the text goes back into memory
    // and the room into the navigation list, the completion lists and the keywords.
    QsciScintilla* edit = editor->SynEdit1;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_EQ(edit->text(2), U(":начало\n"));
    TypeText(edit, U(":маяк"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(2), U(":маяк\n"));
    EXPECT_EQ(edit->text(3), U(":начало\n"));
    EXPECT_TRUE(editor->Modified);

    const LineList shown = editor->Lines();
    const int text = IndexOfText(*form, "main.pua", number);
    ASSERT_GE(text, 0);
    EXPECT_EQ(form->Reg().Texts[size_t(text)].Lines, shown) << "Enter copies the text back";
    EXPECT_EQ(shown.at(2), W1251(":маяк"));
    EXPECT_TRUE(form->Reg().Projects[0].Modified);
    QStringList navigation;
    for (int i = 0; i < editor->RzImageComboBox1->count(); ++i)
        navigation << editor->RzImageComboBox1->itemText(i);
    EXPECT_EQ(navigation, QStringList({U("маяк"), U("начало"), U("дверь"), U("берег"),
                                       U("describe_shore(tide)")}));
    EXPECT_EQ(NavigationImage(editor->RzImageComboBox1, 0), int(imgRoom));
    const WordLists& words = form->Words();
    ASSERT_FALSE(form->BaseItemList.empty()) << "the word lists were not found";
    ASSERT_EQ(words.ItemList.size(), words.InsertList.size());
    EXPECT_TRUE(std::equal(form->BaseItemList.begin(), form->BaseItemList.end(), words.ItemList.begin()))
        << "the engine's words stay in front of the project's";
    const int room = IndexOf(words.ItemList, W1251("маяк"));
    ASSERT_GE(room, int(form->BaseItemList.size())) << "the new room is not offered";
    EXPECT_EQ(words.InsertList[size_t(room)], RoomDisplayText(W1251("маяк")));
    EXPECT_TRUE(words.KeyWords.Contains(W1251("маяк")));
    EXPECT_GE(IndexOf(words.ItemList, W1251("лестница")), 0) << "the modules' rooms are offered too";

    // 4. "С&охранить" through its shortcut: main.pua is the edited text, in Windows-1251
    // with CR LF; the other files are written back exactly as they were.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->StatusText(), U("Сохранено"));
    std::string expected = Sample("main.pua");
    const size_t start = expected.find(W1251(":начало\r\n"));
    ASSERT_NE(start, std::string::npos);
    expected.insert(start, W1251(":маяк\r\n"));
    EXPECT_EQ(ReadFileBytes(mainFile), expected);
    for (const char* name : {"treasure.xml", "rooms.pua", "lib/util.pua", "title.png"})
        EXPECT_EQ(ReadFileBytes(projectDir + "/" + name), Sample(name)) << name;
    EXPECT_FALSE(editor->Modified);
    EXPECT_FALSE(form->Reg().Projects[0].Modified);

    // 5. The interpreter set up, a line added to the new room and typed without an Enter
    // after it, and "Запустить" (F9): the save takes the line from the editor, then the
    // interpreter gets the main file's path as its one argument.
    const QString script = WriteArgumentRecorder(Path("плеер Зудере"));
    ASSERT_FALSE(script.isEmpty());
    const QString setting = "\"" + script + "\" \"%s\"";
    ask.Input(setting, U("Введите путь к интерпретатору \"Zudere\""));
    form->N19->trigger();
    ASSERT_EQ(form->InterpreterPath, QStringToWin1251(setting));

    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Return);
    TypeText(edit, U("<p>Свет маяка</p>"));
    ASSERT_TRUE(editor->Modified);
    QTest::keyClick(edit, Qt::Key_F9);
    EXPECT_EQ(form->StatusText(), U("Главный файл [") + mainFile
                                      + U("] проекта [Сокровища старого маяка] был запушен в интерпретаторе"));
    expected.insert(start + W1251(":маяк\r\n").size(), W1251("<p>Свет маяка</p>\r\n"));
    EXPECT_EQ(ReadFileBytes(mainFile), expected) << "the run saves first";
    EXPECT_FALSE(editor->Modified);
    const QString args = Path("плеер Зудере/args");
    ASSERT_TRUE(WaitForFile(args)) << "the interpreter did not run";
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(args).c_str()), mainFile + "\n") << "exactly one argument";

    // 6. The main window moved and sized, the tree widened, the structure window opened
    // (F2), the first working layout, the tree's groups opened and closed, and the caret
    // put at the end of the new room's label through the navigation list. Then the close.
    form->resize(960, 700);
    form->setGeometry(150, 90, 960, 700); // the client area, as the state file keeps it
    Settle();
    form->Splitter1->setSizes({230, form->Splitter1->width() - 230});
    Settle();
    ASSERT_EQ(form->RzTreeView1->width(), 230);
    QTest::keyClick(edit, Qt::Key_F2);
    Settle();
    ASSERT_EQ(form->WorkspaceWindows().size(), 2) << "no structure window";
    form->N110->trigger();
    Settle();
    const project& opened = form->Reg().Projects[0];
    opened.RootNode->setExpanded(true);
    opened.MainNode->setExpanded(false);
    opened.ModulesNode->setExpanded(true);
    QComboBox* list = editor->RzImageComboBox1;
    list->setCurrentIndex(list->findText(U("маяк")));
    emit list->activated(list->currentIndex());
    QTest::keyClick(edit, Qt::Key_End);
    Settle();
    EXPECT_EQ(Caret(editor), std::make_pair(2, 5));
    EXPECT_EQ(form->Workspace()->currentSubWindow(), editor) << "the jump brings the editor to the front";

    const std::vector<std::string> windows = WindowsOf(*form);
    const std::string structure = "TForm4 \"Структура проекта \"Сокровища старого маяка\"\" tag "
                                  + std::to_string(number);
    EXPECT_EQ(windows, std::vector<std::string>({"TForm2 \"main.pua\" tag " + std::to_string(number)
                                                     + " at 0,0 530x583 normal",
                                                 structure + " at 530,0 183x583 normal"}));
    const std::vector<std::string> projects = ProjectsOf(*form);
    const std::pair<int, int> caret = Caret(editor);
    const std::string savedText = ReadFileBytes(mainFile);

    form->close();
    Settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ask.Asked.size(), 2u) << "a question at the close, though nothing was left unsaved";
    EXPECT_TRUE(form->WorkspaceWindows().isEmpty());
    Close();
    EXPECT_EQ(ReadFileBytes(mainFile), savedText) << "the close writes no script";
    // last.xml as the close wrote it: Windows-1251, CR LF, the caret counted from 1.
    const std::string dir = QStringToWin1251(projectDir) + "/";
    const std::string n = std::to_string(number);
    const LineList lastXml = {
        "<state>",
        "<project number=\"" + n + "\" dir=\"" + dir + "\" node=\"main.pua\" filename=\"" + dir + "treasure.xml\">",
        W1251("<item name=\"Сокровища старого маяка\" expanded=\"-1\"/>"),
        W1251("<item name=\"Главный\" expanded=\"0\"/>"),
        W1251("<item name=\"Модули\" expanded=\"-1\"/>"),
        W1251("<item name=\"Контент\" expanded=\"0\"/>"),
        "</project>",
        "<window class=\"TForm2\" state=\"0\" caption=\"main.pua\" tag=\"" + n
            + "\" editorx=\"6\" editory=\"3\" width=\"530\" height=\"583\" top=\"0\" left=\"0\" active=\"-1\"/>",
        W1251("<window class=\"TForm4\" state=\"0\" caption=\"Структура проекта %20Сокровища старого маяка%20\" "
              "tag=\"")
            + n
            + "\" editorx=\"0\" editory=\"0\" width=\"183\" height=\"583\" top=\"0\" left=\"530\" active=\"0\"/>",
        "<mainwindow interpriter=\"%20" + QStringToWin1251(script) + "%20 %20%s%20\" awc=\"main.pua\" awt=\"" + n
            + "\" awcl=\"TForm2\" awws=\"0\" leftside=\"230\" width=\"960\" height=\"700\" top=\"90\" left=\"150\" "
              "state=\"0\"/>",
        "</state>"};
    EXPECT_EQ(ReadFileBytes(Path("last.xml")), JoinLinesCrLf(lastXml));

    // 7. The program started again: last.xml brings the session back as it was closed.
    StartProgram();
    EXPECT_EQ(ProjectsOf(*form), projects);
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_EQ(form->Reg().Projects[0].Number, number);
    EXPECT_EQ(form->Reg().CurrentProject, number);
    EXPECT_EQ(WindowsOf(*form), windows);
    editor = OnlyEditor(*form);
    ASSERT_TRUE(editor);
    EXPECT_EQ(form->Workspace()->currentSubWindow(), editor) << "the active editor comes back active";
    EXPECT_EQ(Caret(editor), caret);
    EXPECT_EQ(form->geometry().topLeft(), QPoint(150, 90));
    EXPECT_EQ(form->size(), QSize(960, 700));
    EXPECT_EQ(form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState);
    EXPECT_EQ(form->RzTreeView1->width(), 230);
    EXPECT_EQ(form->InterpreterPath, QStringToWin1251(setting));
    EXPECT_EQ(ReadFileBytes(mainFile), expected);
    QString onScreen = Win1251ToQString(expected);
    onScreen.replace("\r\n", "\n");
    onScreen.chop(1); // the editor's last line has no line end
    EXPECT_EQ(editor->SynEdit1->text(), onScreen);
    EXPECT_FALSE(editor->Modified);
    EXPECT_EQ(ask.Asked.size(), 2u) << "the start asked nothing";
}

} // namespace
