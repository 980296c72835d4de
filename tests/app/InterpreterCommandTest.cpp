// The run command as a user meets it, with a real interpreter: a small program that
// writes down every argument it was given, each to a file of its own. Projects in
// folders whose names hold blanks, quotes, percent signs, %s, a line break and shell
// characters reach it, through the real launcher, as exactly the argument the template
// has one %s in; no shell ever sees them.
#include "app/Interpreter.h"
#include "app/MainWindow.h"
#include "project/ProjectCommands.h"
#include "project/Registry.h"
#include "support/ScriptedDialogs.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class InterpreterCommandTest : public FolderFixture {
protected:
    std::unique_ptr<TForm1> form;
    QString recorder; // in a folder with a blank in its name
    QString record;   // the folder it writes: one file per argument, and their count

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir::setCurrent(folder.path()); // where a shell would have made its files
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
        form = std::make_unique<TForm1>(&ask, folder.filePath("last.xml")); // the real launcher
        form->show();
        Settle();
    }
    void TearDown() override
    {
        for (project& p : form->Reg().Projects)
            p.Modified = false;
        form.reset();
        Settle();
        QDir::setCurrent(oldCurrent);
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
    // interpreter received, or {"(not started)"} when it wrote nothing in 20 s.
    QStringList Run(const QString& interpreterTemplate)
    {
        QDir(record).removeRecursively();
        form->InterpreterPath = QStringToWin1251(interpreterTemplate);
        form->N22->trigger();
        QDeadlineTimer patience(20000);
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

} // namespace
