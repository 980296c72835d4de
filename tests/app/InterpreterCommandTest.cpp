// The run command as a user meets it, with a real interpreter: a small program that
// writes down every argument it was given, each to a file of its own. Projects in
// folders whose names hold blanks, quotes, percent signs, %s, a line break and shell
// characters reach it, through the real launcher, as exactly the argument the template
// has one %s in; no shell ever sees them.
#include "app/Interpreter.h"
#include "app/MainWindow.h"
#include "commands/ProjectCommands.h"
#include "project/Registry.h"
#include "support/MainWindowFixture.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The current folder is the fixture's: where a shell would have made its files.
class InterpreterCommandTest : public MainWindowFixture {
protected:
    QString recorder; // in a folder with a blank in its name
    QString record;   // the folder it writes: one file per argument, and their count

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        recorder = folder.filePath("rec tools/record args");
        record = folder.filePath("rec tools/args");
        ASSERT_TRUE(QDir().mkpath(folder.filePath("rec tools")));
        QFile script(recorder);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/args\"\n"
                     "mkdir \"$out.tmp\" || exit 1\n"
                     "i=0\n"
                     "for a in \"$@\"; do i=$((i+1)); printf '%s' \"$a\" > \"$out.tmp/$i\"; done\n"
                     "printf '%s' \"$i\" > \"$out.tmp/count\"\n"
                     "mv \"$out.tmp\" \"$out\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Start(); // with the real launcher
    }

    // A project in a folder of that name, opened; returns its main file's path.
    QString OpenProject(const QString& name)
    {
        const QString dir = folder.filePath("quests/" + name);
        EXPECT_TRUE(QDir().mkpath(dir));
        WriteLines(dir + "/main.pua", {":start"});
        WriteLines(dir + "/p.xml", {"<project title=\"q\">", "<file flag=\"main\">main.pua</file>", "</project>"});
        OpenProjectFile(*form, dir + "/p.xml");
        return dir + "/main.pua";
    }

    // Runs the current project with the template and returns the arguments the
    // interpreter received, or {"(not started)"} when it wrote nothing in the time given.
    QStringList Run(const QString& interpreterTemplate, int patienceMs = 20000)
    {
        QDir(record).removeRecursively();
        form->InterpreterPath = QStringToWin1251(interpreterTemplate);
        form->N22->trigger();
        QDeadlineTimer patience(patienceMs);
        while (!QFileInfo(record + "/count").exists() && !patience.hasExpired())
            QThread::msleep(5);
        if (!QFileInfo(record + "/count").exists())
            return {"(not started)"};
        QStringList arguments;
        const int count = QString::fromStdString(ReadFileBytes(record + "/count")).toInt();
        for (int i = 1; i <= count; ++i)
            arguments << QString::fromUtf8(QByteArray::fromStdString(ReadFileBytes(record + "/" + QString::number(i))));
        return arguments;
    }
};

TEST_F(InterpreterCommandTest, AwkwardFolderNamesReachTheInterpreterAsExactlyOneArgument)
{
    const QString names[] = {
        QStringLiteral("my quest"),
        QStringLiteral("say \"hi\" and \"\"\" more"),
        QStringLiteral("100%s done %d %% %"),
        QStringLiteral("$(touch PWNED1); touch PWNED2 | cat & `touch PWNED3` > x < y * ? ~ ' #"), // a backslash separates folders, as on Windows
        QStringLiteral("line\nbreak\ttab"),
        QString::fromUtf8("Квесты — остров\u0098"),
    };
    const QString program = "\"" + recorder + "\"";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString mainFile = OpenProject(name);
        struct Case {
            QString templ;
            QStringList expected;
        } cases[] = {
            {program + " \"%s\"", {mainFile}},
            {program + " %s", {mainFile}},
            {program + " --quest \"--file=%s\" -v", {"--quest", "--file=" + mainFile, "-v"}},
            {program + " %s \"%s\" 100%%", {mainFile, "", "100%"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.templ.toStdString());
            EXPECT_EQ(Run(c.templ), c.expected);
            EXPECT_EQ(form->StatusText(), RunStatusMessage(mainFile, "q"));
        }
    }
    // Nothing was handed to a shell: none of its commands ran anywhere.
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QFileInfo(it.next()).fileName();
        EXPECT_FALSE(file.startsWith("PWNED") || file == "x") << it.filePath().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir::home().filePath("PWNED1")));
    EXPECT_TRUE(ask.Asked.empty());
}

// A run that cannot start says so and why, in a warning, and never that it was started.
TEST_F(InterpreterCommandTest, ARunThatDoesNotStartIsReportedWithItsReason)
{
    const QString mainFile = OpenProject("q");
    QFile plain(folder.filePath("rec tools/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    ASSERT_TRUE(plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QFile broken(folder.filePath("rec tools/broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("#!/no/such/shell\n");
    broken.close();
    ASSERT_TRUE(broken.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString failed = U("Главный файл [") + mainFile + U("] проекта [q] не запущен в интерпретаторе: ");
    struct Case {
        QString templ;
        QString why;
    } cases[] = {
        {"", U("путь к интерпретатору не задан (\"Настройки\" → \"Путь к интерпретатору\")")},
        {"   ", U("путь к интерпретатору не задан (\"Настройки\" → \"Путь к интерпретатору\")")},
        {"\"" + folder.filePath("rec tools/no such player") + "\" %s",
         U("программа \"") + folder.filePath("rec tools/no such player") + U("\" не найдена")},
        {"zudere-player-that-is-nowhere %s", U("программа \"zudere-player-that-is-nowhere\" не найдена")},
        {"\"" + folder.filePath("rec tools") + "\" %s",
         U("\"") + folder.filePath("rec tools") + U("\" — это папка, а не программа")},
        {"\"" + plain.fileName() + "\" %s", U("у файла \"") + plain.fileName() + U("\" нет права на запуск")},
        {"\"" + broken.fileName() + "\" %s", U("программу \"") + broken.fileName() + U("\" не удалось запустить")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ.toStdString());
        ask.ExpectWarning(failed + c.why);
        EXPECT_EQ(Run(c.templ, 300), QStringList{"(not started)"});
        EXPECT_EQ(ask.Pending(), 0u);
        EXPECT_FALSE(form->StatusText().contains(U("запушен")));
    }
}

} // namespace
