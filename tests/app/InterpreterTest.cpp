// The interpreter setting and the run command: the command built from the template, the
// setting's input box, and a run of a real project saved in a temporary folder.
#include "app/Interpreter.h"
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "commands/ProjectCommands.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QThread>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// Puts the program and each argument in brackets of their own, so that one comparison shows where
// every argument begins and ends. The pair "zudere" and "/q/my quest/main.pua" reads "[zudere]
// [/q/my quest/main.pua]", and an empty argument still shows, as "[]".
QString Show(const InterpreterCommand& c)
{
    QString s = "[" + c.Program + "]";
    for (const QString& a : c.Arguments)
        s += " [" + a + "]";
    return s;
}

// The template is split into words by its own spaces and quotes, and only then does the path take
// the place of %s. Spaces and quotes in the path therefore never split it, and a "%s" inside the
// path is not filled a second time.
TEST(BuildInterpreterCommandTest, ThePathFillsItsPartAndNothingElse)
{
    // In the rows, %% gives a plain percent sign ("100%%" becomes "100%"), %S counts as %s, and
    // text around a placeholder stays in the same argument, as in "--file=/q/a b.pua". An empty
    // setting gives an empty program and no arguments.
    struct Case {
        const char* setting;
        const char* path;
        const char* expected;
    } cases[] = {
        {R"("/opt/Zudere Player/zudere" "%s")", "/home/я/Квесты/Остров/main.pua",
         "[/opt/Zudere Player/zudere] [/home/я/Квесты/Остров/main.pua]"},
        {R"(zudere %s)", "/q/my quest/main.pua", "[zudere] [/q/my quest/main.pua]"},
        {R"(zudere "%s")", R"(/q/say "hi"/main.pua)", R"([zudere] [/q/say "hi"/main.pua])"},
        {R"(zudere %s)", "/q/%s;|&$()`*/a b.pua", "[zudere] [/q/%s;|&$()`*/a b.pua]"},
        {R"(zudere --run "--file=%s" -v)", "/q/a b.pua", "[zudere] [--run] [--file=/q/a b.pua] [-v]"},
        {R"(zudere -w)", "/q/main.pua", "[zudere] [-w]"},                 // no %s: no file
        {R"(zudere %s %s)", "/q/main.pua", "[zudere] [/q/main.pua] []"},  // the second is empty
        {R"(zudere 100%% "%s")", "/q/main.pua", "[zudere] [100%] [/q/main.pua]"},
        {R"(C:\Zudere\zudere.exe %S)", "/q/main.pua", R"([C:\Zudere\zudere.exe] [/q/main.pua])"},
        {"", "/q/main.pua", "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(BuildInterpreterCommand(W1251(c.setting), QString::fromUtf8(c.path))).toStdString(),
                  c.expected)
            << c.setting;
}

// Two texts are on offer, the path and an empty one, so a third %s has nothing to take. The other
// rows have a type that is not text, a lone percent at the end, or a width; "%s%s%s" shows that
// placeholders are counted, not words.
TEST(BuildInterpreterCommandTest, PlaceholdersThatDoNotFitTwoTextsAreErrors)
{
    for (const char* setting : {"zudere %s %s %s", "zudere %d", "zudere %s %x", "zudere 50%", "zudere %5s",
                                "%s%s%s"}) {
        EXPECT_THROW(BuildInterpreterCommand(W1251(setting), "/q/main.pua"), std::runtime_error) << setting;
    }
}

// Takes the place of the launcher in the window tests: no process starts, and each call is kept in
// order. The empty string it returns is the answer the real launcher's test at the end expects
// from a good start.
class RecordingLauncher : public Launcher {
public:
    struct Start {
        QString Program;
        QStringList Arguments;
        LineList MainFileOnDisk; // the main file as it stood when the program was started
    };
    std::vector<Start> Starts;
    QString MainFile; // read when a program is started
    // Reads the main file during the call itself, so the record tells what a real program would
    // have found. Reading it after the run could not tell a save before the start from one after
    // it.
    QString StartDetached(const QString& program, const QStringList& arguments) override
    {
        Start s{program, arguments, {}};
        // With no file on disk the record keeps an empty list, and the test fails at its own
        // comparison instead of inside the read.
        if (QFile::exists(MainFile))
            s.MainFileOnDisk = ReadLines(MainFile);
        Starts.push_back(s);
        return {};
    }
};

class InterpreterTest : public MainWindowFixture {
protected:
    // The form gets a pointer to this object, so what a run records can be read here directly
    // after the trigger.
    RecordingLauncher launcher;

    void SetUp() override
    {
        // A failed base set-up ends this one too; without the check the lines below would go on
        // with a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        Create();
        form->SetLauncher(&launcher);
        Show();
    }
    // A project saved before in <folder>/<sub>/остров.xml, its main file open in an editor.
    project& SavedProject(const QString& sub, const char* mainName = "main.pua")
    {
        const QString dir = folder.filePath(sub);
        EXPECT_TRUE(QDir().mkpath(dir));
        Registry& reg = form->Reg();
        project& p = AddProject("Остров", dir, {":start", "print(1)"}, W1251(mainName));
        p.Author = "-";
        p.Created = "01.01.2024";
        // Only the name is set here and the project file itself is not written, so a test that
        // later finds it on disk knows that the run saved it.
        p.FileName = p.Dir + W1251("остров.xml");
        launcher.MainFile = DiskPath(p.Dir + W1251(mainName));
        // The main name may hold a folder: "scripts\main.pua" needs <sub>/scripts to exist before
        // the file can be written.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(launcher.MainFile).path()));
        // The stamp returned by the write goes to the last text of the registry. That must be the
        // one AddProject has just put in, so nothing may add a text between the two calls.
        reg.Texts.back().Stamp = WriteLines(launcher.MainFile, {":start", "print(1)"});
        OpenText(*form, W1251(mainName));
        form->UpdateCommands();
        return p;
    }
};

TEST_F(InterpreterTest, TheSettingsInputBoxKeepsTheValueOnCancelAndTakesAnyTextOnOk)
{
    form->InterpreterPath = W1251(R"("/opt/Зудере/zudere" "%s")");
    // Answers are queued before the trigger, because the box is asked and answered inside it.
    ask.InputCancelled();
    form->N19->trigger();
    ASSERT_EQ(ask.Asked.size(), 1u);
    EXPECT_EQ(ask.Asked[0].text, "Zudere IDE");
    EXPECT_EQ(ask.Asked[0].prompt, QString::fromUtf8("Введите путь к интерпретатору \"Zudere\""));
    EXPECT_EQ(ask.Asked[0].folder, QString::fromUtf8(R"("/opt/Зудере/zudere" "%s")")); // the starting text
    EXPECT_EQ(form->InterpreterPath, W1251(R"("/opt/Зудере/zudere" "%s")"));

    // The text has a %d, which the command builder refuses, and two spaces in a row. Both are kept
    // as typed; a bad template is only reported when a run uses it.
    ask.Input(QString::fromUtf8("zudere %d  несуразица"));
    form->N19->trigger();
    EXPECT_EQ(form->InterpreterPath, W1251("zudere %d  несуразица")); // unchecked

    // OK on an empty box is not a cancel: it replaces the setting with an empty one.
    ask.Input("");
    form->N19->trigger();
    EXPECT_EQ(form->InterpreterPath, "");
}

TEST_F(InterpreterTest, RunSavesTheProjectWithTheEditorsChangeThenStartsTheInterpreterOnItsMainFile)
{
    project& p = SavedProject(QString::fromUtf8("мой квест"));
    const int number = p.Number;
    TForm2* editor = FindEditor(*form, "main.pua", number, false);
    ASSERT_TRUE(editor);
    editor->SynEdit1->setText(":start\r\nprint(2)");
    // Without an unsaved change in the editor the file check below would prove nothing about the
    // run taking the editor's text.
    ASSERT_TRUE(editor->Modified);
    form->InterpreterPath = W1251(R"("/opt/Zudere Player/zudere" --quest "%s")");

    ASSERT_TRUE(form->CommandUsable(form->N22));
    form->N22->trigger();

    const QString mainFile = folder.filePath(QString::fromUtf8("мой квест/main.pua"));
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "/opt/Zudere Player/zudere");
    EXPECT_EQ(launcher.Starts[0].Arguments, (QStringList{"--quest", mainFile}));
    EXPECT_EQ(launcher.Starts[0].MainFileOnDisk, (LineList{":start", "print(2)"})) << "saved before the start";
    // The fixture wrote the main file only, so this file can come from nothing but the save made
    // by the run.
    EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromUtf8("мой квест/остров.xml"))));
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Главный файл [") + mainFile
                                      + QString::fromUtf8("] проекта [Остров] был запушен в интерпретаторе"));
}

// The stored name has a backslash, yet the status line must show the path with a slash, as it is
// on disk. It names the main file even though the template passes none to the program.
TEST_F(InterpreterTest, AMainFileInASubfolderIsFoundOnDiskAndTheTemplateWithoutPlaceholderGetsNoFile)
{
    SavedProject("q", "scripts\\main.pua");
    form->InterpreterPath = "zudere -w";
    form->N22->trigger();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    EXPECT_EQ(launcher.Starts[0].Program, "zudere");
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList{"-w"});
    EXPECT_TRUE(form->StatusText().contains(folder.filePath("q/scripts/main.pua")));
}

// A project file named relative to the current folder (as last.xml may hold it) must not
// give the interpreter a path that reads as an option.
TEST_F(InterpreterTest, TheInterpreterGetsAnAbsolutePathForAProjectNamedRelatively)
{
    project& p = SavedProject("-x");
    p.FileName = W1251("-x/остров.xml");
    form->InterpreterPath = "zudere %s";
    form->N22->trigger();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    // The relative name resolves against the current folder, which has to be the fixture's
    // temporary one for this path to match.
    EXPECT_EQ(launcher.Starts[0].Arguments, QStringList{folder.filePath("-x/main.pua")});

    // Never saved, and the save's file choice cancelled: the run stops there, and no bare
    // name of a file that is not on disk reaches the interpreter.
    p.FileName.clear();
    ask.ChooseSaveFile("");
    form->N22->trigger();
    // The one start is that of the first run above; the cancelled run added none.
    EXPECT_EQ(launcher.Starts.size(), 1u);
}

TEST_F(InterpreterTest, ABadTemplateOrAMissingMainFileStartsNothingAfterTheSaveAndShowsTheError)
{
    project& p = SavedProject("q");
    const QString projectFile = DiskPath(p.FileName);
    form->InterpreterPath = "zudere %s %s %s";
    ask.ExpectWarning();
    form->N22->trigger();
    // Nothing pending means that the scripted warning was really shown.
    EXPECT_EQ(ask.Pending(), 0u);
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_TRUE(QFile::exists(projectFile)) << "the save comes first";
    EXPECT_FALSE(form->StatusText().contains(QString::fromUtf8("запушен")));

    // The main file's node gone: the error comes before the template is looked at.
    delete p.MainNode->child(0);
    // The template is valid now, so the warning can only come from the missing main file.
    form->InterpreterPath = "zudere %s";
    ask.ExpectWarning(QString::fromUtf8("У проекта \"Остров\" нет главного файла"));
    form->N22->trigger();
    EXPECT_EQ(ask.Pending(), 0u);
    EXPECT_TRUE(launcher.Starts.empty());
}

// Two projects of one folder list one module. The first saves an edit of it; the run of the
// second, which saves first, does not write its old text over that edit without a question,
// and starts nothing when its save did not end. Yes at a save writes it, and the first
// project is then asked about at the exit.
TEST_F(InterpreterTest, TheRunOfASecondProjectInTheFolderDoesNotWriteOverTheFirstsSavedEdit)
{
    const QString dir = folder.filePath("shared");
    for (const char* name : {"a", "b"})
        PutFile(dir + "/" + name + ".xml",
                W1251((std::string("<project title=\"") + (*name == 'a' ? "Первый" : "Второй") + "\">\r\n<file flag=\"main\">"
                       + name + ".pua</file>\r\n<file flag=\"module\">util.pua</file>\r\n</project>\r\n")
                          .c_str()));
    PutFile(dir + "/a.pua", ":a\r\n");
    PutFile(dir + "/b.pua", ":b\r\n");
    PutFile(dir + "/util.pua", "function util()\r\nend\r\n");
    // The two choices are used up in order, one by each trigger of the open command, and the
    // number of each project is read right after its own open.
    ask.ChooseOpenFile(dir + "/a.xml").ChooseOpenFile(dir + "/b.xml");
    form->N2->trigger();
    const int first = form->Reg().CurrentProject;
    form->N2->trigger();
    const int second = form->Reg().CurrentProject;
    ASSERT_NE(first, second);

    form->Reg().SelectProject(first);
    OpenText(*form, "util.pua");
    TForm2* edited = FindEditor(*form, "util.pua", first, false);
    ASSERT_TRUE(edited);
    edited->SynEdit1->setText("function util()\r\n  return 1\r\nend");
    form->N3->trigger();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8("Сохранено"));
    // The editor's text ends without a line break, but the saved file closes its last line with CR
    // LF.
    const std::string edit = "function util()\r\n  return 1\r\nend\r\n";
    EXPECT_EQ(FileBytes(dir + "/util.pua"), edit);

    form->Reg().SelectProject(second);
    form->InterpreterPath = "zudere %s";
    launcher.MainFile = dir + "/b.pua";
    const QString question =
        QString::fromUtf8("Файл \"%1\" изменён в проекте \"Первый\". Записать поверх?").arg(dir + "/util.pua");
    // Cancel and No are tried in a run each. Both must leave the first project's edit on disk and
    // start nothing.
    ask.Cancel(question);
    form->N22->trigger();
    ask.No(question);
    form->N22->trigger();
    EXPECT_EQ(ask.Pending(), 0u);
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_EQ(FileBytes(dir + "/util.pua"), edit);
    EXPECT_FALSE(edited->Modified);
    EXPECT_TRUE(form->StatusText().startsWith(QString::fromUtf8("Сохранено не полностью")));

    ask.Yes(question);
    form->N22->trigger();
    ASSERT_EQ(launcher.Starts.size(), 1u);
    // Yes puts the second project's older two-line text back in the file, so the first project's
    // saved edit is no longer on disk.
    EXPECT_EQ(FileBytes(dir + "/util.pua"), "function util()\r\nend\r\n");
    ask.No(QString::fromUtf8("Сохранить проект \"Первый\"?"));
    EXPECT_TRUE(form->FormClose());
}

TEST_F(InterpreterTest, WithNoProjectTheRunDoesNothing)
{
    form->InterpreterPath = "zudere %s";
    // Called directly, since the menu item cannot be used without a project; this tests the
    // handler's own check.
    form->N22Click();
    EXPECT_TRUE(launcher.Starts.empty());
    EXPECT_TRUE(ask.Asked.empty());
    EXPECT_TRUE(form->StatusText().isEmpty());
}

// The real launcher: a program that writes down the arguments it was given.
TEST(ProcessLauncherTest, AwkwardPathsReachTheProgramAsExactlyOneArgument)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath("record");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes the argument count and then each argument on a line, so a path kept
        // whole gives "1" and the path, while a split one gives a larger count. It writes to a
        // temporary name and renames it, so the waiting loop never sees half a file.
        f.write("#!/bin/sh\n"
                "out=\"$(dirname \"$0\")/args\"\n"
                "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
        // Closing writes out the buffered text and leaves no open writer on the file before it is
        // run.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ProcessLauncher launcher;
    for (const char* path : {"/q/my quest/main.pua", "/q/say \"hi\"/main.pua", "/q/%s;|&$(echo x)`id`/a b.pua"}) {
        // Without this the loop would find the answer of the path before and compare the wrong
        // one.
        QFile::remove(dir.filePath("args"));
        const InterpreterCommand command =
            BuildInterpreterCommand(QStringToWin1251("\"" + script + "\" \"%s\""), QString::fromUtf8(path));
        ASSERT_EQ(launcher.StartDetached(command.Program, command.Arguments), QString()) << path;
        // A detached program cannot be waited for, so the test looks for its file every 10 ms, for
        // 20 s at the most. If it never appears, the open below fails.
        QDeadlineTimer patience(20000);
        while (!QFile::exists(dir.filePath("args")) && !patience.hasExpired())
            QThread::msleep(10);
        QFile args(dir.filePath("args"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(args.readAll()), "1\n" + QString::fromUtf8(path) + "\n") << path;
    }
}

} // namespace
