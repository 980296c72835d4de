// last.xml: the lines it is made of, and the session it carries from one main window to
// the next, on the offscreen platform with a temporary folder for every file.
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/StateFile.h"
#include "app/SessionReadAhead.h"
#include "app/StateFileFormat.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/StructureWindow.h"
#include "commands/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"
#include "text/TextFile.h"
#include "xml/XUtils.h"
#include "commands/ProjectSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// ---- the pure part ------------------------------------------------------------------

TEST(StateFileFormat, SwapQuotesReplacesEveryOccurrenceExactly)
{
    struct Case {
        const char* text;
        bool encode;
        const char* expected;
    } cases[] = {
        {"\"D:\\engine\\player.exe\" \"%s\"", true, "%20D:\\engine\\player.exe%20 %20%s%20"},
        {"%20D:\\engine\\player.exe%20 %20%s%20", false, "\"D:\\engine\\player.exe\" \"%s\""},
        {"\"\"", true, "%20%20"},
        {"%20%20", false, "\"\""},
        {"%%20", false, "%\""},       // left to right, no overlapping
        {"%2020", false, "\"20"},
        {"%2", false, "%2"},          // a cut code stays as it is
        {"a%20b", true, "a%20b"},     // encoding leaves an existing %20 alone
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwapQuotes(c.text, c.encode), c.expected) << c.text << (c.encode ? " encode" : " decode");
}

// Captions code a double quote as SwapQuotes does, and %20 as a raw double quote: every
// name comes back, and one without %20 is written as it always was.
TEST(StateFileFormat, CaptionCodingGivesEveryNameBackAndKeepsTheOldCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"main.pua", "main.pua"},
        {"a\"b.pua", "a%20b.pua"},
        {"100%.pua", "100%.pua"},
        {"%2.pua", "%2.pua"},
        {"my%20room.pua", "my\"room.pua"},
        {"%%20\"", "%\"%20"},
        {"%2%20", "%2\""},
        {"\"%20\"", "%20\"%20"},
    };
    for (auto [name, coded] : cases) {
        EXPECT_EQ(SwapCaptionQuotes(name), coded) << name;
        EXPECT_EQ(SwapCaptionQuotes(coded), name) << coded;
        if (std::string(name).find("%20") == std::string::npos) {
            EXPECT_EQ(SwapCaptionQuotes(name), SwapQuotes(name, true)) << name;
        }
    }
}

TEST(StateFileFormat, BooleansAreAnyNumberOrTrueAndFalseInAnyCase)
{
    struct Case {
        const char* text;
        bool valid;
        bool value;
    } cases[] = {
        {"-1", true, true}, {"0", true, false}, {"1", true, true}, {"7", true, true},
        {"0.0", true, false}, {"0.5", true, true}, {"-0", true, false}, {"1e3", true, true},
        {" 0 ", true, false}, {"True", true, true}, {"tRUE", true, true}, {"FALSE", true, false},
        {"", false, false}, {"yes", false, false}, {"-", false, false}, {".", false, false},
        {"1e", false, false}, {"truex", false, false}, {"0x1", false, false},
    };
    for (const Case& c : cases) {
        bool value = !c.value;
        EXPECT_EQ(TryStateBoolean(c.text, value), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(StateFileFormat, NumbersAreDecimal32BitIntegers)
{
    struct Case {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"0", true, 0}, {"523", true, 523}, {"-1000", true, -1000}, {"+7", true, 7}, {" 12", true, 12},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0}, {"", false, 0}, {"-", false, 0},
        {"12 ", false, 0}, {"1.5", false, 0}, {"abc", false, 0}, {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        int value = -99;
        EXPECT_EQ(TryStateNumber(c.text, value), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(StateFileFormat, TextsAreEscapedAndTheThreeCodedValuesQuoteCodedFirst)
{
    StateRecord s;
    StateProject p;
    p.Number = 3;
    p.Dir = "/q/a&b/";
    p.Node = "x'y.pua";
    p.FileName = "/q/a&b/<p>.xml";
    p.Items = {StateItem{"\"T\"", true}, StateItem{"m", false}, StateItem{"n", false}, StateItem{"c", true}};
    s.Projects.push_back(p);
    StateWindow w;
    w.Class = "TForm2";
    w.State = 2;
    w.Caption = "a\"b&c.pua";
    w.Tag = 3;
    w.EditorX = 1;
    w.EditorY = 2;
    w.Width = 10;
    w.Height = 20;
    w.Top = -5;
    w.Left = -6;
    s.Windows.push_back(w);
    s.Main.Interpreter = "run \"<%s>\"";
    s.Main.HasActive = true;
    s.Main.ActiveCaption = w.Caption;
    s.Main.ActiveTag = 3;
    s.Main.ActiveClass = "TForm2";
    s.Main.ActiveState = 2;
    s.Main.LeftSide = 150;
    s.Main.Width = 800;
    s.Main.Height = 600;
    s.Main.Top = 1;
    s.Main.Left = -2;
    s.Main.State = 1;
    const std::vector<std::string> expected = {
        "<state>",
        "<project number=\"3\" dir=\"/q/a&amp;b/\" node=\"x&apos;y.pua\" filename=\"/q/a&amp;b/&lt;p&gt;.xml\">",
        "<item name=\"&quot;T&quot;\" expanded=\"-1\"/>",
        "<item name=\"m\" expanded=\"0\"/>",
        "<item name=\"n\" expanded=\"0\"/>",
        "<item name=\"c\" expanded=\"-1\"/>",
        "</project>",
        "<window class=\"TForm2\" state=\"2\" caption=\"a%20b&amp;c.pua\" tag=\"3\" editorx=\"1\" editory=\"2\" "
        "width=\"10\" height=\"20\" top=\"-5\" left=\"-6\" active=\"0\"/>",
        "<mainwindow interpriter=\"run %20&lt;%s&gt;%20\" awc=\"a%20b&amp;c.pua\" awt=\"3\" awcl=\"TForm2\" "
        "awws=\"2\" leftside=\"150\" width=\"800\" height=\"600\" top=\"1\" left=\"-2\" state=\"1\"/>",
        "</state>",
    };
    EXPECT_EQ(StateFileLines(s), expected);
}

// ---- the session through real main windows ------------------------------------------

class StateFileTest : public MainWindowFixture {
protected:
    // A main window started the way the program starts one: shown, then its first
    // activation restores last.xml.
    void Start()
    {
        MainWindowFixture::Start();
        ASSERT_FALSE(form->FirstActivation);
    }
    // Closes the running window's session into last.xml and starts a new window from it.
    void Restart()
    {
        form->SaveState(StatePath());
        Start();
    }

    // A project folder (relative to the temporary folder) with a project file and a main
    // file main.pua; more files as (flag, name, lines). Returns the project file's path
    // as the model holds it.
    struct Entry {
        const char* flag;
        std::string name;
        LineList lines;
    };
    std::string MakeProject(const char* dir, const char* title, const char* fileName, const LineList& mainLines,
                            const std::vector<Entry>& more = {})
    {
        const QString path = folder.filePath(QString::fromUtf8(dir));
        QDir().mkpath(path);
        const std::string model = QStringToWin1251(path) + "/";
        LineList project = {"<project title=\"" + XmlEscape(W1251(title)) + "\" author=\"-\" created=\"01.02.2010\">",
                            "<file flag=\"main\">main.pua</file>"};
        WriteLines(DiskPath(model + "main.pua"), mainLines);
        for (const Entry& e : more) {
            project.push_back(std::string("<file flag=\"") + e.flag + "\">" + e.name + "</file>");
            if (std::string(e.flag) != "media" && e.name.find("..") == std::string::npos)
                WriteLines(DiskPath(model + e.name), e.lines);
        }
        project.push_back("</project>");
        WriteLines(DiskPath(model + W1251(fileName)), project);
        return model + W1251(fileName);
    }

    void WriteState(const StateRecord& s) { WriteLines(StatePath(), StateFileLines(s)); }
    static StateProject ProjectRecord(int number, const std::string& fileName, const char* title)
    {
        StateProject p;
        p.Number = number;
        p.FileName = fileName;
        p.Items = {StateItem{W1251(title), false}, StateItem{W1251("Главный"), false},
                   StateItem{W1251("Модули"), false}, StateItem{W1251("Контент"), false}};
        return p;
    }
    static StateWindow WindowRecord(const char* cls, const std::string& caption, int tag, QRect g, int state = 0)
    {
        StateWindow w;
        w.Class = cls;
        w.Caption = caption;
        w.Tag = tag;
        w.State = state;
        w.EditorX = 1;
        w.EditorY = 1;
        w.Left = g.left();
        w.Top = g.top();
        w.Width = g.width();
        w.Height = g.height();
        return w;
    }
    static StateMainWindow MainRecord()
    {
        StateMainWindow m;
        m.LeftSide = 201;
        m.Width = 870;
        m.Height = 640;
        m.Top = 125;
        m.Left = 192;
        return m;
    }

    std::string FileBytes(const QString& path) { return ReadFileBytes(path); }
    std::vector<int> Numbers()
    {
        std::vector<int> numbers;
        for (const project& p : form->Reg().Projects)
            numbers.push_back(p.Number);
        return numbers;
    }
    const project& Project(int number)
    {
        static const project none;
        const int i = form->Reg().FindProject(number);
        EXPECT_GE(i, 0) << "no project " << number;
        return i >= 0 ? form->Reg().Projects[size_t(i)] : none;
    }
    // The editor window of that caption and tag, found without activating it (activating
    // a window beside a maximized one would maximize it).
    TForm2* Editor(const char* caption, int tag)
    {
        for (QMdiSubWindow* w : form->WorkspaceWindows())
            if (auto* e = qobject_cast<TForm2*>(w); e && e->Caption() == caption && e->Tag == tag)
                return e;
        return nullptr;
    }
    TForm4* Structure()
    {
        for (QMdiSubWindow* w : form->WorkspaceWindows())
            if (auto* s = qobject_cast<TForm4*>(w))
                return s;
        return nullptr;
    }
    static std::pair<int, int> Caret(TForm2* editor) // (column, line), 1-based
    {
        int line = 0, index = 0;
        editor->SynEdit1->getCursorPosition(&line, &index);
        const long virt = editor->SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
        return {index + int(virt) + 1, line + 1};
    }
    static QRect Place(QMdiSubWindow* w) { return w->geometry(); }
    QString Status() const { return form->StatusText(); }
};

// The session of one project with its main file in an editor beside its structure
// window (working layout 1 in an 870 x 640 main window), the editor active: the file is
// exactly the typical one with this machine's folder, and it brings the session back.
TEST_F(StateFileTest, TheTypicalSessionIsWrittenByteForByteAndComesBack)
{
    Start();
    const std::string fileName =
        MakeProject("Квесты/Остров", "Остров", "остров.xml", Numbered("main", 14));
    const std::string dir = fileName.substr(0, fileName.size() - W1251("остров.xml").size());
    ReadProjectFile(*form, fileName);
    const project& p = form->Reg().Projects.at(0);
    ASSERT_EQ(p.Number, 1);
    p.RootNode->setExpanded(true);
    p.MainNode->setExpanded(true);
    OpenText(*form, "main.pua");
    TForm2* editor = FindEditor(*form, "main.pua", 1, false);
    ASSERT_TRUE(editor);
    TForm4* structure = ShowStructure(*form);
    ASSERT_TRUE(structure);
    editor->resize(469, 523);
    editor->move(0, 0);
    structure->resize(183, 523);
    structure->move(469, 0);
    form->Workspace()->setActiveSubWindow(editor);
    editor->SynEdit1->setCursorPosition(11, 4);
    form->InterpreterPath = "\"D:\\engine\\player.exe\" \"%s\"";

    form->SaveState(StatePath());
    std::string expected = FileBytes(QStringLiteral(ZIDE_TEST_DIR "/app/fixtures/example-last.xml"));
    for (size_t at; (at = expected.find("@DIR@")) != std::string::npos;)
        expected.replace(at, 5, dir);
    EXPECT_EQ(FileBytes(StatePath()), expected);

    Start();
    ASSERT_EQ(Numbers(), std::vector<int>{1});
    const project& back = form->Reg().Projects.at(0);
    EXPECT_EQ(back.FileName, fileName);
    EXPECT_TRUE(back.RootNode->isExpanded());
    EXPECT_TRUE(back.MainNode->isExpanded());
    EXPECT_FALSE(back.ModulesNode->isExpanded());
    EXPECT_EQ(form->InterpreterPath, "\"D:\\engine\\player.exe\" \"%s\"");
    EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
    EXPECT_EQ(form->size(), QSize(870, 640));
    EXPECT_EQ(form->RzTreeView1->width(), 201);
    EXPECT_EQ(form->windowState(), Qt::WindowNoState);
    const QList<QMdiSubWindow*> windows = form->WorkspaceWindows();
    ASSERT_EQ(windows.size(), 2);
    auto* editorBack = qobject_cast<TForm2*>(windows.at(0));
    ASSERT_TRUE(editorBack) << "the active editor is in front";
    EXPECT_EQ(editorBack->Caption(), "main.pua");
    EXPECT_EQ(editorBack->Tag, 1);
    EXPECT_EQ(editorBack->Lines(), Numbered("main", 14));
    EXPECT_EQ(Place(editorBack), QRect(0, 0, 469, 523));
    EXPECT_EQ(Caret(editorBack), std::make_pair(5, 12));
    EXPECT_EQ(form->Workspace()->currentSubWindow(), editorBack);
    for (QMdiSubWindow* w : windows)
        EXPECT_TRUE(w->isEnabled()) << w->windowTitle().toStdString();
    TForm4* structureBack = Structure();
    ASSERT_TRUE(structureBack);
    EXPECT_EQ(Place(structureBack), QRect(469, 0, 183, 523));
    EXPECT_TRUE(Status().isEmpty());
    EXPECT_TRUE(ask.Asked.empty());

    // Closed again as it came back, the session is the same file.
    form->SaveState(StatePath());
    EXPECT_EQ(FileBytes(StatePath()), expected);
}

TEST_F(StateFileTest, NoProjectsAndNoWindowsIsThreeLines)
{
    Start(); // no last.xml yet: the design geometry, silently
    EXPECT_TRUE(Status().isEmpty());
    EXPECT_TRUE(form->isVisible());
    form->SaveState(StatePath());
    EXPECT_EQ(FileBytes(StatePath()),
              "<state>\r\n"
              "<mainwindow interpriter=\"\" leftside=\"201\" width=\"870\" height=\"640\" top=\"125\" left=\"192\" "
              "state=\"0\"/>\r\n"
              "</state>\r\n");
}

// Projects numbered 2, 5 and 6 with an editor each (and a structure window for 5):
// they come back under those numbers with their texts, and a later save writes the
// editors' texts. With the middle project file gone, 2 and 6 come back and nothing
// tagged 5 is re-created.
TEST_F(StateFileTest, StoredNumbersComeBackAndAMissingProjectTakesItsWindowsWithIt)
{
    for (bool deleteMiddle : {false, true}) {
        SCOPED_TRACE(deleteMiddle ? "middle project deleted" : "all three present");
        const std::string dirs[] = {deleteMiddle ? "b2" : "a2", deleteMiddle ? "b5" : "a5", deleteMiddle ? "b6" : "a6"};
        const int numbers[] = {2, 5, 6};
        StateRecord s;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "p" + std::to_string(numbers[i]);
            const std::string path = MakeProject(dirs[i].c_str(), name.c_str(), "project.xml",
                                                 Numbered(name.c_str(), 3), {{"module", "lib.pua", {name + " lib"}}});
            s.Projects.push_back(ProjectRecord(numbers[i], path, name.c_str()));
            s.Windows.push_back(WindowRecord("TForm2", "main.pua", numbers[i], QRect(10 * i, 5, 300, 200)));
        }
        s.Windows.push_back(
            WindowRecord("TForm4", QStringToWin1251(StructureCaption("p5")), 5, QRect(400, 0, 183, 300)));
        s.Main = MainRecord();
        WriteState(s);
        if (deleteMiddle)
            QFile::remove(DiskPath(s.Projects[1].FileName));

        Start();
        EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
        const std::vector<int> expected = deleteMiddle ? std::vector<int>{2, 6} : std::vector<int>{2, 5, 6};
        ASSERT_EQ(Numbers(), expected);
        int editors = 0;
        for (QMdiSubWindow* w : form->WorkspaceWindows()) {
            if (auto* e = qobject_cast<TForm2*>(w)) {
                ++editors;
                const std::string name = "p" + std::to_string(e->Tag);
                EXPECT_EQ(e->Lines(), Numbered(name.c_str(), 3)) << e->Tag;
                EXPECT_EQ(form->Reg().IndexOfText("lib.pua", e->Tag) >= 0, true) << e->Tag;
            }
        }
        EXPECT_EQ(editors, deleteMiddle ? 2 : 3);
        EXPECT_EQ(Structure() != nullptr, !deleteMiddle);
        for (const memtext& t : form->Reg().Texts)
            EXPECT_TRUE(form->Reg().HasProject(t.ProjectNumber)) << t.Name << " of " << t.ProjectNumber;
        for (int n : expected)
            EXPECT_EQ(Project(n).Title, "p" + std::to_string(n));

        // A later save of project 6 writes what its editor holds.
        TForm2* six = FindEditor(*form, "main.pua", 6, false);
        ASSERT_TRUE(six);
        six->SetLines({"changed", "text"});
        form->Reg().SelectProject(6);
        WriteProjectFile(*form, Project(6).FileName);
        EXPECT_EQ(ReadLines(DiskPath(Project(6).Dir + "main.pua")), (LineList{"changed", "text"}));
        EXPECT_EQ(ReadLines(DiskPath(Project(6).Dir + "lib.pua")), (LineList{"p6 lib"}));
        form->SaveState(StatePath());
        const std::string saved = FileBytes(StatePath());
        EXPECT_LT(saved.find("number=\"2\""), saved.find("number=\"6\"")) << "registry order";
        EXPECT_NE(saved.find("number=\"5\""), std::string::npos) << "a project not found is kept";
    }
}

// A project stored with the largest number: the next project opened still gets a
// number of its own, its file opens in its own editor and its save writes its own files.
TEST_F(StateFileTest, AProjectNumberedAtTheTopLeavesTheNextOneANumberOfItsOwn)
{
    const int top = 2147483647;
    const std::string a = MakeProject("a", "A", "a.xml", {"a main"});
    const std::string b = MakeProject("b", "B", "b.xml", {"b main"});
    StateRecord s;
    s.Projects.push_back(ProjectRecord(top, a, "A"));
    s.Windows.push_back(WindowRecord("TForm2", "main.pua", top, QRect(0, 0, 300, 200)));
    s.Main = MainRecord();
    WriteState(s);
    Start();
    ASSERT_EQ(Numbers(), std::vector<int>{top});
    const std::string aMainBytes = FileBytes(Win1251ToQString(Project(top).Dir + "main.pua"));

    ReadProjectShowingMain(*form, b);
    ASSERT_EQ(form->Reg().Projects.size(), 2u);
    const int number = form->Reg().Projects[1].Number;
    EXPECT_GT(number, 0);
    EXPECT_NE(number, top);
    TForm2* aMain = Editor("main.pua", top);
    TForm2* bMain = Editor("main.pua", number);
    ASSERT_TRUE(aMain && bMain);
    EXPECT_NE(aMain, bMain);
    EXPECT_EQ(aMain->Lines(), LineList{"a main"});
    EXPECT_EQ(bMain->Lines(), LineList{"b main"});

    bMain->SetLines({"b edited"});
    form->Reg().SelectProject(number);
    WriteProjectFile(*form, Project(number).FileName);
    EXPECT_EQ(FileBytes(Win1251ToQString(Project(number).Dir + "main.pua")), "b edited\r\n");
    EXPECT_EQ(FileBytes(Win1251ToQString(Project(top).Dir + "main.pua")), aMainBytes);
}

// Numbers no project can have (0, negative) and numbers two project lines share: every
// project still comes back under a positive number of its own, and the windows tagged
// with its stored number come back with it; a number that is good stays. Saved and
// restored again, the session is the same.
TEST_F(StateFileTest, BadProjectNumbersAreRenumberedWithTheirWindows)
{
    const int stored[] = {0, -5, 3, 3, 4};
    StateRecord s;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "p" + std::to_string(i);
        const std::string path = MakeProject(name.c_str(), name.c_str(), "p.xml", {name + " main"});
        s.Projects.push_back(ProjectRecord(stored[i], path, name.c_str()));
        s.Windows.push_back(WindowRecord("TForm2", "main.pua", stored[i], QRect(10 * i, 10 * i, 300, 200)));
    }
    s.Windows.push_back(WindowRecord("TForm4", QStringToWin1251(StructureCaption("p1")), -5, QRect(400, 0, 183, 300)));
    s.Main = MainRecord();
    s.Main.HasActive = true;
    s.Main.ActiveClass = "TForm2";
    s.Main.ActiveCaption = "main.pua";
    s.Main.ActiveTag = -5;
    WriteState(s);

    for (const char* round : {"restored", "saved and restored again"}) {
        SCOPED_TRACE(round);
        if (std::string(round) == "restored")
            Start();
        else
            Restart();
        EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
        const std::vector<int> numbers = Numbers();
        ASSERT_EQ(numbers.size(), 5u);
        EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), 5u) << "unique";
        EXPECT_EQ(numbers[2], 3);
        EXPECT_EQ(numbers[4], 4);
        for (int i = 0; i < 5; ++i) {
            EXPECT_GT(numbers[size_t(i)], 0);
            EXPECT_EQ(Project(numbers[size_t(i)]).Title, "p" + std::to_string(i));
            TForm2* editor = Editor("main.pua", numbers[size_t(i)]);
            ASSERT_TRUE(editor) << "p" << i;
            EXPECT_EQ(editor->Lines(), LineList{"p" + std::to_string(i) + " main"});
        }
        EXPECT_EQ(form->WorkspaceWindows().size(), 6);
        ASSERT_TRUE(Structure());
        EXPECT_EQ(Structure()->Tag, numbers[1]);
        EXPECT_EQ(form->WorkspaceWindows().front(), Editor("main.pua", numbers[1])) << "the active one";
        EXPECT_EQ(form->Reg().CurrentProject, numbers[1]);
        for (const memtext& t : form->Reg().Texts)
            EXPECT_TRUE(form->Reg().HasProject(t.ProjectNumber)) << t.Name << " of " << t.ProjectNumber;
    }
}

// An editor comes back only for a text of its project, and every name comes back as it
// was: one holding "%20" is written with a double quote where the coding gives every
// other name the same line as before. A window or active window naming no text opens
// nothing: no editor without a text behind it.
TEST_F(StateFileTest, EditorsComeBackForTextsOfTheirProjectsUnderTheirOwnNames)
{
    const std::string names[] = {"my%20room.pua", "a\"b.pua", "100%.pua", "%2.pua"};
    std::vector<Entry> modules;
    for (const std::string& name : names)
        modules.push_back({"module", name, {name + " text"}});
    const std::string path = MakeProject("c", "C", "c.xml", {"main"}, modules);
    Start();
    ReadProjectFile(*form, path);
    for (const std::string& name : names)
        OpenText(*form, name);
    form->Workspace()->setActiveSubWindow(FindEditor(*form, names[0], 1, false));
    form->SaveState(StatePath());
    const std::string saved = FileBytes(StatePath());
    for (const char* caption : {"caption=\"my&quot;room.pua\"", "awc=\"my&quot;room.pua\"", "caption=\"a%20b.pua\"",
                                "caption=\"100%.pua\"", "caption=\"%2.pua\""})
        EXPECT_TRUE(Contains(saved, caption)) << caption;

    Start();
    EXPECT_EQ(form->WorkspaceWindows().size(), 4);
    for (const std::string& name : names) {
        TForm2* editor = Editor(name.c_str(), 1);
        ASSERT_TRUE(editor) << name;
        EXPECT_EQ(editor->Lines(), LineList{name + " text"});
    }
    EXPECT_EQ(form->WorkspaceWindows().front(), Editor(names[0].c_str(), 1));

    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, path, "C"));
    s.Windows.push_back(WindowRecord("TForm2", "gone.pua", 1, QRect(0, 0, 300, 200)));
    s.Windows.push_back(WindowRecord("TForm2", "main.pua", 1, QRect(10, 10, 300, 200)));
    s.Main = MainRecord();
    s.Main.HasActive = true;
    s.Main.ActiveClass = "TForm2";
    s.Main.ActiveCaption = "also-gone.pua";
    s.Main.ActiveTag = 1;
    WriteState(s);
    Start();
    ASSERT_EQ(form->WorkspaceWindows().size(), 1);
    EXPECT_EQ(form->WorkspaceWindows().front(), Editor("main.pua", 1));
    EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
}

// Numbers no window could have had are cut to what the windows can take: a caret far
// past its line's end (which the editor cannot even hold), places at the ends of the
// integers, a tree wider than the main window (which hid the workspace and was saved
// back).
TEST_F(StateFileTest, RestoredNumbersAreCutToWhatTheirWindowsCanTake)
{
    const int top = 2147483647, bottom = -2147483647 - 1;
    const std::string path = MakeProject("x", "X", "x.xml", {"short", "a much longer line", "end"},
                                         {{"module", "m.pua", {"m"}}, {"module", "n.pua", {"n"}}});
    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, path, "X"));
    s.Windows.push_back(WindowRecord("TForm2", "main.pua", 1, QRect(0, 0, 300, 200)));
    s.Windows.back().EditorX = 1000000;
    s.Windows.back().EditorY = 2;
    s.Windows.push_back(WindowRecord("TForm2", "m.pua", 1, QRect(0, 0, 300, 200)));
    s.Windows.back().Left = top;
    s.Windows.back().Top = top;
    s.Windows.back().EditorX = top;
    s.Windows.back().EditorY = top;
    s.Windows.push_back(WindowRecord("TForm2", "n.pua", 1, QRect(0, 0, 300, 200)));
    s.Windows.back().Left = bottom;
    s.Windows.back().Top = bottom;
    s.Windows.back().Width = top;
    s.Windows.back().Height = top;
    s.Main = MainRecord();
    s.Main.LeftSide = top;
    WriteState(s);
    Start();

    TForm2* main = Editor("main.pua", 1);
    TForm2* m = Editor("m.pua", 1);
    TForm2* n = Editor("n.pua", 1);
    ASSERT_TRUE(main && m && n);
    const std::pair<int, int> caret = Caret(main);
    EXPECT_EQ(caret.second, 2);
    EXPECT_GT(caret.first, 19) << "still past the line's end";
    EXPECT_LE(caret.first, 19 + 1000);
    EXPECT_EQ(Caret(m).second, 1);
    EXPECT_LE(Caret(m).first, 2 + 1000);
    for (TForm2* w : {m, n}) {
        const QRect g = Place(w);
        EXPECT_GT(g.right(), g.left()) << RectText(g);
        EXPECT_GT(g.bottom(), g.top()) << RectText(g);
    }
    EXPECT_EQ(Place(m).size(), QSize(300, 200));
    const int tree = form->RzTreeView1->width();
    EXPECT_LT(tree, form->width());
    EXPECT_GE(form->Workspace()->width(), 200) << "the workspace is not squeezed out";

    // What it was cut to is what the next session holds.
    Restart();
    EXPECT_EQ(form->RzTreeView1->width(), tree);
    EXPECT_EQ(Caret(Editor("main.pua", 1)), caret);
}

// A project that cannot be reopened (its file gone, or no project file at all) does not
// stop the restore: the projects after it come back, and its entry with its windows is
// written back at close, so that a later start finds it again once its file is back.
TEST_F(StateFileTest, AProjectThatCannotBeReopenedIsKeptAndTheRestoreGoesOn)
{
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "project file broken" : "project file gone");
        const std::string dirs[] = {broken ? "c2" : "d2", broken ? "c5" : "d5", broken ? "c6" : "d6"};
        const int numbers[] = {2, 5, 6};
        StateRecord s;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "p" + std::to_string(numbers[i]);
            const std::string path = MakeProject(dirs[i].c_str(), name.c_str(), "project.xml", Numbered(name.c_str(), 2));
            s.Projects.push_back(ProjectRecord(numbers[i], path, name.c_str()));
            s.Windows.push_back(WindowRecord("TForm2", "main.pua", numbers[i], QRect(10 * i, 5, 300, 200)));
        }
        s.Projects[1].Items[0].Expanded = true;
        s.Main = MainRecord();
        WriteState(s);
        const QString five = DiskPath(s.Projects[1].FileName);
        const std::string fiveBytes = FileBytes(five);
        if (broken)
            ReplaceFile(five, "<project title=\"p5\"><file");
        else
            QFile::remove(five);

        Start();
        EXPECT_EQ(Numbers(), (std::vector<int>{2, 6}));
        EXPECT_TRUE(Editor("main.pua", 6));
        if (broken) {
            EXPECT_TRUE(Status().contains(Win1251ToQString(s.Projects[1].FileName))) << Status().toStdString();
        } else {
            EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
        }
        form->SaveState(StatePath());
        const std::string saved = FileBytes(StatePath());
        const std::string kept = "<project number=\"5\" dir=\"\" node=\"\" filename=\""
                                 + XmlEscape(s.Projects[1].FileName) + "\">\r\n<item name=\"p5\" expanded=\"-1\"/>";
        EXPECT_NE(saved.find(kept), std::string::npos) << saved;
        EXPECT_NE(saved.find("caption=\"main.pua\" tag=\"5\""), std::string::npos) << saved;

        // Opened by hand meanwhile, it is listed once: as the open project.
        ReplaceFile(five, fiveBytes);
        OpenProjectFile(*form, five);
        form->SaveState(folder.filePath("meanwhile.xml"));
        const std::string meanwhile = FileBytes(folder.filePath("meanwhile.xml"));
        const std::string listed = "filename=\"" + XmlEscape(s.Projects[1].FileName) + "\"";
        EXPECT_NE(meanwhile.find(listed), std::string::npos);
        EXPECT_EQ(meanwhile.find(listed), meanwhile.rfind(listed)) << meanwhile;
        EXPECT_EQ(meanwhile.find("number=\"5\""), std::string::npos) << meanwhile;

        // The file back: the next start reopens the project with its number and window
        // (listed after the projects that were open).
        ReplaceFile(five, fiveBytes);
        Start();
        EXPECT_EQ(Numbers(), (std::vector<int>{2, 6, 5}));
        ASSERT_TRUE(Editor("main.pua", 5));
        EXPECT_EQ(Editor("main.pua", 5)->Lines(), Numbered("p5", 2));
        EXPECT_TRUE(Project(5).RootNode->isExpanded());
        form->SaveState(StatePath());
        const std::string again = FileBytes(StatePath());
        EXPECT_EQ(again.find("number=\"5\""), again.rfind("number=\"5\"")) << "listed once: " << again;
    }
}

// A number that a project opened meanwhile took is given up by the kept project for a
// free one, and its windows follow it: the next start gives each project its own windows.
TEST_F(StateFileTest, AKeptProjectWhoseNumberWasTakenMeanwhileMovesWithItsWindows)
{
    const std::string one = MakeProject("n1", "N1", "n.xml", {"one"});
    const std::string kept = MakeProject("n2", "N2", "n.xml", {"kept"});
    const std::string later = MakeProject("n3", "N3", "n.xml", {"later"});
    StateRecord s;
    s.Projects = {ProjectRecord(1, one, "N1"), ProjectRecord(2, kept, "N2")};
    s.Windows = {WindowRecord("TForm2", "main.pua", 2, QRect(0, 0, 300, 200))};
    s.Main = MainRecord();
    WriteState(s);
    const std::string keptBytes = FileBytes(DiskPath(kept));
    QFile::remove(DiskPath(kept));

    Start();
    OpenProjectFile(*form, DiskPath(later));
    ASSERT_EQ(Numbers(), (std::vector<int>{1, 2})) << "the project opened meanwhile took 2";
    form->SaveState(StatePath());
    ReplaceFile(DiskPath(kept), keptBytes);
    Start();
    ASSERT_EQ(Numbers().size(), 3u);
    const int keptNumber = form->Reg().Projects.back().Number;
    EXPECT_EQ(form->Reg().Projects.back().FileName, kept);
    EXPECT_NE(keptNumber, 1);
    EXPECT_NE(keptNumber, 2);
    ASSERT_TRUE(Editor("main.pua", keptNumber));
    EXPECT_EQ(Editor("main.pua", keptNumber)->Lines(), LineList{"kept"});
    ASSERT_TRUE(Editor("main.pua", 2));
    EXPECT_EQ(Editor("main.pua", 2)->Lines(), LineList{"later"});
}

// A reopened project with a script that cannot be read comes back whole, says which
// file was not read, and the projects after it come back too.
TEST_F(StateFileTest, AReopenedProjectWithAnUnreadableScriptComesBackWhole)
{
    const std::string first = MakeProject("u1", "U1", "u.xml", {"u1"}, {{"module", "gone.pua", {}}, {"module", "b.pua", {"b"}}});
    const std::string second = MakeProject("u2", "U2", "u.xml", {"u2"});
    QFile::remove(folder.filePath("u1/gone.pua"));
    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, first, "U1"));
    s.Projects.push_back(ProjectRecord(2, second, "U2"));
    s.Main = MainRecord();
    WriteState(s);
    ask.ExpectWarning();
    Start();
    ASSERT_EQ(ask.Texts(ScriptedDialogs::Kind::Warning).size(), 1);
    EXPECT_TRUE(ask.Texts(ScriptedDialogs::Kind::Warning)[0].contains("gone.pua"));
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ChildTexts(Project(1).ModulesNode), (std::vector<std::string>{"gone.pua", "b.pua"}));
    EXPECT_GE(form->Reg().IndexOfText("b.pua", 1), 0);
}

// The projects' files are read side by side, but they come in one after another in the
// file's order: the same project listed twice twice over, a broken one kept, and each
// project's notices in its turn.
// The same whether the reads were begun at the program's start (before the main window is
// built) or by the restore itself.
TEST_F(StateFileTest, ProjectsReadSideBySideComeInInTheFilesOrder)
{
    const std::string a = MakeProject("sa", "A", "a.xml", Numbered("a", 3),
                                      {{"module", "m1.pua", Numbered("a1", 2)}, {"module", "..\\outA.pua", {}}});
    const std::string b = MakeProject("sb", "B", "b.xml", {"b"});
    ReplaceFile(DiskPath(b), "<project title=\"B\"><file");
    const std::string c = MakeProject("sc", "C", "c.xml", Numbered("c", 2),
                                      {{"module", "m1.pua", Numbered("c1", 4)}, {"module", "..\\outC.pua", {}}});
    StateRecord s;
    s.Projects = {ProjectRecord(1, a, "A"), ProjectRecord(2, b, "B"), ProjectRecord(3, a, "A"), ProjectRecord(4, c, "C")};
    s.Main = MainRecord();
    for (bool begunAtStart : {false, true}) {
        SCOPED_TRACE(begunAtStart ? "begun at the start" : "begun by the restore");
        WriteState(s);
        if (begunAtStart)
            StartSessionRead(StatePath());
        ask.ExpectWarning(SkippedEntriesMessage({"..\\outA.pua"}));
        ask.ExpectWarning(SkippedEntriesMessage({"..\\outA.pua"}));
        ask.ExpectWarning(SkippedEntriesMessage({"..\\outC.pua"}));
        Start();
        EXPECT_EQ(ask.Pending(), 0u);
        EXPECT_TRUE(TakeSessionRead(StatePath()).empty()) << "taken once";
        EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 4}));
        EXPECT_TRUE(Status().contains(Win1251ToQString(b))) << Status().toStdString();
        std::vector<std::string> texts;
        for (const memtext& t : form->Reg().Texts)
            texts.push_back(std::to_string(t.ProjectNumber) + " " + t.Name + " " + std::string(t.Lines.front()));
        EXPECT_EQ(texts, (std::vector<std::string>{"1 main.pua a line 1", "1 m1.pua a1 line 1", "3 main.pua a line 1",
                                                   "3 m1.pua a1 line 1", "4 main.pua c line 1", "4 m1.pua c1 line 1"}));
        EXPECT_EQ(form->Reg().Texts.back().Lines, Numbered("c1", 4));
        Close();
    }
}

// A session file changed after the reads were begun is restored as it is now: what was
// begun for the file as it was is dropped.
TEST_F(StateFileTest, ASessionFileChangedAfterTheStartIsRestoredAsItIsNow)
{
    const std::string a = MakeProject("sa", "A", "a.xml", {"a"});
    const std::string b = MakeProject("sb", "B", "b.xml", {"b"});
    StateRecord s;
    s.Main = MainRecord();
    s.Projects = {ProjectRecord(1, a, "A")};
    WriteState(s);
    StartSessionRead(StatePath());
    s.Projects = {ProjectRecord(1, b, "B"), ProjectRecord(2, a, "A")};
    WriteState(s);
    Start();
    ASSERT_EQ(form->Reg().Projects.size(), 2u);
    EXPECT_EQ(form->Reg().Projects[0].FileName, b);
    EXPECT_EQ(form->Reg().Projects[1].FileName, a);
    EXPECT_EQ(form->Reg().Texts.front().Lines, (LineList{"b"}));
}

TEST_F(StateFileTest, TheInterpreterSettingSurvivesAndACodedQuoteComesBackAsAQuote)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\"/opt/zudere/player\" \"%s\"", "\"/opt/zudere/player\" \"%s\""},
        {"player --title=a%20b %s", "player --title=a\"b %s"},
        {"run <%s> & 'x'", "run <%s> & 'x'"},
        {"", ""},
    };
    for (auto [setting, back] : cases) {
        SCOPED_TRACE(setting);
        Start();
        form->InterpreterPath = setting;
        Restart();
        EXPECT_EQ(form->InterpreterPath, back);
    }
}

// A title with "&", "<" and a double quote is written with entities in the root node's
// item and read back as the same title: the root node is found by it and expanded. An
// item whose name matches no node (a title changed without saving) is skipped, and the
// items after it still count.
TEST_F(StateFileTest, TitlesWithMarkupCharactersRoundTripAndUnknownItemsAreSkipped)
{
    const char* title = "Дом & \"сад\" <1>";
    const std::string path = MakeProject("t", title, "t.xml", {"x"}, {{"module", "m.pua", {"y"}}});
    Start();
    ReadProjectFile(*form, path);
    form->Reg().Projects.at(0).RootNode->setExpanded(true);
    ShowStructure(*form);
    form->SaveState(StatePath());
    const std::string saved = FileBytes(StatePath());
    EXPECT_NE(saved.find(W1251("<item name=\"Дом &amp; &quot;сад&quot; &lt;1&gt;\" expanded=\"-1\"/>")),
              std::string::npos);
    EXPECT_NE(saved.find(W1251("caption=\"Структура проекта %20Дом &amp; %20сад%20 &lt;1&gt;%20\"")),
              std::string::npos);

    Start();
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_EQ(form->Reg().Projects[0].Title, W1251(title));
    EXPECT_TRUE(form->Reg().Projects[0].RootNode->isExpanded());
    ASSERT_TRUE(Structure());
    EXPECT_EQ(Structure()->windowTitle(), StructureCaption(W1251(title)));

    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, path, "Старое название"));
    s.Projects[0].Items[0].Expanded = true; // names no node
    s.Projects[0].Items[2].Expanded = true; // "Модули"
    s.Main = MainRecord();
    WriteState(s);
    Start();
    const project& p = form->Reg().Projects.at(0);
    EXPECT_FALSE(p.RootNode->isExpanded());
    EXPECT_TRUE(p.ModulesNode->isExpanded());
    EXPECT_TRUE(Status().isEmpty());
}

TEST_F(StateFileTest, FindProjectNodeTakesTheLastOfTheFourNodesWithThatText)
{
    const std::string path = MakeProject("n", "Модули", "n.xml", {"x"});
    Start();
    EXPECT_EQ(FindProjectNode(form->Reg(), "Главный"), nullptr) << "no current project";
    ReadProjectFile(*form, path);
    const project& p = form->Reg().Projects.at(0);
    EXPECT_EQ(FindProjectNode(form->Reg(), W1251("Модули")), p.ModulesNode) << "the group, not the root of that title";
    EXPECT_EQ(FindProjectNode(form->Reg(), W1251("Главный")), p.MainNode);
    EXPECT_EQ(FindProjectNode(form->Reg(), W1251("главный")), nullptr) << "letter case counts";
    EXPECT_EQ(FindProjectNode(form->Reg(), "main.pua"), nullptr) << "file nodes are not looked at";
}

// A structure window comes back with its place, size and state; its tree is built from
// the project as it is now, not from the file.
TEST_F(StateFileTest, AStructureWindowRestoresItsGeometryAndStateWithItsContentsRebuilt)
{
    const std::string path =
        MakeProject("s", "S", "s.xml", {":start", "function go(a)", "end"}, {{"module", "rooms.pua", {":hall"}}});
    for (int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        StateRecord s;
        s.Projects.push_back(ProjectRecord(4, path, "S"));
        s.Windows.push_back(WindowRecord("TForm4", QStringToWin1251(StructureCaption("S")), 4,
                                         QRect(30, 40, 250, 350), state));
        s.Main = MainRecord();
        WriteState(s);
        Start();
        TForm4* w = Structure();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->Tag, 4);
        EXPECT_EQ(w->isMinimized(), state == 1);
        EXPECT_EQ(w->isMaximized(), state == 2);
        if (state == 0)
            EXPECT_EQ(Place(w), QRect(30, 40, 250, 350));
        else
            EXPECT_EQ(w->windowState() & ~Qt::WindowActive, state == 1 ? Qt::WindowMinimized : Qt::WindowMaximized);
        QStringList files;
        for (int i = 0; i < w->RzTreeView1->topLevelItemCount(); ++i)
            files << w->RzTreeView1->topLevelItem(i)->text(0);
        EXPECT_EQ(files, QStringList({"main.pua", "rooms.pua"}));
        EXPECT_EQ(w->RzTreeView1->topLevelItem(0)->childCount(), 2) << "a room and a function";
        EXPECT_EQ(form->Reg().CurrentProject, 4);
        EXPECT_TRUE(form->updatesEnabled() && form->Workspace()->updatesEnabled()) << "drawing resumed";
    }
}

// The active window named by the mainwindow line ends up in front and its project
// current, whatever the order of the window lines and their active flags; dir and node
// of a project line change nothing.
TEST_F(StateFileTest, TheActiveWindowComesToTheFrontAndActiveDirAndNodeHaveNoEffect)
{
    const std::string a = MakeProject("a", "A", "a.xml", {"a"}, {{"module", "other.pua", {"o"}}});
    const std::string b = MakeProject("b", "B", "b.xml", {"b"});
    for (const char* activeClass : {"TForm2", "TForm4"}) {
        SCOPED_TRACE(activeClass);
        StateRecord s;
        s.Projects.push_back(ProjectRecord(1, a, "A"));
        s.Projects[0].Dir = "/nowhere/";
        s.Projects[0].Node = "other.pua";
        s.Projects.push_back(ProjectRecord(2, b, "B"));
        s.Windows.push_back(WindowRecord("TForm2", "main.pua", 1, QRect(0, 0, 300, 200)));
        s.Windows.push_back(WindowRecord("TForm4", QStringToWin1251(StructureCaption("A")), 1, QRect(300, 0, 183, 200)));
        s.Windows.push_back(WindowRecord("TForm2", "main.pua", 2, QRect(10, 10, 300, 200)));
        s.Windows.back().Active = true; // not what the mainwindow line names
        // The last window line leaves project 2 current.
        s.Windows.push_back(WindowRecord("TForm4", QStringToWin1251(StructureCaption("B")), 2, QRect(0, 0, 183, 200)));
        s.Main = MainRecord();
        s.Main.HasActive = true;
        s.Main.ActiveClass = activeClass;
        s.Main.ActiveTag = 1;
        s.Main.ActiveCaption = std::string(activeClass) == "TForm2" ? "main.pua" : QStringToWin1251(StructureCaption("A"));
        s.Main.ActiveState = 0;
        WriteState(s);
        Start();
        ASSERT_EQ(form->WorkspaceWindows().size(), 4);
        QMdiSubWindow* front = form->WorkspaceWindows().front();
        if (std::string(activeClass) == "TForm2") {
            auto* e = qobject_cast<TForm2*>(front);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->Tag, 1);
            EXPECT_EQ(e->Lines(), LineList{"a"});
        } else {
            ASSERT_TRUE(qobject_cast<TForm4*>(front));
            EXPECT_EQ(front->windowTitle(), StructureCaption("A"));
        }
        EXPECT_EQ(form->Reg().CurrentProject, 1);
        EXPECT_EQ(Project(1).Dir, a.substr(0, a.size() - 5)) << "from the project file's folder";
        EXPECT_EQ(FindEditor(*form, "other.pua", 1, false), nullptr) << "node opens nothing";
    }
}

// A window geometry off every screen is kept as it stands; a size of zero or less gives
// the design size (the main window's whole design geometry). The caret stays within the
// text's lines but may stand past a line's end. A maximized main window keeps the
// tree's width.
TEST_F(StateFileTest, GeometryAndCaretEdgeCases)
{
    const std::string path = MakeProject("g", "G", "g.xml", {"short", "a much longer line", "end"},
                                         {{"module", "m.pua", {"m"}}, {"module", "n.pua", {"n"}}});
    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, path, "G"));
    s.Windows.push_back(WindowRecord("TForm2", "main.pua", 1, QRect(-5000, 7000, 320, 240)));
    s.Windows.back().EditorX = 30;
    s.Windows.back().EditorY = 1;
    s.Windows.push_back(WindowRecord("TForm2", "m.pua", 1, QRect(5, 5, 0, 240)));
    s.Windows.back().EditorX = 0;
    s.Windows.back().EditorY = 99;
    s.Windows.push_back(WindowRecord("TForm2", "n.pua", 1, QRect(6, 6, 300, 200), 2));
    s.Main = MainRecord();
    s.Main.Width = 900;
    s.Main.Height = 700;
    s.Main.Left = 10;
    s.Main.Top = 20;
    s.Main.LeftSide = 150;
    WriteState(s);
    Start();
    EXPECT_EQ(form->size(), QSize(900, 700));
    EXPECT_EQ(form->geometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(form->RzTreeView1->width(), 150);
    TForm2* main = Editor("main.pua", 1);
    TForm2* m = Editor("m.pua", 1);
    TForm2* n = Editor("n.pua", 1);
    ASSERT_TRUE(main && m && n);
    EXPECT_EQ(Place(main), QRect(-5000, 7000, 320, 240));
    EXPECT_EQ(Caret(main), std::make_pair(30, 1)) << "past the line's end";
    EXPECT_EQ(Place(m).size(), QSize(627, 447));
    EXPECT_EQ(Place(m).topLeft(), QPoint(5, 5));
    EXPECT_EQ(Caret(m), std::make_pair(1, 1)) << "within its one line";
    EXPECT_TRUE(n->isMaximized());

    // Past the end survives a round trip; the maximized main window keeps the tree's width.
    form->showMaximized();
    Settle();
    Restart();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->RzTreeView1->width(), 150);
    ASSERT_TRUE(Editor("main.pua", 1) && Editor("n.pua", 1));
    EXPECT_EQ(Caret(Editor("main.pua", 1)), std::make_pair(30, 1));
    EXPECT_EQ(Place(Editor("main.pua", 1)), QRect(-5000, 7000, 320, 240));
    EXPECT_TRUE(Editor("n.pua", 1)->isMaximized());

    s.Windows.clear();
    s.Main.Width = 0;
    s.Main.Height = 0;
    s.Main.Top = -1000; // a window closed before it was ever placed
    WriteState(s);
    Start();
    EXPECT_EQ(form->size(), QSize(870, 640));
    EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
    EXPECT_TRUE(Status().isEmpty());
}

// A broken last.xml: the program starts, shows its window, keeps what it restored, and
// the status bar says the session could not be restored fully. No message box.
TEST_F(StateFileTest, ABrokenFileRestoresWhatItCanAndSaysSo)
{
    const std::string path = MakeProject("k", "K", "k.xml", {"k"});
    StateRecord good;
    good.Projects.push_back(ProjectRecord(3, path, "K"));
    good.Windows.push_back(WindowRecord("TForm2", "main.pua", 3, QRect(1, 2, 300, 200)));
    good.Main = MainRecord();
    good.Main.Left = 50;
    const std::string bytes = JoinLinesCrLf(StateFileLines(good));
    std::string badState = bytes;
    badState.replace(badState.find("state=\"0\""), 9, "state=\"abc\"");

    struct Case {
        const char* what;
        std::string bytes;
        bool projectBack;
        bool editorBack;
        QString reason;
    } cases[] = {
        {"not XML", "this is no XML at all", false, false, {}},
        {"cut in the middle", bytes.substr(0, bytes.size() / 2), false, false, {}},
        {"no element", "", false, false, QString::fromUtf8("в файле нет ни одного элемента")},
        {"state not a number", badState, true, true,
         QString::fromUtf8("атрибут state элемента window — не число: \"abc\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceFile(StatePath(), c.bytes);
        Form5 = new TForm5;
        Form5->show();
        Start();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(Form5.isNull()) << "the splash is gone";
        EXPECT_TRUE(Status().startsWith(QString::fromUtf8("Не удалось полностью восстановить сеанс: ")))
            << Status().toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(Status(), StateRestoreMessage(c.reason));
        }
        EXPECT_EQ(form->Reg().Projects.size(), c.projectBack ? 1u : 0u);
        EXPECT_EQ(Editor("main.pua", 3) != nullptr, c.editorBack);
        if (c.editorBack) {
            EXPECT_TRUE(Editor("main.pua", 3)->isEnabled()) << "a restore that stopped lets its editors go";
        }
        // The mainwindow line was never reached: the design geometry.
        EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
        EXPECT_EQ(form->size(), QSize(870, 640));
        EXPECT_TRUE(form->Workspace()->updatesEnabled()) << "drawing resumed";
    }
    EXPECT_TRUE(ask.Asked.empty());
}

// Files of a reopened project that point outside its folder are reported as a notice,
// once the window is placed; a project without such files asks nothing.
TEST_F(StateFileTest, FilesLeftOutOfAReopenedProjectAreANotice)
{
    const std::string path = MakeProject("o", "O", "o.xml", {"o"}, {{"module", "..\\evil.pua", {}}});
    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, path, "O"));
    s.Main = MainRecord();
    WriteState(s);
    ask.ExpectWarning(SkippedEntriesMessage({"..\\evil.pua"}));
    Start();
    EXPECT_EQ(ask.Pending(), 0u);
    EXPECT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_TRUE(Status().isEmpty());
}

// A last.xml that cannot be written is reported, and the close goes on.
TEST_F(StateFileTest, AFailedWriteIsReportedAndTheCloseGoesOn)
{
    Start();
    ReplaceFile(folder.filePath("blocker"), "a file where a folder should be");
    form->StatePath = folder.filePath("blocker/last.xml");
    ask.ExpectWarning();
    EXPECT_TRUE(form->FormClose());
    ASSERT_EQ(ask.Asked.size(), 1u);
    EXPECT_TRUE(ask.Asked[0].text.startsWith(QString::fromUtf8("Не удалось сохранить сеанс: ")))
        << ask.Asked[0].text.toStdString();
    EXPECT_EQ(FileBytes(folder.filePath("blocker")), "a file where a folder should be");
}

} // namespace

// What is kept for a minimized or maximized window is its normal place and size, so that
// un-minimizing or un-maximizing after a restart gives the window back as it was.
TEST_F(StateFileTest, MinimizedAndMaximizedWindowsKeepTheirNormalGeometry)
{
    const std::string path = MakeProject("n", "N", "n.xml", {"main"}, {{"module", "m.pua", {"m"}}});
    StateRecord s;
    s.Projects.push_back(ProjectRecord(1, path, "N"));
    s.Windows.push_back(WindowRecord("TForm2", "main.pua", 1, QRect(30, 40, 320, 240)));
    s.Windows.push_back(WindowRecord("TForm2", "m.pua", 1, QRect(60, 70, 300, 200)));
    s.Main = MainRecord();
    s.Main.Left = 50;
    s.Main.Top = 60;
    s.Main.Width = 700;
    s.Main.Height = 500;
    WriteState(s);
    Start();
    Editor("main.pua", 1)->showMinimized();
    Editor("m.pua", 1)->showMaximized();
    form->showMaximized();
    Settle();
    ASSERT_NE(Place(Editor("main.pua", 1)).size(), QSize(320, 240)) << "a minimized window is an icon";

    // What is written, and what comes back from it, restart after restart.
    const auto record = [&](const char* tag, const std::string& caption) {
        const std::string bytes = FileBytes(StatePath());
        const size_t at = bytes.find(tag + (caption.empty() ? std::string() : "\" caption=\"" + caption + "\""));
        const size_t from = bytes.find(" width=", at);
        return at == std::string::npos ? std::string() : bytes.substr(from, bytes.find(' ', bytes.find(" left=", from) + 1) - from);
    };
    for (int restart = 0; restart < 3; ++restart) {
        Restart();
        EXPECT_EQ(record("<window class=\"TForm2\" state=\"1", "main.pua"),
                  " width=\"320\" height=\"240\" top=\"40\" left=\"30\"") << "restart " << restart;
        EXPECT_EQ(record("<window class=\"TForm2\" state=\"2", "m.pua"),
                  " width=\"300\" height=\"200\" top=\"70\" left=\"60\"") << "restart " << restart;
        EXPECT_EQ(record("<mainwindow", ""), " width=\"700\" height=\"500\" top=\"60\" left=\"50\"")
            << "restart " << restart;
        TForm2* maximized = Editor("m.pua", 1);
        ASSERT_TRUE(maximized);
        EXPECT_TRUE(maximized->isMaximized());
        EXPECT_TRUE(form->isMaximized());
        maximized->showNormal();
        form->showNormal();
        Settle();
        EXPECT_EQ(Place(maximized), QRect(60, 70, 300, 200)) << "restart " << restart;
        EXPECT_EQ(form->geometry(), QRect(50, 60, 700, 500)) << "restart " << restart;
        Editor("main.pua", 1)->showMinimized();
        maximized->showMaximized();
        form->showMaximized();
        Settle();
    }
}
