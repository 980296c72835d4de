/*
 * Google Test cases that follow a project file from disk into the editor and back. Most build a
 * folder in a QTemporaryDir and load it into a fresh TestHost with ReadProjectFile, which opens no
 * window, or ReadProjectShowingMain, which also opens the main script. They then inspect the
 * registry, the tree nodes and the editors, save, and compare the resulting files byte for byte.
 * Script names and texts are held as Windows-1251 bytes, so Cyrillic literals go through W1251,
 * while disk paths stay QString until ModelPath converts them. Answers and expected warnings must
 * be queued on host.Questions before the call that asks.
 */
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/Registry.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"
#include "commands/ProjectCommands.h"
#include "commands/ProjectSave.h"
#include "project/FolderOnDisk.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

// ZIDE_TEST_DIR has to be a string literal macro, because it is joined to the rest of the path at
// compile time. Nothing checks that the path exists.
QString Fixture(const QString& relative)
{
    return QStringLiteral(ZIDE_TEST_DIR "/project/fixtures/") + relative;
}

// Keeps the order of Registry::Texts, so comparing the result checks the order in which scripts
// were stored as well as which ones were. Scripts that could not be read, and duplicate entries,
// do not appear here although their tree nodes do.
std::vector<std::string> TextNames(const Registry& reg)
{
    std::vector<std::string> names;
    for (const memtext& t : reg.Texts)
        names.push_back(t.Name);
    return names;
}

} // namespace

TEST(ProjectFileFormat, EntryNamesThatLeaveTheFolder)
{
    // Both slash kinds separate folders, and what counts is the depth reached along the way. The
    // name a\..\b.pua goes down to 1 and back to 0, so it stays inside. Two dots that are only
    // part of a longer name, as in a..b.pua or ..a.pua, climb nowhere, and an empty name is
    // accepted.
    const char* inside[] = {"a.pua", "lib\\util.pua", "lib/util.pua", "a\\..\\b.pua", ".\\a.pua",
                            "a..b.pua", "..a.pua", "lib/./x/../y.pua", ""};
    // Going down first does not excuse climbing later: a/../../x passes through depths 1, 0 and
    // -1. Rooted names, server shares and drive letters are refused too, including c:x.pua, which
    // has no slash after the colon, and so are paths that mix both separators.
    const char* outside[] = {"..\\x.pua", "../x.pua", "..", "/etc/x", "\\x.pua", "\\\\server\\share\\x",
                             "C:\\x", "c:x.pua", "a/../../x", "a\\..\\..\\x", "lib/../..\\x"};
    for (const char* name : inside)
        EXPECT_TRUE(EntryStaysInFolder(name)) << name;
    for (const char* name : outside)
        EXPECT_FALSE(EntryStaysInFolder(name)) << name;
    // Bytes outside ASCII are ordinary name characters and must not get an entry refused.
    EXPECT_TRUE(EntryStaysInFolder(W1251("новый.pua")));
    // A NUL cuts the name on disk: "rooms.pua\0x" would be written over rooms.pua.
    EXPECT_FALSE(EntryStaysInFolder(std::string("rooms.pua\0x", 11)));
    // The explicit length 5 keeps the NUL as the last character. Built from the pointer alone, the
    // string would stop before it and the check would see plain a/.. instead.
    EXPECT_FALSE(EntryStaysInFolder(std::string("a/..\0", 5)));
}

TEST(ProjectFileFormat, LinesEscapeEveryValue)
{
    project p;
    p.Title = "a \"b\" & <c> 'd'";
    p.Author = "-";
    p.Created = "01.02.2010";
    // The entries are pairs of flag and file name, and the lines come back without line ends. An
    // ampersand from the value must be escaped exactly once: if the quotes were replaced before
    // the ampersands, &quot; would turn into &amp;quot;. The apostrophe is escaped too, although
    // the attributes are written in double quotes.
    std::vector<std::string> lines =
        ProjectFileLines(p, {{"main", "m&m.pua"}, {"media", "<x>.png"}});
    std::vector<std::string> expected = {
        "<project title=\"a &quot;b&quot; &amp; &lt;c&gt; &apos;d&apos;\" author=\"-\" created=\"01.02.2010\">",
        "<file flag=\"main\">m&amp;m.pua</file>",
        "<file flag=\"media\">&lt;x&gt;.png</file>",
        "</project>",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ProjectFileFormat, FoldersAndExtensions)
{
    // The result keeps its trailing slash, so a file name can be appended directly. A bare name
    // gives ./ rather than an empty string.
    EXPECT_EQ(FolderOf("/home/u/p.xml"), "/home/u/");
    EXPECT_EQ(FolderOf("/p.xml"), "/");
    EXPECT_EQ(FolderOf("p.xml"), "./");
    // Unlike FolderOf, this works on entry names: it keeps the backslash as written and returns an
    // empty string when the name has no folder part.
    EXPECT_EQ(NameFolder("lib\\sub\\util.pua"), "lib\\sub\\");
    EXPECT_EQ(NameFolder("util.pua"), "");
    EXPECT_TRUE(HasExtension("/a/b.xml"));
    EXPECT_TRUE(HasExtension("/a/b.proj"));
    // The dot belongs to the folder a.d, so only the part after the last slash may decide.
    EXPECT_FALSE(HasExtension("/a.d/b"));
    EXPECT_FALSE(HasExtension("b"));
}

// The example project opened and saved in another folder: every file written is exactly
// the expected bytes, the module goes back into its subfolder, the content stays behind.
TEST(ProjectFile, ExampleRoundTripsByteForByte)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    CopyTree(Fixture("example"), src);
    QDir().mkpath(dst);

    TestHost host;
    ProjectReadResult read = ReadProjectFile(host, ModelPath(src + "/example.xml"));
    Registry& reg = host.Reg();
    ASSERT_EQ(reg.Projects.size(), 1u);
    const project& p = reg.Projects[0];
    // Project numbers count from 1 while Projects is indexed from 0, so project 1 is Projects[0].
    // A CurrentProject of 0 is what an empty registry shows.
    EXPECT_EQ(read.Number, 1);
    EXPECT_TRUE(read.SkippedEntries.empty());
    EXPECT_EQ(reg.CurrentProject, 1);
    EXPECT_EQ(p.Title, W1251("Проект от 01.02.2010"));
    EXPECT_EQ(p.Author, "-");
    EXPECT_EQ(p.Created, "01.02.2010");
    EXPECT_EQ(p.Dir, ModelPath(src + "/"));
    EXPECT_EQ(NodeText(p.RootNode), p.Title);
    // The root always gets its three groups in this order: main, modules, content. The checks
    // below reach the files through these group nodes.
    EXPECT_EQ(ChildTexts(p.RootNode), W1251Lines({"Главный", "Модули", "Контент"}));
    EXPECT_EQ(ChildTexts(p.MainNode), W1251Lines({"новый.pua"}));
    EXPECT_EQ(ChildTexts(p.ModulesNode), (std::vector<std::string>{"rooms.pua", "lib\\util.pua"}));
    EXPECT_EQ(ChildTexts(p.ContentNode), (std::vector<std::string>{"title.png"}));
    EXPECT_EQ(NodeImage(p.MainNode->child(0)), int(imgFile));
    // A text is looked up by its name together with the project number, since two open projects
    // may hold scripts of the same name.
    EXPECT_EQ(host.TextLines(W1251("новый.pua"), 1),
              W1251Lines({":начало", "function go(x)", "print(\"Привет, мир\")", "end"}));
    // The key is the entry name exactly as the project file spells it, backslash included, even
    // though the file on disk is lib/util.pua.
    EXPECT_EQ(host.TextLines("lib\\util.pua", 1).size(), 3u);
    // Rooms and functions of every script reach the completion list.
    for (const std::string& word : {W1251("начало"), std::string("go"), W1251("кухня"), std::string("util")})
        EXPECT_NE(std::find(host.Lists.ItemList.begin(), host.Lists.ItemList.end(), word), host.Lists.ItemList.end())
            << word;
    // Reading alone must not open a window; only ReadProjectShowingMain does that.
    EXPECT_TRUE(host.Editors().empty());

    ASSERT_TRUE(SaveProject(host, ModelPath(dst + "/example.xml")));
    // The project file is compared with the one that was read, as the example is already in the
    // form the writer produces. The scripts below are compared with a separate expected folder.
    EXPECT_EQ(FileBytes(dst + "/example.xml"), FileBytes(Fixture("example/example.xml")));
    for (const char* name : {"новый.pua", "rooms.pua", "lib/util.pua"})
        EXPECT_EQ(FileBytes(dst + "/" + QString::fromUtf8(name)),
                  FileBytes(Fixture("expected/") + QString::fromUtf8(name)))
            << name;
    EXPECT_FALSE(QFile::exists(dst + "/title.png"));
    // The four entries are example.xml, новый.pua, rooms.pua and the folder lib. A fifth would
    // mean that the save left something extra behind.
    EXPECT_EQ(QDir(dst).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
    EXPECT_EQ(reg.Projects[0].FileName, ModelPath(dst + "/example.xml"));
    // Saving elsewhere moves FileName but leaves Dir at the folder the project was read from,
    // which is where title.png still lies.
    EXPECT_EQ(reg.Projects[0].Dir, ModelPath(src + "/"));
    EXPECT_FALSE(reg.Projects[0].Modified);
}

// Opened with the main file: one maximized editor for it; saving takes the editors'
// texts of this project only, and clears their marks.
TEST(ProjectFile, OpenMainAndSaveTakeOverEditorsOfTheProject)
{
    QTemporaryDir tmp;
    CopyTree(Fixture("example"), tmp.path());
    const std::string path = ModelPath(tmp.path() + "/example.xml");
    const std::string mainName = W1251("новый.pua");

    TestHost host;
    int first = ReadProjectShowingMain(host, path).Number;
    ASSERT_EQ(host.Editors().size(), 1u);
    EXPECT_TRUE(host.Editors()[0]->isMaximized());
    // Reading the same path again adds a second project with its own number instead of returning
    // to the first one.
    int second = ReadProjectShowingMain(host, path).Number;
    Registry& reg = host.Reg();
    ASSERT_EQ(reg.Projects.size(), 2u);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(reg.Projects[0].Title, reg.Projects[1].Title);
    EXPECT_EQ(reg.CurrentProject, 2);

    // The list starts with the front window, so index 0 belongs to the project opened last. Both
    // windows carry the same caption; only Tag, which holds the project number, tells them apart.
    std::vector<TForm2*> editors = host.Editors();
    ASSERT_EQ(editors.size(), 2u);
    for (TForm2* editor : editors) {
        EXPECT_EQ(QStringToWin1251(WindowCaption(editor)), mainName);
        EXPECT_EQ(editor->Lines(), host.TextLines(mainName, editor->Tag));
    }
    // The workspace keeps one window maximized: the front one, the second project's.
    TForm2* ofSecond = editors[0];
    TForm2* ofFirst = editors[1];
    EXPECT_EQ(ofSecond->Tag, second);
    EXPECT_EQ(ofFirst->Tag, first);
    EXPECT_TRUE(ofSecond->isMaximized());

    // These edits live only in the windows; the registry keeps the lines read from disk until a
    // save takes them over. Both windows get different text, so the bytes on disk show whose text
    // was written.
    ofFirst->SetLines(W1251Lines({"-- первый"}));
    ofFirst->Modified = true;
    ofSecond->SetLines(W1251Lines({"-- второй", ":x"}));
    ofSecond->Modified = true;
    reg.Projects[1].Modified = true;

    ASSERT_TRUE(SaveProject(host, path)); // the current project: the second
    // Every line ends in CR LF, the last one included, so two lines give two line ends.
    EXPECT_EQ(FileBytes(tmp.path() + QString::fromUtf8("/новый.pua")), W1251("-- второй\r\n:x\r\n"));
    EXPECT_EQ(host.TextLines(mainName, second), W1251Lines({"-- второй", ":x"}));
    EXPECT_FALSE(ofSecond->Modified);
    EXPECT_FALSE(reg.Projects[1].Modified);
    EXPECT_TRUE(ofFirst->Modified);
    // The first project's window now holds one line, but its stored text still has the four that
    // were read. A save that matched editors by caption alone would have replaced them.
    EXPECT_EQ(host.TextLines(mainName, first).size(), 4u);
}

// Opening the main file with the project gives the lists, keywords and navigation entries
// that opening it by hand once the project is in gives: its window is opened while the
// modules are still read, its landmarks go in after theirs.
TEST(ProjectFile, MainOpenedWithTheProjectListsWhatOpeningItAfterwardsLists)
{
    QTemporaryDir tmp;
    // The main file stands between two modules, so m2.pua is still unread when the main file's
    // turn comes. The room a1 occurs in both a.pua and m2.pua, which makes the lists depend on how
    // a repeated name is merged.
    PutFile(tmp.path() + "/p.xml",
        "<project title=\"P\">\r\n<file flag=\"module\">m1.pua</file>\r\n<file flag=\"main\">a.pua</file>\r\n"
        "<file flag=\"module\">m2.pua</file>\r\n</project>\r\n");
    PutFile(tmp.path() + "/a.pua", ":a1\r\nfunction fa(x)\r\nend\r\n:a2\r\n");
    PutFile(tmp.path() + "/m1.pua", ":m1\r\nfunction f1()\r\nend\r\n");
    PutFile(tmp.path() + "/m2.pua", ":m2\r\n:a1\r\n");
    const std::string path = ModelPath(tmp.path() + "/p.xml");
    // Returns the entries in the order the combo box shows them, so that a different order fails
    // the comparison as well as a missing entry.
    auto navigation = [](TForm2* window) {
        std::vector<QString> entries;
        for (int i = 0; i < window->RzImageComboBox1->count(); ++i)
            entries.push_back(window->RzImageComboBox1->itemText(i));
        return entries;
    };

    // Two hosts read the same folder one after the other. Neither saves, so both start from
    // identical files and any difference comes from the way the main file was opened.
    TestHost byHand;
    ReadProjectFile(byHand, path);
    OpenText(byHand, "a.pua");
    ASSERT_EQ(byHand.Editors().size(), 1u);

    TestHost withProject;
    ReadProjectShowingMain(withProject, path);
    ASSERT_EQ(withProject.Editors().size(), 1u);
    TForm2* window = withProject.Editors()[0];
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->Lines(), byHand.Editors()[0]->Lines());
    // The lists are compared whole and in order, so adding the main file's names before those of
    // the modules would show up here.
    EXPECT_EQ(withProject.Lists.ItemList, byHand.Lists.ItemList);
    EXPECT_EQ(withProject.Lists.InsertList, byHand.Lists.InsertList);
    EXPECT_EQ(withProject.Lists.KeyWords.Items(), byHand.Lists.KeyWords.Items());
    EXPECT_EQ(navigation(window), navigation(byHand.Editors()[0]));
    EXPECT_EQ(withProject.Reg().Current()->ActiveFile, "a.pua");
}

TEST(ProjectFile, TitleWithQuoteAndAmpersandRoundTrips)
{
    QTemporaryDir tmp;
    const std::string path = ModelPath(tmp.path() + "/t.xml");
    const std::string title = W1251("Игра \"Клад\" & <сундук> 'ключ'");
    {
        // The inner scope destroys the first host before the second one reads, so everything
        // checked afterwards must have come from disk.
        TestHost host;
        int number = host.AddProject(title);
        host.Reg().Current()->Author = "A&B";
        host.Reg().Current()->Created = "\"today\"";
        // Both calls are needed. The tree node yields the entry in the project file and the
        // registered text yields the script beside it; a node without a text is listed, but no
        // file is written for it.
        host.Reg().AddNode(host.Reg().Current()->MainNode, "m&.pua", imgFile);
        host.Reg().AddText({"x"}, "m&.pua", number);
        WriteProjectFile(host, path);
    }
    EXPECT_EQ(FileBytes(tmp.path() + "/t.xml"),
              W1251("<project title=\"Игра &quot;Клад&quot; &amp; &lt;сундук&gt; &apos;ключ&apos;\" "
                    "author=\"A&amp;B\" created=\"&quot;today&quot;\">\r\n"
                    "<file flag=\"main\">m&amp;.pua</file>\r\n</project>\r\n"));
    // Escaping applies to the XML only: the script's name on disk keeps its plain ampersand.
    EXPECT_EQ(FileBytes(tmp.path() + "/m&.pua"), "x\r\n");

    TestHost host;
    ReadProjectFile(host, path);
    const project& p = host.Reg().Projects.at(0);
    EXPECT_EQ(p.Title, title);
    EXPECT_EQ(p.Author, "A&B");
    EXPECT_EQ(p.Created, "\"today\"");
    EXPECT_EQ(ChildTexts(p.MainNode), (std::vector<std::string>{"m&.pua"}));
}

// Another root, a declaration, a document type, comments, single quotes, wrongly cased and
// missing flags, elements that are not "file": read as the reader's rules say. The
// content file does not exist and is still listed when saved.
TEST(ProjectFile, LenientProjectFileOpensAndSavesInCanonicalForm)
{
    QTemporaryDir tmp;
    CopyTree(Fixture("lenient"), tmp.path());

    TestHost host;
    ReadProjectShowingMain(host, ModelPath(tmp.path() + "/game.xml"));
    const project& p = host.Reg().Projects.at(0);
    EXPECT_EQ(p.Title, W1251("Игра \"Клад\" & co"));
    EXPECT_EQ(p.Author, W1251("Автор"));
    EXPECT_EQ(p.Created, "");
    EXPECT_EQ(ChildTexts(p.MainNode), (std::vector<std::string>{"a.pua"}));
    EXPECT_EQ(ChildTexts(p.ModulesNode), (std::vector<std::string>{"b.pua"}));
    EXPECT_EQ(ChildTexts(p.ContentNode), (std::vector<std::string>{"missing.png"}));
    // The texts stand with b.pua first, while the file saved below lists a.pua first. The writer
    // follows the tree's groups, main then modules then content, and not the order of Texts.
    EXPECT_EQ(TextNames(host.Reg()), (std::vector<std::string>{"b.pua", "a.pua"}));
    ASSERT_EQ(host.Editors().size(), 1u);
    EXPECT_EQ(WindowCaption(host.Editors()[0]), "a.pua");

    WriteProjectFile(host, ModelPath(tmp.path() + "/game.xml"));
    // The root is written as project whatever it was called before, and an empty Created still
    // gets its attribute.
    EXPECT_EQ(FileBytes(tmp.path() + "/game.xml"),
              W1251("<project title=\"Игра &quot;Клад&quot; &amp; co\" author=\"Автор\" created=\"\">\r\n"
                    "<file flag=\"main\">a.pua</file>\r\n"
                    "<file flag=\"module\">b.pua</file>\r\n"
                    "<file flag=\"media\">missing.png</file>\r\n"
                    "</project>\r\n"));
    EXPECT_EQ(FileBytes(tmp.path() + "/a.pua"), W1251(":старт\r\n"));
    EXPECT_FALSE(QFile::exists(tmp.path() + "/missing.png"));
}

TEST(ProjectFile, WithoutMainNothingOpens)
{
    // The root element's name does not matter and a title may be absent, which gives an empty
    // Title. None of the cases has a main entry.
    struct Case { const char* xml; const char* title; std::vector<std::string> modules; } cases[] = {
        {"<project title=\"T\"><file flag=\"module\">b.pua</file></project>", "T", {"b.pua"}},
        {"<anything title='X'/>", "X", {}},
        {"<r><!-- nothing --></r>", "", {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        PutFile(tmp.path() + "/p.xml", c.xml);
        PutFile(tmp.path() + "/b.pua", "function b()\r\n");
        TestHost host;
        ReadProjectShowingMain(host, ModelPath(tmp.path() + "/p.xml"));
        ASSERT_EQ(host.Reg().Projects.size(), 1u) << c.xml;
        const project& p = host.Reg().Projects[0];
        EXPECT_EQ(p.Title, c.title) << c.xml;
        // The three group nodes exist even when the project lists no files, so code may use
        // MainNode, ModulesNode and ContentNode without checking for them.
        EXPECT_EQ(p.RootNode->childCount(), 3) << c.xml;
        EXPECT_EQ(p.MainNode->childCount(), 0) << c.xml;
        EXPECT_EQ(ChildTexts(p.ModulesNode), c.modules) << c.xml;
        EXPECT_EQ(p.ContentNode->childCount(), 0) << c.xml;
        EXPECT_TRUE(host.Editors().empty()) << c.xml;
        // A project without a main file still becomes the current one.
        EXPECT_EQ(host.Reg().CurrentProject, p.Number);
    }
}

// A file that cannot be loaded as a project adds nothing, and the message names it.
TEST(ProjectFile, FileThatIsNotAProjectAddsNothing)
{
    // Null bytes mean that no file is written: missing.xml stays absent and folder.xml is created
    // as a directory further down. The empty string of empty.xml is different, as it does create a
    // file, with no content.
    struct Case { const char* name; const char* bytes; } cases[] = {
        {"text.xml", "just some text"},
        {"broken.xml", "<project title=\"x\"><file flag=\"main\">a.pua</project>"},
        {"empty.xml", ""},
        {"comment.xml", "<!-- no element -->"},
        {"missing.xml", nullptr},
        {"folder.xml", nullptr},
    };
    for (const Case& c : cases) {
        QTemporaryDir tmp;
        const QString path = tmp.path() + "/" + c.name;
        if (c.bytes)
            PutFile(path, c.bytes);
        if (std::string(c.name) == "folder.xml")
            QDir().mkpath(path);
        TestHost host;
        std::string message = ErrorOf([&] { ReadProjectShowingMain(host, ModelPath(path)); });
        EXPECT_TRUE(Contains(message, c.name)) << message;
        EXPECT_TRUE(host.Reg().Projects.empty()) << c.name;
        // The tree, the texts and the current number are checked along with Projects, because a
        // read that fails halfway could leave a root node or a script that belongs to no project.
        EXPECT_EQ(host.Tree->topLevelItemCount(), 0) << c.name;
        EXPECT_TRUE(host.Reg().Texts.empty()) << c.name;
        EXPECT_EQ(host.Reg().CurrentProject, 0) << c.name;
    }
}

// Scripts that cannot be read (gone, a folder, the main file gone) stay listed and shown
// as not read; everything after them is read; a save in place writes the project file
// back byte for byte and neither creates nor replaces the files it could not read.
TEST(ProjectFile, UnreadableScriptsStayListedAndASaveKeepsEveryEntry)
{
    // The text must already be in the writer's own form: attributes in this order, CR LF line
    // ends, main before modules before media. Otherwise the byte comparison after the save would
    // fail for reasons unrelated to the unread scripts.
    const std::string xml = "<project title=\"P\" author=\"-\" created=\"01.02.2010\">\r\n"
                            "<file flag=\"main\">a.pua</file>\r\n<file flag=\"module\">gone.pua</file>\r\n"
                            "<file flag=\"module\">lib\\dir.pua</file>\r\n<file flag=\"module\">c.pua</file>\r\n"
                            "<file flag=\"media\">t.png</file>\r\n</project>\r\n";
    for (bool mainGone : {false, true}) {
        SCOPED_TRACE(mainGone ? "main file gone too" : "modules only");
        QTemporaryDir tmp;
        PutFile(tmp.path() + "/p.xml", xml);
        if (!mainGone)
            PutFile(tmp.path() + "/a.pua", ":a\r\n");
        PutFile(tmp.path() + "/c.pua", ":c\r\n");
        // Makes a directory whose name looks like a script. The entry lib\dir.pua therefore finds
        // something on disk that cannot be read as a file, unlike gone.pua, which finds nothing.
        QDir().mkpath(tmp.path() + "/lib/dir.pua");

        TestHost host;
        const ProjectReadResult read = ReadProjectShowingMain(host, ModelPath(tmp.path() + "/p.xml"));
        std::vector<std::string> unread;
        for (const UnreadEntry& e : read.UnreadEntries)
            unread.push_back(e.Name);
        // Unread entries are reported in the order of the project file, so a missing main file
        // comes first.
        std::vector<std::string> expectedUnread = {"gone.pua", "lib\\dir.pua"};
        if (mainGone)
            expectedUnread.insert(expectedUnread.begin(), "a.pua");
        EXPECT_EQ(unread, expectedUnread);
        const project& p = host.Reg().Projects.at(0);
        EXPECT_EQ(ChildTexts(p.MainNode), (std::vector<std::string>{"a.pua"}));
        EXPECT_EQ(ChildTexts(p.ModulesNode), (std::vector<std::string>{"gone.pua", "lib\\dir.pua", "c.pua"}));
        EXPECT_EQ(ChildTexts(p.ContentNode), (std::vector<std::string>{"t.png"}));
        const std::vector<std::string> texts = mainGone ? std::vector<std::string>{"c.pua"}
                                                        : std::vector<std::string>{"a.pua", "c.pua"};
        EXPECT_EQ(TextNames(host.Reg()), texts);
        // With the main file gone there is nothing to show, and no empty editor is opened in its
        // place.
        EXPECT_EQ(host.Editors().size(), mainGone ? 0u : 1u);
        // The files not read are told apart in the tree; the others look as always.
        EXPECT_FALSE(p.ModulesNode->child(0)->toolTip(0).isEmpty());
        EXPECT_FALSE(p.ModulesNode->child(1)->toolTip(0).isEmpty());
        EXPECT_TRUE(p.ModulesNode->child(2)->toolTip(0).isEmpty());
        EXPECT_EQ(p.MainNode->child(0)->toolTip(0).isEmpty(), !mainGone);

        const QString message = UnreadEntriesMessage(read.UnreadEntries);
        for (const std::string& name : expectedUnread)
            EXPECT_TRUE(message.contains(QString::fromStdString(name))) << message.toStdString();
        // The message must give the reason as well as the name: the first phrase says that there
        // is no file, the second that it is a folder.
        EXPECT_TRUE(message.contains(QString::fromUtf8("файла нет"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8("это папка"))) << message.toStdString();
        // The expectation has to be set before the report, which raises the warning straight away.
        host.Questions.ExpectWarning(message);
        ReportSkippedEntries(host.Questions, read);

        WriteProjectFile(host, ModelPath(tmp.path() + "/p.xml"));
        EXPECT_EQ(FileBytes(tmp.path() + "/p.xml"), xml);
        // An entry without a stored text must not be written as an empty file, or the missing
        // script would seem to exist on the next read.
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/gone.pua"));
        EXPECT_TRUE(QFileInfo(tmp.path() + "/lib/dir.pua").isDir());
        EXPECT_EQ(QFileInfo::exists(tmp.path() + "/a.pua"), !mainGone);
    }
}

// A project file reached through a link is the file it points to: its scripts are read
// beside that file and a save writes there, leaving the link a link.
TEST(ProjectFile, AProjectFileReachedThroughALinkIsTheFileItPointsTo)
{
    QTemporaryDir tmp;
    const std::string xml = "<project title=\"L\" author=\"-\" created=\"\">\r\n<file flag=\"main\">main.pua</file>\r\n"
                            "<file flag=\"module\">lib.pua</file>\r\n</project>\r\n";
    PutFile(tmp.path() + "/real/p.xml", xml);
    PutFile(tmp.path() + "/real/main.pua", ":main\r\n");
    PutFile(tmp.path() + "/real/lib.pua", ":lib\r\n");
    QDir().mkpath(tmp.path() + "/desk");
    // A relative target is resolved from the folder that holds the link, here desk, so
    // ../real/p.xml leads to the project file in real.
    ASSERT_TRUE(QFile::link("../real/p.xml", tmp.path() + "/desk/p.xml"));

    TestHost host;
    const ProjectReadResult read = ReadProjectFile(host, ModelPath(tmp.path() + "/desk/p.xml"));
    EXPECT_TRUE(read.NothingToReport());
    const project& p = host.Reg().Projects.at(0);
    // FileName and Dir hold the target's path. If they kept the link's path, main.pua would be
    // looked for in desk, where it does not exist.
    EXPECT_EQ(p.FileName, ModelPath(tmp.path() + "/real/p.xml"));
    EXPECT_EQ(p.Dir, ModelPath(tmp.path() + "/real/"));
    EXPECT_EQ(TextNames(host.Reg()), (std::vector<std::string>{"main.pua", "lib.pua"}));

    ASSERT_TRUE(SaveProject(host, p.FileName));
    EXPECT_EQ(FileBytes(tmp.path() + "/real/p.xml"), xml);
    EXPECT_EQ(FileBytes(tmp.path() + "/real/lib.pua"), ":lib\r\n");
    EXPECT_TRUE(QFileInfo(tmp.path() + "/desk/p.xml").isSymLink());
    // The link is still the only entry in desk, so neither a script nor a temporary file was
    // written beside it.
    EXPECT_EQ(QDir(tmp.path() + "/desk").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"p.xml"});
}

// Two entries that reach one file: the later one is listed but not read, and the message
// names both; an edit under the first name is what a save writes, never the stale copy.
TEST(ProjectFile, EntriesThatNameOneFileAreReadOnce)
{
    // The first four differ from lib/main.pua only in spelling and the fifth is identical. The
    // last two are a symbolic link and a hard link; hard.pua shares no part of its path with
    // lib/main.pua, so comparing cleaned or resolved paths cannot find it, only the identity of
    // the file can.
    const char* spellings[] = {"lib/./main.pua", "lib\\main.pua", "lib//main.pua", "lib/../lib/main.pua",
                               "lib/main.pua", "lib/alias.pua", "hard.pua"};
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        QTemporaryDir tmp;
        const std::string xml = std::string("<project title=\"D\" author=\"-\" created=\"\">\r\n"
                                            "<file flag=\"main\">lib/main.pua</file>\r\n<file flag=\"module\">")
                                + spelling + "</file>\r\n<file flag=\"module\">other.pua</file>\r\n</project>\r\n";
        PutFile(tmp.path() + "/p.xml", xml);
        PutFile(tmp.path() + "/lib/main.pua", ":old\r\n");
        PutFile(tmp.path() + "/other.pua", ":other\r\n");
        ASSERT_TRUE(QFile::link("main.pua", tmp.path() + "/lib/alias.pua"));
        // QFile::link makes symbolic links on Unix, so the hard link needs the POSIX call, which
        // returns 0 on success.
        ASSERT_EQ(::link(QFile::encodeName(tmp.path() + "/lib/main.pua").constData(),
                         QFile::encodeName(tmp.path() + "/hard.pua").constData()),
                  0);

        TestHost host;
        const ProjectReadResult read = ReadProjectFile(host, ModelPath(tmp.path() + "/p.xml"));
        ASSERT_EQ(read.DuplicateEntries.size(), 1u);
        EXPECT_EQ(read.DuplicateEntries[0].Name, spelling);
        EXPECT_EQ(read.DuplicateEntries[0].SameAs, "lib/main.pua");
        const project& p = host.Reg().Projects.at(0);
        // The duplicate keeps its own spelling and its place in the tree, because the project file
        // must come back unchanged; the tooltip is what marks it.
        EXPECT_EQ(ChildTexts(p.ModulesNode), (std::vector<std::string>{spelling, "other.pua"}));
        EXPECT_FALSE(p.ModulesNode->child(0)->toolTip(0).isEmpty());
        EXPECT_EQ(TextNames(host.Reg()), (std::vector<std::string>{"lib/main.pua", "other.pua"}));
        const QString message = DuplicateEntriesMessage(read.DuplicateEntries);
        EXPECT_TRUE(message.contains(QString::fromUtf8(spelling))) << message.toStdString();
        EXPECT_TRUE(message.contains("lib/main.pua")) << message.toStdString();

        // No window is open, so the edit goes straight into the stored text. Had the duplicate
        // been read as a text of its own, saving it after the first would have put :old back into
        // the same file.
        host.Reg().Texts[0].Lines = {":edited"};
        WriteProjectFile(host, ModelPath(tmp.path() + "/p.xml"));
        EXPECT_EQ(FileBytes(tmp.path() + "/lib/main.pua"), ":edited\r\n");
        EXPECT_EQ(FileBytes(tmp.path() + "/p.xml"), xml);
    }
}

// A module's folder is taken by a file: the files before it are written, the old project
// file stays whole, FileName keeps its value and the project stays marked for the exit.
TEST(ProjectFile, FailedWriteStopsBeforeTheProjectFile)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    CopyTree(Fixture("example"), src);
    PutFile(dst + "/lib", "a file, not a folder");
    PutFile(dst + "/example.xml", "old");

    TestHost host;
    ReadProjectFile(host, ModelPath(src + "/example.xml"));
    host.Questions.Yes(); // the old project file there is none of this project's
    std::string message = ErrorOf([&] { WriteProjectFile(host, ModelPath(dst + "/example.xml")); });
    EXPECT_TRUE(Contains(message, "lib/util.pua")) << message;
    EXPECT_EQ(FileBytes(dst + QString::fromUtf8("/новый.pua")), FileBytes(Fixture("expected/новый.pua")));
    EXPECT_EQ(FileBytes(dst + "/rooms.pua"), FileBytes(Fixture("expected/rooms.pua")));
    // The project file is written after the scripts, so a script that fails leaves the previous
    // project file untouched.
    EXPECT_EQ(FileBytes(dst + "/example.xml"), "old");
    EXPECT_EQ(FileBytes(dst + "/lib"), "a file, not a folder");
    const project& p = host.Reg().Projects[0];
    EXPECT_EQ(p.FileName, ModelPath(src + "/example.xml"));
    EXPECT_TRUE(p.Modified);
    EXPECT_EQ(QDir(dst).entryList(QDir::Files).size(), 4); // no temporary file left behind
}

// Entries that point outside the folder are neither read nor listed again; the others are.
TEST(ProjectFile, EntriesOutsideTheFolderAreSkippedAndReported)
{
    QTemporaryDir tmp;
    // The project lies one level below the temporary folder, so ..\x.pua points at the x.pua
    // created below. The file really exists, which means the entry is refused for its path and not
    // because nothing was found.
    const QString dir = tmp.path() + "/proj";
    CopyTree(Fixture("hostile"), dir);
    // The system needs lib to exist before it can walk lib/../inside.pua.
    QDir().mkpath(dir + "/lib");
    PutFile(tmp.path() + "/x.pua", "outside\r\n");

    TestHost host;
    ProjectReadResult read = ReadProjectShowingMain(host, ModelPath(dir + "/hostile.xml"));
    // Skipped names are reported exactly as the project file spells them and in its order.
    EXPECT_EQ(read.SkippedEntries, (std::vector<std::string>{"..\\x.pua", "/etc/x", "C:\\x", "a/../../x"}));
    const project& p = host.Reg().Projects.at(0);
    EXPECT_EQ(ChildTexts(p.MainNode), (std::vector<std::string>{"main.pua"}));
    EXPECT_EQ(ChildTexts(p.ModulesNode), (std::vector<std::string>{"lib\\..\\inside.pua"}));
    EXPECT_EQ(p.ContentNode->childCount(), 0);
    EXPECT_EQ(TextNames(host.Reg()), (std::vector<std::string>{"main.pua", "lib\\..\\inside.pua"}));
    ASSERT_EQ(host.Editors().size(), 1u);
    EXPECT_EQ(WindowCaption(host.Editors()[0]), "main.pua");

    const QString message = SkippedEntriesMessage(read.SkippedEntries);
    for (const char* name : {"..\\x.pua", "/etc/x", "C:\\x", "a/../../x"})
        EXPECT_TRUE(message.contains(QString::fromUtf8(name))) << name;
    host.Questions.ExpectWarning(message);
    ReportSkippedEntries(host.Questions, read);
    ReportSkippedEntries(host.Questions, ProjectReadResult{}); // nothing to report: no question
    EXPECT_TRUE(SkippedEntriesMessage({}).isEmpty());

    // Nothing has created the folder out, so the writer must. From there ..\x.pua would again mean
    // the same x.pua, and the last check shows that it kept its content.
    WriteProjectFile(host, ModelPath(tmp.path() + "/out/h.xml"));
    EXPECT_EQ(FileBytes(tmp.path() + "/out/h.xml"),
              W1251("<project title=\"Чужой\" author=\"\" created=\"\">\r\n"
                    "<file flag=\"main\">main.pua</file>\r\n"
                    "<file flag=\"module\">lib\\..\\inside.pua</file>\r\n"
                    "</project>\r\n"));
    // The entry is listed as lib\..\inside.pua, but its file lands directly in out.
    EXPECT_EQ(FileBytes(tmp.path() + "/out/inside.pua"), W1251(":два\r\n"));
    EXPECT_EQ(FileBytes(tmp.path() + "/x.pua"), "outside\r\n");
}

// Names that reach the writer some other way are refused before anything is written there.
TEST(ProjectFile, WriterNeverWritesOutsideTheFolder)
{
    QTemporaryDir tmp;
    // One name climbs out of the folder in and the other is absolute. Both lead into the temporary
    // folder, so a stray write would be seen by the checks below.
    const std::string names[] = {"..\\evil.pua", ModelPath(tmp.path() + "/abs.pua")};
    for (const std::string& name : names) {
        TestHost host;
        int number = host.AddProject("P");
        // Adding the module directly bypasses the checks made while reading, so the writer has to
        // check the name itself.
        host.AddModule(number, name, {"x"});
        std::string message = ErrorOf([&] { WriteProjectFile(host, ModelPath(tmp.path() + "/in/p.xml")); });
        EXPECT_TRUE(Contains(message, name)) << message;
        EXPECT_FALSE(QFile::exists(tmp.path() + "/evil.pua"));
        EXPECT_FALSE(QFile::exists(tmp.path() + "/abs.pua"));
        // The refusal stops the whole save, so not even the project file appears.
        EXPECT_FALSE(QFile::exists(tmp.path() + "/in/p.xml"));
    }
}

TEST(ProjectFile, SaveWithoutNameAsksAndAppendsTheExtension)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + "/src", dst = tmp.path() + "/dst";
    CopyTree(Fixture("example"), src);
    QDir().mkpath(dst);
    TestHost host;
    ReadProjectFile(host, ModelPath(src + "/example.xml"));
    const project& p = host.Reg().Projects[0];

    // An empty answer stands for a cancelled dialog: SaveProject returns false, writes nothing and
    // leaves FileName alone.
    host.Questions.ChooseSaveFile(QString());
    EXPECT_FALSE(SaveProject(host, ""));
    EXPECT_EQ(p.FileName, ModelPath(src + "/example.xml"));
    ASSERT_EQ(host.Questions.Asked.size(), 1u);
    // The dialog starts in the folder the project was read from.
    EXPECT_EQ(host.Questions.Asked[0].folder, src + "/");
    EXPECT_EQ(host.Questions.Asked[0].prompt, QString::fromUtf8("ZOZEZUV Проект (*.xml)"));
    EXPECT_TRUE(QDir(dst).isEmpty());

    // The chosen name has no extension, so .xml is appended, and no file may appear under the bare
    // name.
    host.Questions.ChooseSaveFile(dst + "/saved");
    EXPECT_TRUE(SaveProject(host, ""));
    EXPECT_EQ(p.FileName, ModelPath(dst + "/saved.xml"));
    EXPECT_EQ(FileBytes(dst + "/saved.xml"), FileBytes(Fixture("example/example.xml")));
    EXPECT_FALSE(QFile::exists(dst + "/saved"));

    // An extension that is already there is kept, even when it is not .xml.
    host.Questions.ChooseSaveFile(dst + "/other.proj");
    EXPECT_TRUE(SaveProject(host, ""));
    EXPECT_EQ(p.FileName, ModelPath(dst + "/other.proj"));
    EXPECT_TRUE(QFile::exists(dst + "/other.proj"));

    // With a name, nothing is asked.
    EXPECT_TRUE(SaveProject(host, ModelPath(dst + "/again.xml")));
    // The three questions come from the three calls with an empty name; the fourth call added
    // none.
    EXPECT_EQ(host.Questions.Asked.size(), 3u);
}

TEST(ProjectFile, EnsureFolderPathCreatesEveryMissingFolder)
{
    QTemporaryDir tmp;
    // The backslash separates folders here as well, so a\b gives a with b inside it and not one
    // folder with a backslash in its name.
    EXPECT_TRUE(EnsureFolderPath(ModelPath(tmp.path() + "/a\\b/c")));
    EXPECT_TRUE(QFileInfo(tmp.path() + "/a/b/c").isDir());
    // A folder that already exists counts as success, with or without the trailing slash.
    EXPECT_TRUE(EnsureFolderPath(ModelPath(tmp.path() + "/a/b/c/")));
    PutFile(tmp.path() + "/file", "x");
    // A plain file in the middle of the path cannot hold a folder, so the call returns false and
    // the file stays in the way.
    EXPECT_FALSE(EnsureFolderPath(ModelPath(tmp.path() + "/file/sub/")));
    EXPECT_FALSE(QFileInfo(tmp.path() + "/file/sub").exists());
    // False is also the answer when the path names no folder to create: an empty path, or the root
    // alone, although the root exists.
    EXPECT_FALSE(EnsureFolderPath(""));
    EXPECT_FALSE(EnsureFolderPath("/"));
}
