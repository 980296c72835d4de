// The project tree's commands: clicks, the pop-up menu, adding, creating and deleting
// files, and the copy that keeps a file's date.
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "commands/ProjectCommands.h"
#include "project/PropertiesDialog.h"
#include "project/Registry.h"
#include "commands/TreeCommands.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// A file with a modification time of its own, long ago.
const QDateTime Old = QDateTime(QDate(2010, 2, 1), QTime(12, 30, 0));
void PutOld(const QString& path, const std::string& bytes)
{
    PutFile(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(Old, QFileDevice::FileModificationTime));
}
QDateTime Modified(const QString& path) { return QFileInfo(path).lastModified(); }

ino_t Inode(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_ino;
}

class TreeCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    TestHost host;
    Registry& reg = host.Reg();
    ScriptedDialogs& ask = host.Questions;

    // A project in a folder of its own with main file "main.pua" (a text entry and a node).
    int Project(const char* title)
    {
        const int number = host.AddProject(W1251(title));
        project& p = P(number);
        const QString dir = tmp.path() + "/" + QString::number(number);
        QDir().mkpath(dir);
        p.Dir = ModelPath(dir) + "/";
        reg.AddNode(p.MainNode, "main.pua", imgFile);
        reg.AddText({":start"}, "main.pua", number);
        return number;
    }
    project& P(int number) { return reg.Projects.at(size_t(reg.FindProject(number))); }
    QString Dir(int number) { return QDir::cleanPath(DiskPath(P(number).Dir)); }
    void Select(QTreeWidgetItem* node) { host.Tree->setCurrentItem(node); }
    TForm2* EditorOf(const std::string& name, int number)
    {
        for (TForm2* e : host.Editors())
            if (e->Caption() == name && e->Tag == number)
                return e;
        return nullptr;
    }
    bool Delete(QTreeWidgetItem* node)
    {
        Select(node);
        return DeleteSelectedFile(host, Qt::Key_Delete);
    }
};

} // namespace

// --- clicks -------------------------------------------------------------------------------

// Only a file node moves the current project; the previous project's active file is cleared.
TEST_F(TreeCommandsTest, ClickingAFileOfAnotherProjectMakesItCurrent)
{
    const int a = Project("Альфа");
    const int b = Project("Бета");
    reg.AddNode(P(a).ContentNode, "pic.png", imgFile);
    P(b).ActiveFile = "main.pua";
    for (QTreeWidgetItem* node : {P(a).RootNode, P(a).MainNode, P(a).ModulesNode, P(a).ContentNode}) {
        TreeClick(host, node);
        EXPECT_EQ(reg.CurrentProject, b) << NodeText(node);
    }
    TreeClick(host, nullptr);
    EXPECT_EQ(reg.CurrentProject, b);
    EXPECT_EQ(P(b).ActiveFile, "main.pua");

    TreeClick(host, P(a).ContentNode->child(0));
    EXPECT_EQ(reg.CurrentProject, a);
    EXPECT_TRUE(P(a).RootNode->font(0).bold());
    EXPECT_FALSE(P(b).RootNode->font(0).bold());
    EXPECT_EQ(P(b).ActiveFile, "");
    P(a).ActiveFile = "main.pua";
    TreeClick(host, P(a).MainNode->child(0)); // already current: its active file stays
    EXPECT_EQ(P(a).ActiveFile, "main.pua");
}

// Two projects of one title (two new projects of one day): a file node belongs to the
// project whose node holds it, so each project's files stay its own.
TEST_F(TreeCommandsTest, ProjectsOfOneTitleKeepTheirOwnFiles)
{
    const int first = Project("Проект от 01.02.2010");
    const int second = Project("Проект от 01.02.2010");
    reg.Texts[size_t(reg.IndexOfText("main.pua", second))].Lines = {"-- second"};
    TreeClick(host, P(first).MainNode->child(0));
    EXPECT_EQ(reg.CurrentProject, first);
    TreeDoubleClick(host, P(second).MainNode->child(0));
    EXPECT_EQ(reg.CurrentProject, second);
    ASSERT_NE(EditorOf("main.pua", second), nullptr);
    EXPECT_EQ(EditorOf("main.pua", second)->Lines(), LineList{"-- second"});
    EXPECT_EQ(EditorOf("main.pua", first), nullptr);
}

TEST_F(TreeCommandsTest, DoubleClickOpensAFileUnlessItIsTheActiveOne)
{
    const int a = Project("Альфа");
    const int b = Project("Бета");
    reg.AddNode(P(a).ContentNode, "pic.png", imgFile);
    TreeDoubleClick(host, P(a).MainNode); // a group: the tree's own expanding only
    EXPECT_TRUE(host.Editors().empty());
    EXPECT_EQ(reg.CurrentProject, b);

    TreeDoubleClick(host, P(a).ContentNode->child(0)); // content has no text: nothing opens
    EXPECT_EQ(reg.CurrentProject, a);
    EXPECT_TRUE(host.Editors().empty());

    TreeDoubleClick(host, P(a).MainNode->child(0));
    ASSERT_EQ(host.Editors().size(), 1u);
    EXPECT_EQ(EditorOf("main.pua", a)->Lines(), LineList{":start"});
    EXPECT_EQ(P(a).ActiveFile, "main.pua");

    // The active file: nothing happens, also when its window has gone meanwhile.
    delete EditorOf("main.pua", a);
    P(a).ActiveFile = "main.pua";
    TreeDoubleClick(host, P(a).MainNode->child(0));
    EXPECT_TRUE(host.Editors().empty());
}

// --- the pop-up menu ------------------------------------------------------------------------

TEST_F(TreeCommandsTest, ThePopUpShowsTheItemsOfTheNode)
{
    QMenu menu;
    const TreePopupItems items = FillTreePopup(&menu);
    QStringList captions;
    for (QAction* a : menu.actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Добавить", "Создать", "Добавить", "Закрыть", "Удалить"}));
    EXPECT_EQ(menu.actions(), QList<QAction*>({items.N1, items.N11, items.N12, items.N15, items.N17}));
    EXPECT_FALSE(items.N17->isVisible());

    const int other = Project("Альфа");
    const int current = Project("Бета");
    for (int n : {other, current}) {
        reg.AddNode(P(n).ModulesNode, "m.pua", imgFile);
        reg.AddNode(P(n).ContentNode, "c.png", imgFile);
    }
    project& p = P(current);
    project& o = P(other);
    auto visible = [&] {
        std::string v;
        for (QAction* a : {items.N1, items.N11, items.N12, items.N15, items.N17})
            v += a->isVisible() ? '1' : '0';
        return v;
    };
    struct Case {
        const char* name;
        QTreeWidgetItem* node;
        const char* shown; // N1 N11 N12 N15 N17
    };
    const Case cases[] = {
        {"modules group", p.ModulesNode, "01100"},
        {"module", p.ModulesNode->child(0), "01101"},
        {"content group", p.ContentNode, "10000"},
        {"content file", p.ContentNode->child(0), "10001"},
        {"main group", p.MainNode, "00000"},
        {"main file", p.MainNode->child(0), "00000"},
        {"current project", p.RootNode, "00010"},
        {"other project", o.RootNode, "00010"},
        {"no node", nullptr, "00000"},
    };
    for (const Case& c : cases) {
        Select(p.RootNode);
        const bool shows = PrepareTreePopup(host, items, c.node);
        EXPECT_EQ(visible(), c.shown) << c.name;
        EXPECT_EQ(shows, std::string(c.shown) != "00000") << c.name;
        if (c.node) {
            EXPECT_EQ(host.Tree->currentItem(), c.node) << c.name;
        }
    }
    // Groups and files of another project keep what the previous pop-up showed.
    PrepareTreePopup(host, items, p.ModulesNode->child(0));
    for (QTreeWidgetItem* node : {o.ModulesNode, o.ContentNode->child(0), o.MainNode}) {
        EXPECT_TRUE(PrepareTreePopup(host, items, node));
        EXPECT_EQ(visible(), "01101") << NodeText(node);
        EXPECT_EQ(host.Tree->currentItem(), node);
    }
    EXPECT_EQ(reg.CurrentProject, current); // the pop-up never changes the current project

    // The node under the pointer, or the selected node when the pointer is on none.
    Select(p.ContentNode);
    EXPECT_EQ(ContextMenuNode(host.Tree, QPoint(-5, -5)), p.ContentNode);
    const QRect row = host.Tree->visualItemRect(o.RootNode);
    EXPECT_EQ(ContextMenuNode(host.Tree, row.center()), o.RootNode);
    host.Tree->clearSelection();
    EXPECT_EQ(ContextMenuNode(host.Tree, QPoint(-5, -5)), nullptr);
}

// --- add module, add content ------------------------------------------------------------------

TEST_F(TreeCommandsTest, AddingAModuleCopiesItKeepingItsDateAndReadsIt)
{
    const int number = Project("Альфа");
    const QString source = tmp.path() + "/elsewhere/lib.pua";
    PutOld(source, W1251(":подвал\r\nfunction open()\r\nend\r\n"));

    ask.ChooseOpenFile(QString());
    EXPECT_FALSE(AddModule(host));
    EXPECT_FALSE(P(number).Modified);

    const size_t words = host.Lists.ItemList.size();
    ask.ChooseOpenFile(source);
    ASSERT_TRUE(AddModule(host));
    EXPECT_EQ(ask.Asked.back().prompt, QString::fromUtf8("VERIVAV Проект|*.xml|Модуль|*.pua|Другие|*.*"));
    EXPECT_EQ(ask.Asked.back().folder, QString());
    const QString target = Dir(number) + "/lib.pua";
    EXPECT_EQ(FileBytes(target), FileBytes(source));
    EXPECT_EQ(Modified(target), Old);
    EXPECT_EQ(ChildTexts(P(number).ModulesNode), std::vector<std::string>{"lib.pua"});
    EXPECT_EQ(NodeImage(P(number).ModulesNode->child(0)), int(imgFile));
    EXPECT_EQ(host.TextLines("lib.pua", number), W1251Lines({":подвал", "function open()", "end"}));
    EXPECT_GT(host.Lists.ItemList.size(), words); // its room and function are known
    EXPECT_TRUE(P(number).Modified);
    EXPECT_TRUE(host.Editors().empty());
}

// A module already in the project folder is added without a copy and without a
// question; a same-named file of the folder is replaced only when the user says so; the
// module once listed is not added again.
TEST_F(TreeCommandsTest, AddingModulesThatMeetFilesOfTheFolder)
{
    const int number = Project("Альфа");
    const QString inside = Dir(number) + "/here.pua";
    PutOld(inside, "-- here\r\n");
    const ino_t before = Inode(inside);
    ask.ChooseOpenFile(inside);
    ASSERT_TRUE(AddModule(host));
    EXPECT_EQ(Inode(inside), before); // not replaced by a copy of itself
    EXPECT_EQ(host.TextLines("here.pua", number), LineList{"-- here"});
    EXPECT_EQ(ask.Asked.size(), 1u);

    const QString taken = Dir(number) + "/taken.pua";
    PutFile(taken, "-- old\r\n");
    const QString chosen = tmp.path() + "/src/taken.pua";
    PutOld(chosen, "-- new\r\n");
    const QString question = QString::fromUtf8("В папке проекта уже есть файл \"taken.pua\". Заменить его выбранным?");
    ask.ChooseOpenFile(chosen).No(question);
    EXPECT_FALSE(AddModule(host));
    EXPECT_EQ(FileBytes(taken), "-- old\r\n");
    ask.ChooseOpenFile(chosen).Cancel(question);
    EXPECT_FALSE(AddModule(host));
    EXPECT_EQ(FileBytes(taken), "-- old\r\n");
    EXPECT_EQ(ChildTexts(P(number).ModulesNode), std::vector<std::string>{"here.pua"});
    ask.ChooseOpenFile(chosen).Yes(question);
    ASSERT_TRUE(AddModule(host));
    EXPECT_EQ(FileBytes(taken), "-- new\r\n");
    EXPECT_EQ(Modified(taken), Old);

    PutOld(chosen, "-- newer\r\n");
    ask.ChooseOpenFile(chosen);
    EXPECT_TRUE(Contains(ErrorOf([&] { AddModule(host); }), "taken.pua"));
    EXPECT_EQ(FileBytes(taken), "-- new\r\n");
    EXPECT_EQ(ChildTexts(P(number).ModulesNode), (std::vector<std::string>{"here.pua", "taken.pua"}));
    EXPECT_EQ(reg.Texts.size(), 3u);
}

// Adding never replaces the project's own project file, its main file or a listed
// module, whatever name or link leads there, and never lists one file twice: refused
// with the name, nothing copied, nothing asked.
TEST_F(TreeCommandsTest, AddingNeverReplacesTheProjectsOwnFiles)
{
    const int number = Project("Альфа");
    project& p = P(number);
    p.FileName = p.Dir + "p.xml";
    PutFile(Dir(number) + "/p.xml", "<project title=\"Альфа\"/>\r\n");
    PutFile(Dir(number) + "/main.pua", ":start\r\n");
    PutFile(Dir(number) + "/util.pua", "-- util\r\n");
    host.AddModule(number, "util.pua", {"-- util"});
    ASSERT_TRUE(QFile::link("main.pua", Dir(number) + "/alias.pua"));
    for (const char* name : {"p.xml", "main.pua", "util.pua", "alias.pua"})
        PutFile(tmp.path() + "/other/" + name, "from another project\r\n");
    const auto before = EntrySnapshot(Dir(number));

    struct Case {
        const char* name;
        bool module;
    } cases[] = {{"p.xml", false}, {"p.xml", true},       {"main.pua", true},  {"main.pua", false},
                 {"util.pua", true}, {"util.pua", false}, {"alias.pua", true}, {"alias.pua", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.module ? " as a module" : " as content"));
        ask.ChooseOpenFile(tmp.path() + "/other/" + c.name);
        const std::string message = ErrorOf([&] { c.module ? AddModule(host) : AddContent(host); });
        EXPECT_TRUE(Contains(message, c.name)) << message;
    }
    EXPECT_EQ(EntrySnapshot(Dir(number)), before);
    EXPECT_EQ(ChildTexts(p.ModulesNode), std::vector<std::string>{"util.pua"});
    EXPECT_EQ(p.ContentNode->childCount(), 0);
    EXPECT_EQ(reg.Texts.size(), 2u);
    EXPECT_EQ(ask.Asked.size(), std::size(cases)); // the file choices only
}

TEST_F(TreeCommandsTest, AddingContentCopiesItWithoutATextEntry)
{
    const int number = Project("Альфа");
    const QString source = tmp.path() + "/art/title.png";
    PutOld(source, std::string("\x89PNG\r\n\x1a\n\0\x01", 10));
    const size_t texts = reg.Texts.size();
    ask.ChooseOpenFile(QString());
    EXPECT_FALSE(AddContent(host));
    ask.ChooseOpenFile(source);
    ASSERT_TRUE(AddContent(host));
    EXPECT_EQ(FileBytes(Dir(number) + "/title.png"), FileBytes(source));
    EXPECT_EQ(Modified(Dir(number) + "/title.png"), Old);
    EXPECT_EQ(ChildTexts(P(number).ContentNode), std::vector<std::string>{"title.png"});
    EXPECT_EQ(reg.Texts.size(), texts);
    EXPECT_TRUE(P(number).Modified);
}

// A failing copy or read adds no node and no text; a path the code page cannot hold is
// refused before anything is touched.
TEST_F(TreeCommandsTest, AFailedAddAddsNothing)
{
    const int number = Project("Альфа");
    const size_t texts = reg.Texts.size();
    ask.ChooseOpenFile(tmp.path() + "/vanished.pua");
    std::string message = ErrorOf([&] { AddModule(host); });
    EXPECT_TRUE(Contains(message, "vanished.pua") && Contains(message, "нет такого файла или папки")) << message;
    ask.ChooseOpenFile(tmp.path() + "/vanished.png");
    EXPECT_TRUE(Contains(ErrorOf([&] { AddContent(host); }), "vanished.png"));

    const QString source = tmp.path() + "/ok.pua";
    PutFile(source, "x\r\n");
    P(number).Dir = ModelPath(tmp.path()) + "/no-such-folder/";
    ask.ChooseOpenFile(source);
    message = ErrorOf([&] { AddModule(host); });
    EXPECT_TRUE(Contains(message, "ok.pua") && Contains(message, "нет такого файла или папки")) << message;

    ask.ChooseOpenFile(tmp.path() + QString::fromUtf8("/😀.pua"));
    EXPECT_TRUE(Contains(ErrorOf([&] { AddModule(host); }), "Windows-1251"));

    EXPECT_EQ(P(number).ModulesNode->childCount(), 0);
    EXPECT_EQ(P(number).ContentNode->childCount(), 0);
    EXPECT_EQ(reg.Texts.size(), texts);
    EXPECT_FALSE(P(number).Modified);
}

// --- create module --------------------------------------------------------------------------

TEST_F(TreeCommandsTest, CreatingAModuleTakesTheNameAsTyped)
{
    const int number = Project("Альфа");
    ask.InputCancelled(QString::fromUtf8("Введите название модуля"));
    EXPECT_FALSE(CreateModule(host));
    EXPECT_EQ(ask.Asked.back().text, QString::fromUtf8("Название модуля"));
    EXPECT_EQ(ask.Asked.back().folder, QString()); // empty initial text
    EXPECT_FALSE(P(number).Modified);

    const char* names[] = {"rooms", "lib\\util.pua", " пробел .pua"};
    for (const char* name : names) {
        ask.Input(QString::fromUtf8(name));
        EXPECT_TRUE(CreateModule(host)) << name;
    }
    std::vector<std::string> expected;
    for (const char* name : names)
        expected.push_back(W1251(name));
    EXPECT_EQ(ChildTexts(P(number).ModulesNode), expected);
    EXPECT_TRUE(host.TextLines("lib\\util.pua", number).empty());
    EXPECT_TRUE(P(number).Modified);
    EXPECT_EQ(QDir(Dir(number)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(TreeCommandsTest, CreatingAModuleRefusesNamesOutsideTheFolderOrNamingNoFile)
{
    const int number = Project("Альфа");
    const size_t texts = reg.Texts.size();
    for (const char* name : {"..\\x.pua", "../x.pua", "/etc/x.pua", "\\x.pua", "C:\\x.pua", "lib\\..\\..\\x.pua"}) {
        ask.Input(QString::fromUtf8(name));
        EXPECT_TRUE(Contains(ErrorOf([&] { CreateModule(host); }), "за пределы папки проекта")) << name;
    }
    ask.Input(QString::fromUtf8("модуль😀.pua"));
    EXPECT_TRUE(Contains(ErrorOf([&] { CreateModule(host); }), "Windows-1251"));
    // A name that names no file would be written as the folder itself, and every save would fail.
    for (const char* name : {"", " ", "  \t ", "lib\\", "lib/", "lib\\ ", ".", "lib\\."}) {
        ask.Input(QString::fromUtf8(name));
        EXPECT_TRUE(Contains(ErrorOf([&] { CreateModule(host); }), "не указано имя файла")) << '[' << name << ']';
    }
    EXPECT_EQ(P(number).ModulesNode->childCount(), 0);
    EXPECT_EQ(reg.Texts.size(), texts);
    EXPECT_FALSE(P(number).Modified);
}

// A name that reaches a file already listed (the main file, a module, under another
// spelling or through a link) is refused: one file, one text.
TEST_F(TreeCommandsTest, CreatingAModuleRefusesAFileTheProjectAlreadyLists)
{
    const int number = Project("Альфа");
    host.AddModule(number, "lib\\util.pua", {"-- util"});
    PutFile(Dir(number) + "/main.pua", ":start\r\n");
    ASSERT_TRUE(QFile::link("main.pua", Dir(number) + "/alias.pua"));
    const size_t texts = reg.Texts.size();
    for (const char* name : {"main.pua", "./main.pua", "lib\\util.pua", "lib/util.pua", "lib\\.\\util.pua",
                             "x/../lib//util.pua", "alias.pua"}) {
        ask.Input(QString::fromUtf8(name));
        const std::string message = ErrorOf([&] { CreateModule(host); });
        EXPECT_TRUE(Contains(message, "уже есть в проекте")) << name << ": " << message;
    }
    EXPECT_EQ(ChildTexts(P(number).ModulesNode), std::vector<std::string>{"lib\\util.pua"});
    EXPECT_EQ(reg.Texts.size(), texts);
    EXPECT_FALSE(P(number).Modified);
    ask.Input("lib/other.pua");
    EXPECT_TRUE(CreateModule(host));
}

// A created module opens on a double click as an empty editor of the current project,
// and is written when the project is saved.
TEST_F(TreeCommandsTest, ACreatedModuleOpensEmptyAndIsWrittenAtSave)
{
    const int other = Project("Альфа");
    const int number = Project("Бета");
    ask.Input("lib\\new.pua");
    ASSERT_TRUE(CreateModule(host));
    TreeDoubleClick(host, P(number).ModulesNode->child(0));
    TForm2* editor = EditorOf("lib\\new.pua", number);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Lines().empty());
    EXPECT_EQ(reg.CurrentProject, number);
    EXPECT_EQ(P(other).ModulesNode->childCount(), 0);

    editor->SetLines({"-- new"});
    ask.ChooseSaveFile(Dir(number) + "/game.xml");
    ASSERT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(Dir(number) + "/lib/new.pua"), "-- new\r\n");
    EXPECT_FALSE(P(number).Modified);
}

// An added module's file in the folder is the project's own: saving an edit of it asks nothing.
TEST_F(TreeCommandsTest, AnAddedModuleIsSavedWithoutAQuestion)
{
    const int number = Project("Альфа");
    PutOld(tmp.path() + "/src/lib.pua", "-- lib\r\n");
    ask.ChooseOpenFile(tmp.path() + "/src/lib.pua");
    ASSERT_TRUE(AddModule(host));
    reg.Texts[size_t(reg.IndexOfText("lib.pua", number))].Lines = {"-- edited"};
    ask.ChooseSaveFile(Dir(number) + "/game.xml");
    ASSERT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(ask.Pending(), 0u);
    EXPECT_EQ(FileBytes(Dir(number) + "/lib.pua"), "-- edited\r\n");
}

// --- delete ---------------------------------------------------------------------------------

TEST_F(TreeCommandsTest, DeleteRemovesModulesAndContentOnly)
{
    const int other = Project("Альфа");
    const int number = Project("Бета");
    project& p = P(number);
    reg.AddNode(P(other).ModulesNode, "o.pua", imgFile);
    reg.AddText({"o"}, "o.pua", other);
    host.AddModule(number, "m.pua", {"m"});
    host.AddModule(number, "same.pua", {"s"});
    reg.AddNode(p.ContentNode, "same.pua", imgFile); // content named like a module
    reg.AddNode(p.ContentNode, "c.png", imgFile);

    // Nothing on the main file, the groups, the project nodes, another project's file,
    // another key, or no selection.
    for (QTreeWidgetItem* node : {p.MainNode->child(0), p.MainNode, p.ModulesNode, p.ContentNode, p.RootNode,
                                  P(other).RootNode, P(other).ModulesNode->child(0)})
        EXPECT_FALSE(Delete(node)) << NodeText(node);
    Select(p.ModulesNode->child(0));
    EXPECT_FALSE(DeleteSelectedFile(host, Qt::Key_Backspace));
    host.Tree->clearSelection();
    EXPECT_FALSE(DeleteSelectedFile(host, Qt::Key_Delete));
    EXPECT_FALSE(p.Modified);
    EXPECT_EQ(p.MainNode->childCount() + p.ModulesNode->childCount() + p.ContentNode->childCount(), 5);

    // A module: its node and text go, no question, its file stays; its open editor, with no
    // text behind it any more, closes.
    OpenText(host, "m.pua");
    PutFile(Dir(number) + "/m.pua", "m\r\n");
    EXPECT_TRUE(Delete(p.ModulesNode->child(0)));
    EXPECT_EQ(ChildTexts(p.ModulesNode), std::vector<std::string>{"same.pua"});
    EXPECT_EQ(reg.IndexOfText("m.pua", number), -1);
    EXPECT_TRUE(QFile::exists(Dir(number) + "/m.pua"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(EditorOf("m.pua", number), nullptr);
    EXPECT_TRUE(p.Modified);

    // A content file: the module of the same name keeps its text.
    EXPECT_TRUE(Delete(p.ContentNode->child(0)));
    EXPECT_EQ(ChildTexts(p.ContentNode), std::vector<std::string>{"c.png"});
    EXPECT_EQ(host.TextLines("same.pua", number), LineList{"s"});
    EXPECT_GE(reg.IndexOfText("o.pua", other), 0);
    EXPECT_TRUE(ask.Asked.empty());
}

// A module whose changes no save has written is asked about first: typed into its open
// editor, or taken into its text (Enter) since its file was written. No keeps it as it was;
// Yes deletes it and its editor. A module whose text is what its file holds, or an empty
// one never written, goes without a question.
TEST_F(TreeCommandsTest, DeletingAModuleWithUnsavedChangesAsksFirst)
{
    const QString question = QString::fromUtf8("Текст \"m.pua\" изменен и не сохранен. Удалить модуль из проекта?");
    struct Case {
        const char* name;
        const char* onDisk; // null: no file
        LineList text;
        const char* typed;  // typed into its open editor; null: no editor
        bool asked;
    };
    const Case cases[] = {
        {"typed into its editor", "m\r\n", {"m"}, "x", true},
        {"taken in, not saved", "m\r\n", {"m", "x"}, nullptr, true},
        {"never written", nullptr, {"x"}, nullptr, true},
        {"as on disk, line ends aside", "m\n", {"m"}, nullptr, false},
        {"as on disk, its editor unchanged", "m\r\n", {"m"}, "", false},
        {"created, empty", nullptr, {}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int number = Project(c.name);
        project& p = P(number);
        const QString file = Dir(number) + "/m.pua";
        if (c.onDisk)
            PutFile(file, c.onDisk);
        host.AddModule(number, "m.pua", c.text);
        QPointer<TForm2> editor;
        if (c.typed) {
            OpenText(host, "m.pua");
            editor = EditorOf("m.pua", number);
            ASSERT_TRUE(editor);
            QTest::keyClicks(editor->SynEdit1, c.typed);
        }
        if (c.asked) {
            ask.No(question);
            EXPECT_FALSE(Delete(p.ModulesNode->child(0)));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(ChildTexts(p.ModulesNode), std::vector<std::string>{"m.pua"});
            EXPECT_EQ(host.TextLines("m.pua", number), c.text);
            EXPECT_FALSE(p.Modified);
            if (c.typed) {
                ASSERT_TRUE(editor);
                EXPECT_TRUE(editor->Modified);
            }
            ask.Yes(question);
        }
        EXPECT_TRUE(Delete(p.ModulesNode->child(0)));
        EXPECT_EQ(ask.Pending(), 0u);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.ModulesNode->childCount(), 0);
        EXPECT_EQ(reg.IndexOfText("m.pua", number), -1);
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(QFile::exists(file), c.onDisk != nullptr);
    }
    EXPECT_EQ(ask.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), 6);
}

// --- copy keeping the date ----------------------------------------------------------------

TEST_F(TreeCommandsTest, CopyFileKeepDate)
{
    const QString source = tmp.path() + "/a.bin";
    PutOld(source, std::string("\0\r\n\xff", 4));
    const std::string s = ModelPath(source);

    CopyFileKeepDate(s, s); // one path: nothing happens
    EXPECT_EQ(Modified(source), Old);

    const QString target = tmp.path() + "/b.bin";
    PutFile(target, "longer old content");
    CopyFileKeepDate(s, ModelPath(target));
    EXPECT_EQ(FileBytes(target), std::string("\0\r\n\xff", 4));
    EXPECT_EQ(Modified(target), Old);

    // The same file under another spelling is read before it is replaced: it stays whole.
    CopyFileKeepDate(s, ModelPath(tmp.path() + "/./a.bin"));
    EXPECT_EQ(FileBytes(source), std::string("\0\r\n\xff", 4));

    EXPECT_TRUE(
        Contains(ErrorOf([&] { CopyFileKeepDate(ModelPath(tmp.path() + "/none"), ModelPath(target)); }), "none"));
    EXPECT_TRUE(Contains(ErrorOf([&] { CopyFileKeepDate(s, ModelPath(tmp.path() + "/no/dir/c.bin")); }), "c.bin"));
    EXPECT_EQ(FileBytes(target), std::string("\0\r\n\xff", 4));
}

// --- through the main window ----------------------------------------------------------------

class TreeFrameTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Create();
        form->PlaceAtDesignGeometry();
    }
    int NewProject(const QString& name)
    {
        const QString dir = folder.path() + "/" + name;
        QDir().mkpath(dir);
        ask.ChooseFolder(dir);
        form->N10Click();
        return form->Reg().CurrentProject;
    }
    project& P(int number) { return form->Reg().Projects.at(size_t(form->Reg().FindProject(number))); }
    QPoint Centre(QTreeWidgetItem* node)
    {
        form->RzTreeView1->expandAll();
        return form->RzTreeView1->visualItemRect(node).center();
    }
};

// The tree's events reach the commands: a click moves the current project, Delete released
// in the tree removes a module, the pop-up's items run their commands.
TEST_F(TreeFrameTest, TheTreeAndItsPopUpRunTheCommands)
{
    TForm1& f = *form;
    EXPECT_EQ(f.PopupMenu1->actions().size(), 7); // the five, then a line and "Предыдущие версии…"
    const int a = NewProject("a");
    const int b = NewProject("b");
    QWidget* viewport = f.RzTreeView1->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, Centre(P(a).MainNode));
    EXPECT_EQ(f.Reg().CurrentProject, b); // a group
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Centre(P(a).MainNode->child(0)));
    EXPECT_EQ(f.Reg().CurrentProject, a);

    // "Создать" from the pop-up of "Модули", then Delete released on the new module.
    f.RzTreeView1NodeContextMenu(Centre(P(a).ModulesNode));
    EXPECT_TRUE(f.PopupItems.N11->isVisible());
    f.PopupMenu1->hide();
    ask.Input("x.pua");
    f.PopupItems.N11->trigger();
    ASSERT_EQ(P(a).ModulesNode->childCount(), 1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Centre(P(a).ModulesNode->child(0)));
    f.RzTreeView1->setFocus();
    QTest::keyPress(f.RzTreeView1, Qt::Key_Delete);
    EXPECT_EQ(P(a).ModulesNode->childCount(), 1); // on release, not on press
    QTest::keyRelease(f.RzTreeView1, Qt::Key_Delete);
    EXPECT_EQ(P(a).ModulesNode->childCount(), 0);

    // A refused name comes back as a warning.
    ask.Input("../x.pua").ExpectWarning();
    f.PopupItems.N11->trigger();
    EXPECT_EQ(P(a).ModulesNode->childCount(), 0);

    // The node of a project that is not current offers only "Закрыть", which closes the
    // current project.
    f.RzTreeView1NodeContextMenu(Centre(P(b).RootNode));
    f.PopupMenu1->hide();
    for (QAction* item : f.PopupMenu1->actions())
        EXPECT_EQ(item->isVisible(), item == f.PopupItems.N15) << item->text().toStdString();
    P(a).Modified = false;
    ask.ExpectInformation(QString::fromUtf8("Проект \"%1\" был закрыт.").arg(Win1251ToQString(P(a).Title)));
    f.PopupItems.N15->trigger();
    EXPECT_EQ(f.Reg().FindProject(a), -1);
    EXPECT_EQ(f.Reg().CurrentProject, b);
}
