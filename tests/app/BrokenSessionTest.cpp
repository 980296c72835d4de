// A broken last.xml at start-up: a real session of two projects with their windows,
// written by the program itself, cut at every byte, and versions of it with wrong
// numbers, missing attributes and unknown classes. The program starts every time, shows
// its main window, restores what it can without touching a project file, and says in the
// status bar that the session could not be restored fully.
#include "app/MainWindow.h"
#include "app/StateFile.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/StructureWindow.h"
#include "commands/ProjectCommands.h"
#include "project/Registry.h"
#include "support/MainWindowFixture.h"
#include "support/TestHost.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidgetItem>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <map>

namespace {

// One window of the session as it can be compared: class, caption, tag.
struct WindowId {
    std::string Class;
    std::string Caption;
    int Tag = 0;
    bool operator<(const WindowId& o) const
    {
        return std::tie(Class, Caption, Tag) < std::tie(o.Class, o.Caption, o.Tag);
    }
    bool operator==(const WindowId& o) const { return !(*this < o) && !(o < *this); }
};

class BrokenSessionTest : public MainWindowFixture {
protected:
    std::string session;                        // last.xml as the program wrote it
    std::map<QString, std::string> projectFiles; // every file of both projects
    std::map<std::string, LineList> texts;       // the scripts as they are on disk

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        WriteSession();
    }
    QString Projects() const { return folder.filePath("q"); }

    void Script(const QString& path, const LineList& lines, const std::string& name)
    {
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        WriteLines(path, lines);
        texts[name] = lines;
    }

    // Two projects opened with the open command, an editor for each main file and for a
    // module, the first project's structure window, carets moved and groups expanded; the
    // session written by the program's own SaveState.
    void WriteSession()
    {
        const QString a = Projects() + QString::fromUtf8("/Остров");
        const QString b = Projects() + "/b";
        Script(a + "/main.pua", Numbered(":main", 30), "main.pua");
        Script(a + "/lib/util.pua", Numbered("function util", 12), "lib\\util.pua");
        Script(b + "/start.pua", Numbered(":start", 8), "start.pua");
        WriteLines(a + QString::fromUtf8("/остров.xml"),
                   {W1251("<project title=\"Остров\" author=\"-\" created=\"01.02.2010\">"),
                    "<file flag=\"main\">main.pua</file>", "<file flag=\"module\">lib\\util.pua</file>",
                    "<file flag=\"media\">title.png</file>", "</project>"});
        WriteLines(b + "/b.xml", {W1251("<project title=\"Б &amp; &lt;б&gt;\" author=\"-\" created=\"02.02.2010\">"),
                                  "<file flag=\"main\">start.pua</file>", "</project>"});
        ReplaceFile(a + "/title.png", std::string("\x89PNG\r\n\x1a\n", 8));
        projectFiles = FileSnapshot(Projects());

        Start();
        ASSERT_TRUE(ask.Asked.empty());
        OpenProjectFile(*form, a + QString::fromUtf8("/остров.xml"));
        OpenProjectFile(*form, b + "/b.xml");
        Registry& reg = form->Reg();
        ASSERT_EQ(reg.Projects.size(), 2u);
        reg.SelectProject(reg.Projects[0].Number);
        OpenText(*form, "lib\\util.pua");
        ASSERT_TRUE(ShowStructure(*form));
        for (project& p : reg.Projects) {
            p.RootNode->setExpanded(true);
            p.MainNode->setExpanded(true);
        }
        reg.Projects[0].ModulesNode->setExpanded(true);
        int k = 0;
        for (QMdiSubWindow* w : form->WorkspaceWindows()) {
            w->showNormal();
            w->setGeometry(10 * k, 20 * k, 300 + k, 200 + k);
            if (auto* e = qobject_cast<TForm2*>(w))
                e->SynEdit1->setCursorPosition(k + 2, k + 1);
            ++k;
        }
        ASSERT_EQ(k, 4);
        form->Workspace()->setActiveSubWindow(FindEditor(*form, "main.pua", reg.Projects[0].Number, false));
        form->InterpreterPath = W1251("\"/opt/Зудере плеер/zudere\" --run \"%s\"");
        Settle();
        form->SaveState(StatePath());
        session = ReadFileBytes(StatePath());
        form.reset();
        Settle();
    }

    std::vector<WindowId> Windows()
    {
        std::vector<WindowId> ids;
        for (QMdiSubWindow* w : form->WorkspaceWindows()) {
            if (auto* e = qobject_cast<TForm2*>(w))
                ids.push_back({"TForm2", e->Caption(), e->Tag});
            else if (auto* s = qobject_cast<TForm4*>(w))
                ids.push_back({"TForm4", QStringToWin1251(WindowCaption(s)), s->Tag});
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // What every start must give, broken file or not: the window placed and shown, the
    // workspace drawing, no question asked, the project files as they were, and of the
    // session only what the whole one holds (when given), each reopened text as it is on disk.
    void ExpectStartedSoundly(const std::vector<int>& wholeNumbers, const std::vector<WindowId>& wholeWindows)
    {
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->FirstActivation);
        EXPECT_TRUE(form->Workspace()->updatesEnabled());
        EXPECT_GT(form->width(), 0);
        EXPECT_GT(form->y(), -1000) << "still where it hid before the restore";
        EXPECT_TRUE(ask.Asked.empty()) << ScriptedDialogs::KindName(ask.Asked.at(0).kind) << ": "
                                       << ask.Asked.at(0).text.toStdString();
        ask.Asked.clear();
        EXPECT_EQ(FileSnapshot(Projects()), projectFiles) << "a project file was written";
        for (const project& p : form->Reg().Projects)
            EXPECT_NE(std::find(wholeNumbers.begin(), wholeNumbers.end(), p.Number), wholeNumbers.end())
                << "project " << p.Number;
        for (const memtext& t : form->Reg().Texts)
            if (t.Name != RetiredName) {
                EXPECT_EQ(t.Lines, texts[t.Name]) << t.Name;
            }
        for (const WindowId& w : Windows()) {
            EXPECT_TRUE(form->Reg().HasProject(w.Tag)) << w.Caption;
            if (!wholeWindows.empty()) {
                EXPECT_NE(std::find(wholeWindows.begin(), wholeWindows.end(), w), wholeWindows.end())
                    << w.Caption;
            }
        }
    }

    std::vector<int> Numbers()
    {
        std::vector<int> numbers;
        for (const project& p : form->Reg().Projects)
            numbers.push_back(p.Number);
        return numbers;
    }

    bool SaysNotRestored() const
    {
        return form->StatusText().startsWith(StateRestoreMessage(QString()));
    }
};

// The whole file restores everything and says nothing; cut anywhere before its last end
// tag, the start is sound and the status bar says the session was not restored fully.
TEST_F(BrokenSessionTest, CutAtEveryByte)
{
    ASSERT_FALSE(session.empty());
    ReplaceFile(StatePath(), session);
    Start();
    const std::vector<int> numbers = Numbers();
    const std::vector<WindowId> windows = Windows();
    ASSERT_EQ(numbers.size(), 2u);
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_TRUE(form->StatusText().isEmpty()) << form->StatusText().toStdString();
    ExpectStartedSoundly(numbers, windows);

    // Cut between two tags, the file is well-formed as far as it goes and what it holds
    // comes back: the projects and windows whose lines are whole. Cut inside a tag, it
    // is not XML and nothing is restored.
    const size_t complete = session.rfind("</state>") + std::string("</state>").size();
    auto wholeLines = [&](size_t cut, const char* start) {
        size_t count = 0;
        for (size_t at = session.find(start); at != std::string::npos && session.find('>', at) < cut;
             at = session.find(start, at + 1))
            ++count;
        return count;
    };
    std::vector<size_t> silent; // cuts that lost part of the session without a word
    for (size_t cut = 0; cut < session.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(session.size()) + ": ..."
                     + session.substr(cut > 40 ? cut - 40 : 0, std::min<size_t>(cut, 40)));
        ReplaceFile(StatePath(), session.substr(0, cut));
        Start();
        ExpectStartedSoundly(numbers, windows);
        const size_t lastTagEnd = session.rfind('>', cut == 0 ? 0 : cut - 1);
        const bool betweenTags = cut > 0 && lastTagEnd != std::string::npos
                                 && session.find_first_not_of("\r\n", lastTagEnd + 1) >= cut;
        EXPECT_EQ(form->Reg().Projects.size(), betweenTags ? wholeLines(cut, "<project ") : 0u);
        EXPECT_EQ(Windows().size(), betweenTags ? wholeLines(cut, "<window ") : 0u);
        if (cut < complete) {
            if (!SaysNotRestored())
                silent.push_back(cut);
        } else {
            EXPECT_EQ(Numbers(), numbers);
            EXPECT_EQ(Windows(), windows);
            EXPECT_TRUE(form->StatusText().isEmpty()) << form->StatusText().toStdString();
        }
        if (HasFatalFailure())
            break;
    }
    std::string where;
    for (size_t cut : silent)
        where += " " + std::to_string(cut);
    EXPECT_TRUE(silent.empty()) << silent.size() << " cuts lost part of the session without a word:" << where;
}

// Wrong numbers, missing attributes, unknown classes and other things no SaveState
// writes: the start is sound, what comes before the fault is restored, and the status
// bar names the fault. What cannot be told from a whole session restores silently.
TEST_F(BrokenSessionTest, WrongNumbersMissingAttributesAndUnknownClasses)
{
    const std::string scriptB = QStringToWin1251(Projects()) + "/b/start.pua";
    const std::string fileB = QStringToWin1251(Projects()) + "/b/b.xml";
    struct Case {
        const char* what;
        std::string find, replace; // the first occurrence of find is replaced (every one of "state>")
        size_t projects, windows;
        const char* reason; // the status bar's reason; nullptr: nothing is said
    } cases[] = {
        {"a project number that is no number", "number=\"1\"", "number=\"x\"", 1, 0,
         "атрибут number элемента project — не число: \"x\""},
        {"a boolean that is none", "expanded=\"0\"", "expanded=\"maybe\"", 1, 0,
         "атрибут expanded элемента item — не логическое значение: \"maybe\""},
        // The project that does not open is left out, and the restore goes on without it.
        {"a project file that is a script", "filename=\"" + fileB, "filename=\"" + scriptB, 1, 3, ""},
        {"a window without its state", " state=\"0\" caption=\"main.pua\"", " caption=\"main.pua\"", 2, 1,
         "у элемента window нет атрибута state"},
        {"a size beyond any number", "width=\"300\"", "width=\"99999999999\"", 2, 2,
         "атрибут width элемента window — не число: \"99999999999\""},
        {"a tag that is no number", "tag=\"2\"", "tag=\"zwei\"", 2, 3,
         "атрибут tag элемента window — не число: \"zwei\""},
        {"the active window without its state", " awws=\"0\"", "", 2, 4, "у элемента mainwindow нет атрибута awws"},
        {"a window of an unknown class", "class=\"TForm4\"", "class=\"TForm9\"", 2, 3,
         "окно класса \"TForm9\" не восстановлено"},
        {"an active window of an unknown class", "awcl=\"TForm2\"", "awcl=\"TForm9\"", 2, 4,
         "активное окно класса \"TForm9\" не восстановлено"},
        // Nothing lost that the file could have held.
        {"an unknown element", "<mainwindow", "<toolbar visible=\"-1\"/>\r\n<mainwindow", 2, 4, nullptr},
        {"the root named otherwise", "state>", "session>", 2, 4, nullptr},
        {"carets at the ends of the numbers", "editorx=\"5\" editory=\"6\"",
         "editorx=\"-2147483648\" editory=\"2147483647\"", 2, 4, nullptr},
        {"window states no window has", "state=\"0\"", "state=\"-7\"", 2, 4, nullptr},
        // A main window no screen can show takes its design place; the restore goes on.
        {"a main window larger than every screen", "width=\"870\" height=\"640\"",
         "width=\"2000000000\" height=\"2000000000\"", 2, 4,
         "главное окно 2000000000 × 2000000000 в точке (192, 125) не видно ни на одном экране"},
        {"a main window beside every screen", "top=\"125\" left=\"192\"", "top=\"125\" left=\"-90000\"", 2, 4,
         "главное окно 870 × 640 в точке (-90000, 125) не видно ни на одном экране"},
        {"an editor as large", "width=\"303\" height=\"203\"", "width=\"2000000000\" height=\"2000000000\"", 2,
         4, nullptr},
        {"a project number already taken", "number=\"2\"", "number=\"1\"", 2, 4, nullptr},
        {"a project from a Windows disk", "filename=\"" + fileB, "filename=\"" + W1251("C:\\Квесты\\b.xml"), 1, 3,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = session;
        size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos) << c.find;
        do {
            bytes.replace(at, c.find.size(), c.replace);
        } while (c.find == "state>" && (at = bytes.find(c.find, at)) != std::string::npos);
        ReplaceFile(StatePath(), bytes);
        Start();
        ExpectStartedSoundly({1, 2}, {});
        EXPECT_EQ(form->Reg().Projects.size(), c.projects);
        EXPECT_EQ(form->WorkspaceWindows().size(), qsizetype(c.windows));
        // Also not widened by the long message in its status bar.
        if (std::string(c.what).find("a main window") == 0) {
            EXPECT_EQ(form->geometry().topLeft(), QPoint(192, 125));
            EXPECT_EQ(form->size(), QSize(870, 640));
        }
        if (!c.reason)
            EXPECT_TRUE(form->StatusText().isEmpty()) << form->StatusText().toStdString();
        else if (*c.reason)
            EXPECT_EQ(form->StatusText(), StateRestoreMessage(QString::fromUtf8(c.reason)));
        else
            EXPECT_TRUE(SaysNotRestored()) << form->StatusText().toStdString();
    }
}

} // namespace
