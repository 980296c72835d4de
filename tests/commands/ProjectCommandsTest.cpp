// The project commands: new, open, save, save as, close and the properties dialog,
// through a test host or the real main window, with scripted questions and temporary folders.
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "commands/ProjectCommands.h"
#include "project/ProjectFile.h"
#include "project/PropertiesDialog.h"
#include "project/Registry.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QRegularExpression>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

using Kind = ScriptedDialogs::Kind;

const QString Today = QStringLiteral("01.02.2010");
QString FixedDay() { return Today; }

// A project folder: project file "game.xml" titled as given, main file "main.pua", module "rooms.pua".
QString WriteProject(const QString& folder, const char* title)
{
    PutFile(folder + "/game.xml", W1251((std::string("<project title=\"") + title
                                     + "\" author=\"Автор\" created=\"01.02.2010\">\r\n"
                                       "<file flag=\"main\">main.pua</file>\r\n"
                                       "<file flag=\"module\">rooms.pua</file>\r\n</project>\r\n")
                                        .c_str()));
    PutFile(folder + "/main.pua", W1251(":начало\r\nprint(1)\r\n"));
    PutFile(folder + "/rooms.pua", W1251(":кухня\r\n"));
    return folder + "/game.xml";
}

// A file's modification time to the nanosecond, and setting it.
timespec TimeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mtim;
}
void SetTime(const QString& path, timespec time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// Another program writes the file: in place, or as a new file renamed over the old one
// (an atomic save); then its time is set to the old one plus laterNs.
void WriteElsewhere(const QString& path, const std::string& bytes, bool replace, long laterNs)
{
    timespec time = TimeOf(path);
    time.tv_sec += (time.tv_nsec + laterNs) / 1000000000;
    time.tv_nsec = (time.tv_nsec + laterNs) % 1000000000;
    const QString written = replace ? path + ".new" : path;
    PutFile(written, bytes);
    SetTime(written, time);
    if (replace) {
        ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
    }
}

QString ChangedQuestion(const QString& path)
{
    return QString::fromUtf8("Файл \"%1\" изменён другой программой. Записать поверх?").arg(path);
}

class ProjectCommandsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    TestHost host;
    Registry& reg = host.Reg();
    ScriptedDialogs& ask = host.Questions;

    QString Folder(const QString& name)
    {
        const QString path = tmp.path() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    int Open(const QString& path)
    {
        ask.ChooseOpenFile(path);
        EXPECT_TRUE(OpenProject(host));
        return reg.CurrentProject;
    }
    int New(const QString& folder)
    {
        ask.ChooseFolder(folder);
        EXPECT_TRUE(NewProject(host, FixedDay));
        return reg.CurrentProject;
    }
    project& P(int number) { return reg.Projects.at(size_t(reg.FindProject(number))); }
    TForm2* EditorOf(const char* name, int number)
    {
        for (TForm2* e : host.Editors())
            if (e->Caption() == W1251(name) && e->Tag == number)
                return e;
        return nullptr;
    }
    static bool Bold(const project& p) { return p.RootNode->font(0).bold(); }
};

} // namespace

// --- new --------------------------------------------------------------------------------

TEST_F(ProjectCommandsTest, NewProjectAsksForAFolderAndWritesNothing)
{
    const QString folder = Folder("neu");
    ask.ChooseFolder(QString()); // cancelled: nothing at all
    EXPECT_FALSE(NewProject(host, FixedDay));
    EXPECT_TRUE(reg.Projects.empty());
    EXPECT_TRUE(host.Statuses.isEmpty());
    EXPECT_EQ(host.UpdateCommandsCalls, 0);

    const int number = New(folder);
    ASSERT_EQ(ask.Asked.size(), 2u);
    EXPECT_EQ(ask.Asked[1].text, QString::fromUtf8("Выберите папку проекта (в нее копируется весь контент)"));
    EXPECT_EQ(ask.Asked[1].folder, QDir::rootPath());

    ASSERT_EQ(reg.Projects.size(), 1u);
    const project& p = reg.Projects[0];
    EXPECT_EQ(number, 1);
    EXPECT_EQ(p.Title, W1251("Проект от 01.02.2010"));
    EXPECT_EQ(p.Created, "01.02.2010");
    EXPECT_EQ(p.Author, "-");
    EXPECT_EQ(p.FileName, "");
    EXPECT_EQ(p.Dir, ModelPath(folder) + "/");
    EXPECT_FALSE(p.Modified);
    EXPECT_EQ(NodeText(p.RootNode), p.Title);
    EXPECT_EQ(NodeImage(p.RootNode), int(imgProject));
    EXPECT_TRUE(Bold(p));
    EXPECT_EQ(ChildTexts(p.RootNode), W1251Lines({"Главный", "Модули", "Контент"}));
    EXPECT_EQ(ChildTexts(p.MainNode), W1251Lines({"новый.pua"}));
    EXPECT_EQ(NodeImage(p.MainNode->child(0)), int(imgFile));
    EXPECT_TRUE(ChildTexts(p.ModulesNode).empty());
    EXPECT_TRUE(host.TextLines(W1251("новый.pua"), number).empty());

    TForm2* editor = EditorOf("новый.pua", number);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isMaximized());
    EXPECT_TRUE(editor->Lines().empty());
    EXPECT_EQ(host.Statuses, QStringList{QString::fromUtf8("Новый проект успешно создан")});
    EXPECT_GT(host.UpdateCommandsCalls, 0);
    EXPECT_TRUE(QDir(folder).isEmpty()); // the folder receives the project at its first save
}

// Two projects of one day share their title. Each is still its own project: its own
// number, node, main file and editor.
TEST_F(ProjectCommandsTest, TwoProjectsOfOneDayShareTheirTitle)
{
    const int first = New(Folder("a"));
    const int second = New(Folder("b"));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(TopTexts(host.Tree), std::vector<std::string>(2, W1251("Проект от 01.02.2010")));
    EXPECT_EQ(reg.FindProjectByTitle(W1251("Проект от 01.02.2010")), 0);
    EXPECT_EQ(reg.CurrentProject, second);
    EXPECT_FALSE(Bold(P(first)));
    EXPECT_TRUE(Bold(P(second)));
    EXPECT_NE(EditorOf("новый.pua", first), nullptr);
    EXPECT_NE(EditorOf("новый.pua", second), nullptr);
}

TEST_F(ProjectCommandsTest, NewProjectDatesAndFolders)
{
    // A folder path that already ends with a delimiter gets no second one.
    const QString folder = Folder("slash") + "/";
    ask.ChooseFolder(folder);
    ASSERT_TRUE(NewProject(host, FixedDay));
    EXPECT_EQ(reg.Current()->Dir, ModelPath(folder));

    // A date the code page cannot hold: the ISO date instead.
    ask.ChooseFolder(Folder("cjk"));
    ASSERT_TRUE(NewProject(host, [] { return QString::fromUtf8("2010年2月1日"); }));
    EXPECT_EQ(reg.Current()->Created, QDate::currentDate().toString(Qt::ISODate).toStdString());

    // The program's own date: the Russian short format whatever the process locale (the
    // tests run under C.UTF-8, whose short format is "25 Dec 2026").
    const QString today = TodayShortDate();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(today).hasMatch()) << today.toStdString();
    EXPECT_EQ(QDate::fromString(today, QStringLiteral("dd.MM.yyyy")), QDate::currentDate());

    // A folder the code page cannot hold is refused, and nothing is added.
    ask.ChooseFolder(tmp.path() + QString::fromUtf8("/игра😀"));
    const size_t before = reg.Projects.size();
    EXPECT_TRUE(Contains(ErrorOf([&] { NewProject(host, FixedDay); }), "Windows-1251"));
    EXPECT_EQ(reg.Projects.size(), before);
}

// --- open -------------------------------------------------------------------------------

TEST_F(ProjectCommandsTest, OpenShowsTheProjectWithItsMainFileAndSaysSo)
{
    const QString path = WriteProject(Folder("p"), "Клад");
    ask.ChooseOpenFile(QString()); // cancelled
    EXPECT_FALSE(OpenProject(host));
    EXPECT_TRUE(reg.Projects.empty());
    EXPECT_TRUE(host.Statuses.isEmpty());

    const int number = Open(path);
    EXPECT_EQ(ask.Asked[1].prompt, QString::fromUtf8("VERIVAV Проект|*.xml|Модуль|*.pua|Другие|*.*"));
    EXPECT_EQ(ask.Asked[1].folder, QString()); // the dialog keeps its own last folder
    EXPECT_EQ(NodeText(P(number).RootNode), W1251("Клад"));
    EXPECT_EQ(host.Statuses, QStringList{QString::fromUtf8("Проект [game.xml] открыт")});
    EXPECT_GT(host.UpdateCommandsCalls, 0);
    TForm2* editor = EditorOf("main.pua", number);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isMaximized());

    // The same file again: a second project.
    const int again = Open(path);
    EXPECT_NE(again, number);
    EXPECT_EQ(reg.Projects.size(), 2u);
}

TEST_F(ProjectCommandsTest, AFileThatIsNoProjectAddsNothingAndShowsNoStatus)
{
    const QString folder = Folder("bad");
    for (const char* bytes : {"<project title=\"x\"><file flag=\"main\">a</project>", "just text", ""}) {
        PutFile(folder + "/bad.xml", bytes);
        ask.ChooseOpenFile(folder + "/bad.xml");
        EXPECT_TRUE(Contains(ErrorOf([&] { OpenProject(host); }), "bad.xml")) << bytes;
    }
    ask.ChooseOpenFile(folder + "/missing.xml");
    EXPECT_TRUE(Contains(ErrorOf([&] { OpenProject(host); }), "missing.xml"));
    EXPECT_TRUE(reg.Projects.empty());
    EXPECT_TRUE(reg.Texts.empty());
    EXPECT_EQ(host.Tree->topLevelItemCount(), 0);
    EXPECT_TRUE(host.Statuses.isEmpty());
    EXPECT_TRUE(host.Editors().empty());
}

// A script that cannot be read and entries outside the folder are reported before the
// status; the project opens with every other file, and the commands follow the tree.
TEST_F(ProjectCommandsTest, OpenReportsWhatItCouldNotRead)
{
    const QString folder = Folder("half");
    const QString path = WriteProject(folder, "Полпроекта");
    QFile::remove(folder + "/rooms.pua");
    ask.ChooseOpenFile(path).ExpectWarning();
    EXPECT_TRUE(OpenProject(host));
    EXPECT_TRUE(ask.Texts(Kind::Warning).value(0).contains("rooms.pua"));
    ASSERT_EQ(reg.Projects.size(), 1u);
    EXPECT_EQ(ChildTexts(reg.Projects[0].MainNode), std::vector<std::string>{"main.pua"});
    EXPECT_EQ(ChildTexts(reg.Projects[0].ModulesNode), std::vector<std::string>{"rooms.pua"});
    EXPECT_EQ(host.Statuses.value(0), QString::fromUtf8("Проект [") + QFileInfo(path).fileName()
                                          + QString::fromUtf8("] открыт"));
    EXPECT_GT(host.UpdateCommandsCalls, 0);
    host.Statuses.clear();
    ask.Asked.clear();

    const QString outside = Folder("outside");
    PutFile(outside + "/o.xml", "<project title=\"o\"><file flag=\"module\">..\\evil.pua</file></project>");
    ask.ChooseOpenFile(outside + "/o.xml").ExpectWarning();
    EXPECT_TRUE(OpenProject(host));
    EXPECT_TRUE(Contains(ask.Texts(Kind::Warning).value(0).toStdString(), "..\\evil.pua"));
    EXPECT_EQ(host.Statuses.value(0), QString::fromUtf8("Проект [o.xml] открыт"));
}

// --- save -------------------------------------------------------------------------------

// A new project's first save asks for the file, starting in its folder; then save writes
// without asking. Save as always asks.
TEST_F(ProjectCommandsTest, FirstSaveAsksForTheFileThenSaveDoesNot)
{
    const QString folder = Folder("first");
    const int number = New(folder);
    host.Statuses.clear();
    ask.ChooseSaveFile(QString()); // cancelled: nothing written, no status
    EXPECT_FALSE(SaveCurrentProject(host));
    EXPECT_EQ(QDir(ask.Asked.back().folder).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(host.Statuses.isEmpty());
    EXPECT_TRUE(QDir(folder).isEmpty());

    ask.ChooseSaveFile(folder + "/quest"); // no extension: ".xml" is added
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(P(number).FileName, ModelPath(folder) + "/quest.xml");
    EXPECT_TRUE(QFile::exists(folder + QString::fromUtf8("/новый.pua")));
    EXPECT_EQ(host.Statuses, QStringList{QString::fromUtf8("Сохранено")});

    QFile::remove(folder + "/quest.xml");
    EXPECT_TRUE(SaveCurrentProject(host)); // no question this time
    EXPECT_TRUE(QFile::exists(folder + "/quest.xml"));

    const QString other = Folder("other");
    ask.ChooseSaveFile(other + "/copy.xml");
    EXPECT_TRUE(SaveCurrentProjectAs(host));
    EXPECT_EQ(P(number).FileName, ModelPath(other) + "/copy.xml");
    EXPECT_EQ(P(number).Dir, ModelPath(folder) + "/"); // the folder of the project stays
    ask.ChooseSaveFile(QString());
    EXPECT_FALSE(SaveCurrentProjectAs(host));
    EXPECT_EQ(host.Statuses.size(), 3);
}

TEST_F(ProjectCommandsTest, AFailedSaveRaisesAndShowsNoStatus)
{
    const int number = Open(WriteProject(Folder("ro"), "RO"));
    host.Statuses.clear();
    PutFile(tmp.path() + "/blocker", "a file where a folder should be");
    P(number).FileName = ModelPath(tmp.path()) + "/blocker/game.xml";
    EXPECT_FALSE(ErrorOf([&] { SaveCurrentProject(host); }).empty());
    EXPECT_TRUE(host.Statuses.isEmpty());
    EXPECT_TRUE(P(number).Modified); // still to be saved
}

// --- saving over what is on disk -------------------------------------------------------

// Another program changed a file since the project read it: the save asks before it
// writes over it, also when only the time (to the nanosecond) or only the file itself
// (an atomic save keeping size and time) tells; Yes writes the project's text.
TEST_F(ProjectCommandsTest, ASaveAsksBeforeWritingOverAFileChangedOnDisk)
{
    struct Case {
        const char* file;
        const char* bytes;
        bool replace;
        long laterNs;
    } cases[] = {
        {"rooms.pua", ":кухня\r\n:сад\r\n", false, 1000000000},
        {"rooms.pua", ":кухни\r\n", false, 1},               // same size, a nanosecond later
        {"main.pua", ":начало\r\nprint(2)\r\n", true, 0},   // a new file of the old size and time
        {"game.xml", "<project title=\"Чужой\"/>\r\n", false, 1000000000},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = Folder(QString::number(++n));
        Open(WriteProject(folder, "Клад"));
        const auto before = FileSnapshot(folder);
        const QString changed = folder + "/" + c.file;
        WriteElsewhere(changed, W1251(c.bytes), c.replace, c.laterNs);

        ask.Yes(ChangedQuestion(changed));
        EXPECT_TRUE(SaveCurrentProject(host)) << c.file;
        EXPECT_EQ(ask.Pending(), 0u) << c.file;
        EXPECT_EQ(FileSnapshot(folder), before) << c.file;
        EXPECT_TRUE(SaveCurrentProject(host)) << "written by the project now: " << c.file;
    }
}

// No leaves that file as the other program wrote it, writes the rest and does not say
// "Сохранено"; the edit stays unsaved and the next save asks again. Cancel writes nothing.
TEST_F(ProjectCommandsTest, NoKeepsTheOtherProgramsFileAndCancelStopsTheSave)
{
    const QString folder = Folder("q");
    const int number = Open(WriteProject(folder, "Клад"));
    OpenText(host, "rooms.pua");
    TForm2* rooms = EditorOf("rooms.pua", number);
    TForm2* main = EditorOf("main.pua", number);
    ASSERT_TRUE(rooms && main);
    rooms->SetLines(W1251Lines({":кухня", ":погреб"}));
    rooms->Modified = true;
    main->SetLines(W1251Lines({":начало", "print(3)"}));
    main->Modified = true;
    WriteElsewhere(folder + "/rooms.pua", W1251(":чердак\r\n"), false, 1000000000);
    const auto before = FileSnapshot(folder);
    host.Statuses.clear();

    ask.Cancel(ChangedQuestion(folder + "/rooms.pua"));
    EXPECT_FALSE(SaveCurrentProject(host));
    EXPECT_EQ(FileSnapshot(folder), before);
    EXPECT_TRUE(rooms->Modified);
    EXPECT_TRUE(main->Modified);
    EXPECT_TRUE(host.Statuses.isEmpty());

    ask.No(ChangedQuestion(folder + "/rooms.pua"));
    EXPECT_FALSE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(folder + "/rooms.pua"), W1251(":чердак\r\n"));
    EXPECT_EQ(FileBytes(folder + "/main.pua"), W1251(":начало\r\nprint(3)\r\n"));
    EXPECT_EQ(FileBytes(folder + "/game.xml"), before.at(folder + "/game.xml"));
    EXPECT_TRUE(rooms->Modified);
    EXPECT_FALSE(main->Modified);
    EXPECT_TRUE(P(number).Modified);
    ASSERT_EQ(host.Statuses.size(), 1);
    EXPECT_TRUE(host.Statuses[0].startsWith(QString::fromUtf8("Сохранено не полностью"))) << host.Statuses[0].toStdString();
    EXPECT_TRUE(host.Statuses[0].contains(folder + "/rooms.pua"));

    ask.Yes(ChangedQuestion(folder + "/rooms.pua"));
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(folder + "/rooms.pua"), W1251(":кухня\r\n:погреб\r\n"));
    EXPECT_FALSE(rooms->Modified);
    EXPECT_FALSE(P(number).Modified);
    EXPECT_EQ(host.Statuses.back(), QString::fromUtf8("Сохранено"));
}

// A file the save would write unchanged, or one that is gone, is no reason to ask.
TEST_F(ProjectCommandsTest, NothingIsAskedWhenNoOtherTextIsOnDisk)
{
    const QString folder = Folder("same");
    Open(WriteProject(folder, "Клад"));
    const auto before = FileSnapshot(folder);
    WriteElsewhere(folder + "/rooms.pua", before.at(folder + "/rooms.pua"), true, 1000000000);
    ASSERT_TRUE(QFile::remove(folder + "/main.pua"));
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileSnapshot(folder), before);
}

// A new project in a folder that holds another one: its empty main file does not replace
// the other's main file of the same name without a question, whether the other project is
// open or not. The project file chosen in the save dialog is not asked about again.
TEST_F(ProjectCommandsTest, ANewProjectAsksBeforeReplacingFilesItDidNotWrite)
{
    const char* theirs = ":их начало\r\nprint(1)\r\n";
    for (bool otherOpen : {false, true}) {
        const QString folder = Folder(otherOpen ? "open" : "closed");
        PutFile(folder + "/game.xml", W1251("<project title=\"Их\">\r\n<file flag=\"main\">новый.pua</file>\r\n</project>\r\n"));
        PutFile(folder + QString::fromUtf8("/новый.pua"), W1251(theirs));
        if (otherOpen)
            Open(folder + "/game.xml");
        const int number = New(folder);
        const QString mainFile = folder + QString::fromUtf8("/новый.pua");
        const QString question =
            otherOpen ? QString::fromUtf8("Файл \"%1\" уже существует: это файл проекта \"Их\". Записать поверх?").arg(mainFile)
                      : QString::fromUtf8("Файл \"%1\" уже существует, и этот проект его не записывал. Записать поверх?")
                            .arg(mainFile);

        ask.ChooseSaveFile(folder + "/mine.xml").No(question);
        EXPECT_FALSE(SaveCurrentProject(host));
        EXPECT_EQ(FileBytes(mainFile), W1251(theirs));
        EXPECT_TRUE(QFile::exists(folder + "/mine.xml"));
        EXPECT_TRUE(P(number).Modified);
        EXPECT_TRUE(EditorOf("новый.pua", number)->Lines().empty());

        ask.Yes(question);
        EXPECT_TRUE(SaveCurrentProject(host));
        EXPECT_EQ(FileBytes(mainFile), "");
        EXPECT_EQ(ask.Pending(), 0u);
    }
}

// Save as into a folder with files of those names: each is asked about; what was written
// there is the project's own from then on.
TEST_F(ProjectCommandsTest, SaveAsAsksAboutEveryFileOfThatNameInTheOtherFolder)
{
    const QString other = Folder("other");
    PutFile(other + "/main.pua", "their main\r\n");
    PutFile(other + "/rooms.pua", "their rooms\r\n");
    PutFile(other + "/copy.xml", "their project\r\n");
    const QString folder = Folder("mine");
    Open(WriteProject(folder, "Клад"));
    const auto mine = FileSnapshot(folder);

    ask.ChooseSaveFile(other + "/copy.xml")
        .Yes(QString::fromUtf8("Файл \"%1\" уже существует, и этот проект его не записывал. Записать поверх?")
                 .arg(other + "/main.pua"))
        .No(QString::fromUtf8("Файл \"%1\" уже существует, и этот проект его не записывал. Записать поверх?")
                .arg(other + "/rooms.pua"));
    EXPECT_FALSE(SaveCurrentProjectAs(host));
    EXPECT_EQ(FileBytes(other + "/main.pua"), mine.at(folder + "/main.pua"));
    EXPECT_EQ(FileBytes(other + "/rooms.pua"), "their rooms\r\n");
    EXPECT_EQ(FileBytes(other + "/copy.xml"), mine.at(folder + "/game.xml"));
    EXPECT_EQ(FileSnapshot(folder), mine);

    // Saved again there: only the file it left is asked about.
    ask.Yes(QString::fromUtf8("Файл \"%1\" уже существует, и этот проект его не записывал. Записать поверх?")
                .arg(other + "/rooms.pua"));
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(other + "/rooms.pua"), mine.at(folder + "/rooms.pua"));
    EXPECT_TRUE(SaveCurrentProject(host));
}

// Two open projects listing one file: the one saved second does not write its stale text
// over the other's saved edit without a question. Yes writes it, and the first project,
// whose text is no longer on disk, is to be saved again; a text that is what was written
// stays as it is.
TEST_F(ProjectCommandsTest, TwoProjectsOfOneFolderDoNotWriteOverEachOthersEdits)
{
    const QString folder = Folder("shared");
    const int a = Open(WriteProject(folder, "Первый"));
    PutFile(folder + "/b.xml", W1251("<project title=\"Второй\">\r\n<file flag=\"main\">b.pua</file>\r\n"
                                     "<file flag=\"module\">rooms.pua</file>\r\n</project>\r\n"));
    PutFile(folder + "/b.pua", ":б\r\n");
    const int b = Open(folder + "/b.xml");
    const QString shared = folder + "/rooms.pua";
    const QString question = QString::fromUtf8("Файл \"%1\" изменён в проекте \"Первый\". Записать поверх?").arg(shared);

    reg.SelectProject(a);
    OpenText(host, "rooms.pua");
    TForm2* edited = EditorOf("rooms.pua", a);
    ASSERT_TRUE(edited);
    edited->SetLines(W1251Lines({":кухня", ":сад"}));
    edited->Modified = true;
    EXPECT_TRUE(SaveCurrentProject(host));
    const std::string edit = W1251(":кухня\r\n:сад\r\n");
    EXPECT_EQ(FileBytes(shared), edit);

    reg.SelectProject(b);
    ask.No(question);
    EXPECT_FALSE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(shared), edit);
    ask.Cancel(question);
    EXPECT_FALSE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(shared), edit);
    EXPECT_FALSE(P(a).Modified);

    ask.Yes(question);
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(shared), W1251(":кухня\r\n"));
    EXPECT_TRUE(P(a).Modified) << "the first project's edit is no longer on disk";
    reg.SelectProject(a);
    ask.Yes(QString::fromUtf8("Файл \"%1\" изменён в проекте \"Второй\". Записать поверх?").arg(shared));
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(shared), edit);

    // The second project takes the same text: one text again, saved by either without a question.
    reg.SelectProject(b);
    OpenText(host, "rooms.pua");
    EditorOf("rooms.pua", b)->SetLines(W1251Lines({":кухня", ":сад"}));
    EXPECT_TRUE(SaveCurrentProject(host));
    reg.SelectProject(a);
    EXPECT_TRUE(SaveCurrentProject(host));
    EXPECT_EQ(FileBytes(shared), edit);
}

// --- close ------------------------------------------------------------------------------

TEST_F(ProjectCommandsTest, ClosingTheCurrentProjectMakesTheFirstCurrent)
{
    const int a = Open(WriteProject(Folder("a"), "Альфа"));
    const int b = Open(WriteProject(Folder("b"), "Бета"));
    const int c = Open(WriteProject(Folder("c"), "Гамма"));
    reg.SelectProject(b);
    ask.ExpectInformation(QString::fromUtf8("Проект \"Бета\" был закрыт."));
    EXPECT_TRUE(CloseCurrentProject(host));

    EXPECT_EQ(reg.CurrentProject, a);
    EXPECT_TRUE(Bold(P(a)));
    EXPECT_FALSE(Bold(P(c)));
    EXPECT_EQ(reg.FindProject(b), -1);
    EXPECT_EQ(TopTexts(host.Tree), W1251Lines({"Альфа", "Гамма"}));
    for (const memtext& t : reg.Texts)
        EXPECT_NE(t.ProjectNumber == b, t.Name != RetiredName) << t.Name;
    EXPECT_EQ(EditorOf("main.pua", b), nullptr);
    EXPECT_NE(EditorOf("main.pua", a), nullptr);
    EXPECT_NE(EditorOf("main.pua", c), nullptr);
    EXPECT_TRUE(QFile::exists(tmp.path() + "/b/game.xml")); // nothing is written or removed
}

// Cancel at an editor's question, or at the project's question after an editor's Yes,
// stops the close: the project, its window and the window's change stay as they were.
TEST_F(ProjectCommandsTest, CancelAtAnyQuestionKeepsTheProjectAndItsEditorAsTheyWere)
{
    const QString editorQuestion = QString::fromUtf8("Текст \"main.pua\" изменен. Сохранить?");
    const QString projectQuestion = QString::fromUtf8("Сохранить проект \"Клад\"?");
    const std::function<void()> scripts[] = {
        [&] { ask.Cancel(editorQuestion); },
        [&] { ask.Yes(editorQuestion).Cancel(projectQuestion); },
    };
    for (const auto& script : scripts) {
        const QString folder = Folder(QString::number(reg.Projects.size()) + "keep");
        const int number = Open(WriteProject(folder, "Клад"));
        TForm2* editor = EditorOf("main.pua", number);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor->SynEdit1, "-- edit ");
        const TextLines typed = editor->Lines();
        const std::string before = FileBytes(folder + "/main.pua");

        script();
        EXPECT_FALSE(CloseCurrentProject(host));
        QApplication::processEvents();
        EXPECT_EQ(ask.Pending(), 0u);
        ASSERT_GE(reg.FindProject(number), 0);
        EXPECT_EQ(reg.CurrentProject, number);
        EXPECT_FALSE(P(number).Modified);
        EXPECT_EQ(host.TextLines("main.pua", number), W1251Lines({":начало", "print(1)"}));
        ASSERT_EQ(EditorOf("main.pua", number), editor);
        EXPECT_TRUE(editor->Modified);
        EXPECT_EQ(editor->Lines(), typed);
        EXPECT_EQ(FileBytes(folder + "/main.pua"), before);

        // Asked again, the change can still be kept.
        ask.Yes(editorQuestion).Yes(projectQuestion).ExpectInformation(QString::fromUtf8("Проект \"Клад\" был закрыт."));
        EXPECT_TRUE(CloseCurrentProject(host));
        EXPECT_EQ(FileBytes(folder + "/main.pua"), W1251("-- edit :начало\r\nprint(1)\r\n"));
    }
}

// Closing a modified project asks first. Yes saves (a cancelled or failed save keeps it
// open), No drops the changes, Cancel closes nothing.
TEST_F(ProjectCommandsTest, ClosingAModifiedProjectAsksWhetherToSaveIt)
{
    const QString question = QString::fromUtf8("Сохранить проект \"Клад\"?");
    const QString closed = QString::fromUtf8("Проект \"Клад\" был закрыт.");
    struct Case {
        const char* name;
        std::function<void(ScriptedDialogs&, const QString& folder)> script;
        bool closes;
        bool written;
    };
    const Case cases[] = {
        {"yes", [&](ScriptedDialogs& a, const QString&) { a.Yes(question).ExpectInformation(closed); }, true, true},
        {"no", [&](ScriptedDialogs& a, const QString&) { a.No(question).ExpectInformation(closed); }, true, false},
        {"cancel", [&](ScriptedDialogs& a, const QString&) { a.Cancel(question); }, false, false},
    };
    for (const Case& c : cases) {
        const QString folder = Folder(c.name);
        const int number = Open(WriteProject(folder, "Клад"));
        P(number).Modified = true;
        TForm2* editor = EditorOf("main.pua", number);
        ASSERT_NE(editor, nullptr);
        editor->SetLines(W1251Lines({"-- правка"}));
        QFile::remove(folder + "/game.xml");
        c.script(ask, folder);
        EXPECT_EQ(CloseCurrentProject(host), c.closes) << c.name;
        QApplication::processEvents();
        EXPECT_EQ(reg.FindProject(number) < 0, c.closes) << c.name;
        EXPECT_EQ(QFile::exists(folder + "/game.xml"), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(FileBytes(folder + "/main.pua"), W1251("-- правка\r\n")) << c.name;
        }
        EXPECT_EQ(EditorOf("main.pua", number) != nullptr, !c.closes) << c.name; // Cancel: the window stays too
        EXPECT_EQ(ask.Pending(), 0u) << c.name;
        if (!c.closes) {
            ask.No().ExpectInformation(closed); // clear up for the next case
            CloseCurrentProject(host);
            QApplication::processEvents();
        }
    }

    // A project never saved: Yes asks for its file; cancelling that choice keeps it open.
    const int fresh = New(Folder("fresh"));
    P(fresh).Modified = true;
    ask.Yes(QString::fromUtf8("Сохранить проект \"Проект от 01.02.2010\"?")).ChooseSaveFile(QString());
    EXPECT_FALSE(CloseCurrentProject(host));
    EXPECT_GE(reg.FindProject(fresh), 0);

    // A save that fails: the error ends the close, the project stays open and modified.
    PutFile(tmp.path() + "/blocker", "a file where a folder should be");
    P(fresh).FileName = ModelPath(tmp.path()) + "/blocker/x.xml";
    ask.Yes();
    EXPECT_FALSE(ErrorOf([&] { CloseCurrentProject(host); }).empty());
    EXPECT_GE(reg.FindProject(fresh), 0);
    EXPECT_TRUE(P(fresh).Modified);
}

// An editor's Yes at the close takes its text into the project, which is then a
// modified project: it is asked about before its changes could go.
TEST_F(ProjectCommandsTest, AnEditorsYesAtTheCloseMakesTheProjectAskedAbout)
{
    const QString folder = Folder("late");
    const int number = Open(WriteProject(folder, "Клад"));
    TForm2* editor = EditorOf("main.pua", number);
    ASSERT_NE(editor, nullptr);
    editor->SetLines(W1251Lines({"-- правка"}));
    editor->Modified = true;
    ask.Yes(QString::fromUtf8("Текст \"main.pua\" изменен. Сохранить?"))
        .Yes(QString::fromUtf8("Сохранить проект \"Клад\"?"))
        .ExpectInformation(QString::fromUtf8("Проект \"Клад\" был закрыт."));
    EXPECT_TRUE(CloseCurrentProject(host));
    EXPECT_EQ(FileBytes(folder + "/main.pua"), W1251("-- правка\r\n"));
    EXPECT_TRUE(reg.Projects.empty());
}

// --- properties ---------------------------------------------------------------------------

TEST_F(ProjectCommandsTest, PropertiesDialogLooksAsDesigned)
{
    TForm3 dialog(host, &host.Main);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Свойства проекта"));
    EXPECT_EQ(dialog.size(), QSize(311, 155));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()); // fixed border
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.Label1->text(), QString::fromUtf8("Название"));
    EXPECT_EQ(dialog.Label2->text(), QString::fromUtf8("Автор"));
    EXPECT_EQ(dialog.Label3->text(), QString::fromUtf8("Дата создания"));
    EXPECT_EQ(dialog.Button1->text(), QString::fromUtf8("Ок"));
    EXPECT_EQ(dialog.Button2->text(), QString::fromUtf8("Отмена"));
    EXPECT_TRUE(dialog.Edit1->isEnabled());
    EXPECT_TRUE(dialog.Edit2->isEnabled());
    EXPECT_FALSE(dialog.Edit3->isEnabled());
    // Top to bottom, the buttons side by side under the edit boxes, all inside the client.
    const QWidget* order[] = {dialog.Label1, dialog.Edit1, dialog.Label2, dialog.Edit2, dialog.Label3, dialog.Edit3};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_GE(order[i]->geometry().top(), order[i - 1]->geometry().bottom()) << i;
    EXPECT_EQ(dialog.Button1->geometry().top(), dialog.Button2->geometry().top());
    EXPECT_LT(dialog.Button1->geometry().right(), dialog.Button2->geometry().left());
    EXPECT_GT(dialog.Button1->geometry().top(), dialog.Edit3->geometry().bottom());
    for (QWidget* w : dialog.findChildren<QWidget*>())
        EXPECT_TRUE(QRect(0, 0, 311, 155).contains(w->geometry())) << w->objectName().toStdString();
    for (QPushButton* b : {dialog.Button1, dialog.Button2}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    EXPECT_TRUE(reg.Projects.empty());
    ShowProperties(dialog); // with no project: nothing
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ProjectCommandsTest, PropertiesChangeTitleAndAuthorOfTheProjectCurrentAtOk)
{
    const int a = Open(WriteProject(Folder("a"), "Альфа"));
    const int b = Open(WriteProject(Folder("b"), "Бета"));
    reg.SelectProject(b);
    TForm3 dialog(host, &host.Main);
    ShowProperties(dialog);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit1->text(), QString::fromUtf8("Бета"));
    EXPECT_EQ(dialog.Edit2->text(), QString::fromUtf8("Автор"));
    EXPECT_EQ(dialog.Edit3->text(), QString::fromUtf8("01.02.2010"));
    EXPECT_LE((dialog.frameGeometry().center() - host.Main.frameGeometry().center()).manhattanLength(), 8)
        << "centred on the main window";
    EXPECT_TRUE(host.Main.isEnabled()); // not modal

    // Enter and Escape press neither button and keep the dialog open.
    dialog.Edit1->setFocus();
    QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(P(b).Modified);

    // "Отмена" changes nothing.
    dialog.Edit1->setText("x");
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(P(b).Title, W1251("Бета"));
    EXPECT_FALSE(P(b).Modified);

    // "Ок" acts on the project current at that moment; the new title re-sorts the nodes.
    ShowProperties(dialog);
    dialog.Edit1->setText(QString::fromUtf8("Аааа"));
    dialog.Edit2->setText(QString::fromUtf8("Кто-то"));
    reg.SelectProject(a);
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(P(a).Title, W1251("Аааа"));
    EXPECT_EQ(P(a).Author, W1251("Кто-то"));
    EXPECT_EQ(P(a).Created, "01.02.2010");
    EXPECT_TRUE(P(a).Modified);
    EXPECT_FALSE(P(b).Modified);
    EXPECT_EQ(NodeText(P(a).RootNode), W1251("Аааа"));
    EXPECT_EQ(TopTexts(host.Tree), W1251Lines({"Аааа", "Бета"}));

    // Any text, also an empty title; a character the code page cannot hold changes nothing.
    ShowProperties(dialog);
    dialog.Edit1->setText("");
    dialog.Button1Click();
    EXPECT_EQ(P(a).Title, "");
    ShowProperties(dialog);
    dialog.Edit1->setText("ok");
    dialog.Edit2->setText(QString::fromUtf8("😀"));
    EXPECT_TRUE(Contains(ErrorOf([&] { dialog.Button1Click(); }), "Windows-1251"));
    EXPECT_EQ(P(a).Title, "");
    EXPECT_TRUE(dialog.isVisible());
}

// --- through the main window ----------------------------------------------------------------

class ProjectCommandsFrameTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Create();
        form->Form3 = new TForm3(*form, form.get());
    }
    bool ProjectCommandsUsable()
    {
        TForm1& f = *form;
        return f.CommandUsable(f.N3) && f.CommandUsable(f.N13) && f.CommandUsable(f.N14)
            && f.RzToolButton3->isEnabled() && f.RzToolButton4->isEnabled() && f.RzToolButton7->isEnabled();
    }
};

// Open and new enable the project commands; closing the last project disables them again.
// A failed open shows its message.
TEST_F(ProjectCommandsFrameTest, TheCommandsFollowTheOpenProjects)
{
    const QString dir = folder.path() + "/p";
    const QString path = WriteProject(dir, "Клад");
    form->UpdateCommands();
    EXPECT_FALSE(ProjectCommandsUsable());
    ask.ChooseOpenFile(path);
    form->N2->trigger();
    EXPECT_TRUE(ProjectCommandsUsable());
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Проект [game.xml] открыт"));

    ask.ChooseFolder(folder.path());
    form->RzToolButton1->click();
    EXPECT_EQ(form->Reg().Projects.size(), 2u);
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Новый проект успешно создан"));

    ask.ExpectInformation().ExpectInformation();
    form->N15Click();
    EXPECT_TRUE(ProjectCommandsUsable());
    form->N15Click();
    EXPECT_EQ(form->RzTreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(form->Reg().CurrentProject, 0);
    EXPECT_FALSE(ProjectCommandsUsable());

    PutFile(dir + "/broken.xml", "<project");
    ask.ChooseOpenFile(dir + "/broken.xml").ExpectWarning();
    form->N2->trigger();
    EXPECT_TRUE(Contains(ask.Texts(Kind::Warning).value(0).toStdString(), "broken.xml"));
    EXPECT_EQ(form->RzTreeView1->topLevelItemCount(), 0);
}

// A title changed in the properties dialog is a change the exit sequence asks about.
TEST_F(ProjectCommandsFrameTest, ATitleChangeIsAskedAboutAtExit)
{
    ask.ChooseOpenFile(WriteProject(folder.path() + "/p", "Клад"));
    form->N2->trigger();
    form->N14->trigger();
    ASSERT_TRUE(form->Form3->isVisible());
    form->Form3->Edit1->setText(QString::fromUtf8("Новый клад"));
    form->Form3->Button1->click();
    EXPECT_EQ(NodeText(form->RzTreeView1->topLevelItem(0)), W1251("Новый клад"));
    ask.No(QString::fromUtf8("Сохранить проект \"Новый клад\"?"));
    EXPECT_TRUE(form->FormClose());
}

// A project file named on the command line opens once the state is restored.
TEST_F(ProjectCommandsFrameTest, TheProjectNamedAtStartOpensAtTheFirstActivation)
{
    form->StartProject = WriteProject(folder.path() + "/start", "Старт");
    form->FormActivate();
    ASSERT_EQ(form->Reg().Projects.size(), 1u);
    EXPECT_EQ(form->Reg().Projects[0].Title, W1251("Старт"));
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Проект [game.xml] открыт"));
    EXPECT_TRUE(ProjectCommandsUsable());
    form->FormActivate(); // later activations open nothing more
    EXPECT_EQ(form->Reg().Projects.size(), 1u);
}

// A project the restored state already holds is not opened a second time: it becomes current.
TEST_F(ProjectCommandsFrameTest, AProjectAlreadyRestoredIsNotOpenedAgainAtStart)
{
    OpenProjectFile(*form, WriteProject(folder.path() + "/start", "Старт")); // as last.xml brings it back
    OpenProjectFile(*form, WriteProject(folder.path() + "/other", "Другой"));
    form->StartProject = folder.path() + "/other/../start/game.xml";
    form->FormActivate();
    ASSERT_EQ(form->Reg().Projects.size(), 2u);
    EXPECT_EQ(form->Reg().CurrentProject, form->Reg().Projects[0].Number);
    EXPECT_TRUE(form->Reg().Projects[0].RootNode->font(0).bold());
}

// The dialog stays in front: while it is shown, activating the main window gives the
// activation back to it; once hidden, it lets the main window be.
TEST_F(ProjectCommandsTest, PropertiesDialogTakesTheActivationBack)
{
    Open(WriteProject(Folder("front"), "Клад"));
    TForm3 dialog(host, &host.Main);
    ShowProperties(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    host.Main.activateWindow();
    QTest::qWait(50);
    EXPECT_TRUE(dialog.isActiveWindow());
    EXPECT_FALSE(host.Main.isActiveWindow());

    dialog.Button2Click();
    host.Main.activateWindow();
    QTest::qWait(50);
    EXPECT_TRUE(host.Main.isActiveWindow());
}
