// Navigation in an editor window, driven with real key presses: the Enter-key refresh of
// the outline, the incremental search box and the jump from the navigation list.
#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/FindDialogs.h"
#include "editor/FindReplace.h"
#include "editor/Navigation.h"
#include "editor/Outline.h"
#include "editor/ScriptHighlighter.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <random>

namespace {
using Sci = QsciScintillaBase;

// What the outline puts into the insert list for a room: the navy colour code, the name.
std::string RoomInsert(const std::string& name)
{
    return std::string("\x0F\x00\x00\x80", 4) + name;
}

KeywordList Keywords(std::initializer_list<std::string> words)
{
    KeywordList list;
    for (const std::string& w : words)
        list.Add(w);
    return list;
}

// The navigation list as "caption/image" entries, and the selected caption ("-" for none).
std::vector<std::string> Entries(TForm2* w)
{
    std::vector<std::string> entries;
    QComboBox* list = w->RzImageComboBox1;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(QStringToWin1251(list->itemText(i)) + "/"
                          + std::to_string(list->itemData(i, TreeImageRole).toInt()));
    return entries;
}

std::string Selected(TForm2* w)
{
    QComboBox* list = w->RzImageComboBox1;
    return list->currentIndex() < 0 ? "-" : QStringToWin1251(list->currentText());
}

int CaretLine(QsciScintilla* e)
{
    int line = 0, index = 0;
    e->getCursorPosition(&line, &index);
    return line;
}

long Send(QsciScintilla* e, unsigned msg, unsigned long w = 0, long l = 0)
{
    return e->SendScintilla(msg, w, l);
}

// Picks an entry of the navigation list the way the keyboard does: the arrow keys on the
// closed list move the selection and report the pick.
void Pick(TForm2* w, const std::string& caption)
{
    QComboBox* list = w->RzImageComboBox1;
    const int target = list->findText(Win1251ToQString(caption));
    ASSERT_GE(target, 0) << "no entry " << caption;
    ASSERT_GE(list->count(), 2) << "picking by arrow keys needs a neighbour";
    {
        QSignalBlocker quiet(list);
        list->setCurrentIndex(target > 0 ? target - 1 : 1);
    }
    QTest::keyClick(list, target > 0 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), target);
}

class NavigationTest : public ::testing::Test {
protected:
    TestHost Host;

    void SetUp() override
    {
        // The word list files as loaded at start; the live lists hold them and, from
        // outlines done before, a landmark of a project that is gone.
        Host.BaseLists.ItemList = {"print"};
        Host.BaseLists.InsertList = {"print(text)"};
        Host.BaseLists.KeyWords.Add("print");
        Host.Lists = Host.BaseLists;
        AddStale();
        Host.Main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Host.Main));
    }

    void AddStale()
    {
        Host.Lists.ItemList.push_back("stale");
        Host.Lists.InsertList.push_back(RoomInsert("stale"));
        Host.Lists.KeyWords.Add("stale");
    }
    bool HasStale() const { return Host.Lists.KeyWords.Contains("stale"); }

    void AddMain(int number, const std::string& name, const LineList& lines)
    {
        project& p = Host.Model.Projects[size_t(Host.Model.FindProject(number))];
        Host.Model.AddNode(p.MainNode, name, imgFile);
        Host.Model.AddText(lines, name, number);
    }

    project& Project(int number) { return Host.Model.Projects[size_t(Host.Model.FindProject(number))]; }

    // Opens a text of the project, made current for it.
    TForm2* Open(int number, const std::string& name)
    {
        Host.Model.SelectProject(number);
        OpenText(Host, name);
        TForm2* w = FindEditor(Host, name, number, false);
        EXPECT_NE(w, nullptr);
        if (w)
            w->SynEdit1->setFocus();
        return w;
    }

    static void ToEnd(TForm2* w) { QTest::keyClick(w->SynEdit1, Qt::Key_End, Qt::ControlModifier); }
    static void Enter(TForm2* w) { QTest::keyClick(w->SynEdit1, Qt::Key_Return); }
};

} // namespace

// --- the Enter-key refresh ------------------------------------------------------------

TEST_F(NavigationTest, EnterInTheActiveFileCopiesItBackAndOutlinesTheProjectFromTheBaseLists)
{
    const int p = Host.AddProject(W1251("Остров"));
    AddMain(p, "main.pua", W1251Lines({":старт", "function go(a) return a end"}));
    Host.AddModule(p, "mod.pua", W1251Lines({":зал"}));
    TForm2* w = Open(p, "mod.pua");
    ASSERT_TRUE(w);
    Project(p).Modified = false;

    ToEnd(w);
    Enter(w);
    QTest::keyClicks(w->SynEdit1, ":cellar");
    Enter(w);

    EXPECT_EQ(Host.TextLines("mod.pua", p), W1251Lines({":зал", ":cellar", ""}));
    EXPECT_TRUE(Project(p).Modified) << "the copy-back changed a text of the project";
    EXPECT_TRUE(w->Modified) << "copying back does not clear the editor's own mark";
    // The base entries, then every file of the project in the tree's order: the main file
    // first (group "Главный"), then the module, from the text just copied back.
    EXPECT_EQ(Host.Lists.ItemList,
              (std::vector<std::string>{"print", W1251("старт"), "go", W1251("зал"), "cellar"}));
    EXPECT_EQ(Host.Lists.InsertList,
              (std::vector<std::string>{"print(text)", RoomInsert(W1251("старт")), "go(a)",
                                        RoomInsert(W1251("зал")), RoomInsert("cellar")}));
    EXPECT_EQ(Host.Lists.KeyWords.Items(),
              Keywords({"print", W1251("старт"), "go", W1251("зал"), "cellar"}).Items());
    // Only the window's own file goes into its navigation list.
    EXPECT_EQ(Entries(w), (std::vector<std::string>{W1251("зал") + "/1", "cellar/1"}));
    EXPECT_EQ(Selected(w), "-");
}

TEST_F(NavigationTest, EnterOnAnyKeyboardAndWithAnyModifierRefreshesAndNoOtherKeyDoes)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {":room"});
    TForm2* w = Open(p, "a.pua");
    ASSERT_TRUE(w);

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool refreshes;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, false, true},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, false, true},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, false, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"a held Enter repeating", Qt::Key_Return, Qt::NoModifier, true, false},
        {"letter", Qt::Key_A, Qt::NoModifier, false, false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host.Lists.ItemList.clear();
        AddStale();
        if (c.autoRepeat) {
            QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, QString(), true);
            QApplication::sendEvent(w->SynEdit1, &release);
        } else {
            QTest::keyClick(w->SynEdit1, c.key, c.modifiers);
        }
        EXPECT_EQ(!HasStale(), c.refreshes);
        if (c.refreshes) {
            EXPECT_EQ(Host.Lists.ItemList, (std::vector<std::string>{"print", "room"}));
        }
    }
}

TEST_F(NavigationTest, EnterWhereTheFileIsNotTheActiveFileRebuildsFromTheStoredTextOnly)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {":stored"});
    Host.AddModule(p, "b.pua", {":other"});
    TForm2* w = Open(p, "a.pua");
    ASSERT_TRUE(w);
    Project(p).Modified = false;
    // A window of the project was closed, which clears the active file.
    Project(p).ActiveFile.clear();

    ToEnd(w);
    Enter(w);
    QTest::keyClicks(w->SynEdit1, ":typed");
    Enter(w);

    EXPECT_EQ(Host.TextLines("a.pua", p), LineList{":stored"});
    EXPECT_FALSE(Project(p).Modified);
    EXPECT_EQ(Host.Lists.ItemList, (std::vector<std::string>{"print", "stored", "other"}));
    EXPECT_EQ(Entries(w), std::vector<std::string>{"stored/1"});
    EXPECT_EQ(w->Lines(), (LineList{":stored", ":typed", ""})) << "the editor keeps its text";
}

TEST_F(NavigationTest, ASameNamedFileOfAnotherProjectMakesTheCurrentProjectsFileCountTwice)
{
    const std::string name = W1251("новый.pua");
    const int first = Host.AddProject(W1251("Первый"));
    Host.AddModule(first, name, {":one"});
    const int second = Host.AddProject(W1251("Второй"));
    Host.AddModule(second, name, {":two", "function f(x)"});
    TForm2* w = Open(second, name);
    ASSERT_TRUE(w);

    Enter(w);

    // Both tree nodes carry the name; each looks it up in the current project.
    EXPECT_EQ(Host.Lists.ItemList, (std::vector<std::string>{"print", "two", "f", "two", "f"}));
    EXPECT_EQ(Host.Lists.InsertList, (std::vector<std::string>{"print(text)", RoomInsert("two"), "f(x)",
                                                               RoomInsert("two"), "f(x)"}));
    EXPECT_EQ(Entries(w), (std::vector<std::string>{"two/1", "f(x)/0", "two/1", "f(x)/0"}));
    EXPECT_FALSE(Host.Lists.KeyWords.Contains("one"));
    EXPECT_EQ(Host.TextLines(name, first), LineList{":one"}) << "never copied into another project";
}

TEST_F(NavigationTest, TheSelectedEntryIsSelectedAgainWhileItsLandmarkLasts)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {":a", ":b", "function c()"});
    TForm2* w = Open(p, "a.pua");
    ASSERT_TRUE(w);
    w->RzImageComboBox1->setCurrentIndex(1); // a program's change: no jump
    EXPECT_EQ(CaretLine(w->SynEdit1), 0);

    ToEnd(w);
    Enter(w);
    EXPECT_EQ(Entries(w), (std::vector<std::string>{"a/1", "b/1", "c()/0"}));
    EXPECT_EQ(Selected(w), "b");

    // The selected room renamed: nothing is selected after the next refresh.
    w->SynEdit1->setCursorPosition(1, 2);
    QTest::keyClicks(w->SynEdit1, "b");
    Enter(w);
    EXPECT_EQ(Entries(w), (std::vector<std::string>{"a/1", "bb/1", "c()/0"}));
    EXPECT_EQ(Selected(w), "-");
}

TEST_F(NavigationTest, ACopyBackMarksTheTextsOwnProjectAndOnlyWhenTheLinesDiffer)
{
    const int mine = Host.AddProject("Mine");
    Host.AddModule(mine, "a.pua", {"x", ""});
    const int other = Host.AddProject("Other");
    Host.AddModule(other, "a.pua", {"y"});
    TForm2* w = Open(mine, "a.pua");
    ASSERT_TRUE(w);
    Project(mine).Modified = false;

    // The editor ends up holding what is stored: nothing changed, nothing to save.
    ToEnd(w);
    QTest::keyClick(w->SynEdit1, Qt::Key_Backspace);
    ASSERT_EQ(w->Lines(), LineList{"x"});
    Enter(w);
    EXPECT_EQ(w->Lines(), (LineList{"x", ""}));
    EXPECT_FALSE(Project(mine).Modified);

    // Another project is current and its active file has this caption (the window was
    // activated since): the copy goes into the window's own text, whose project is marked.
    Host.Model.SelectProject(other);
    Project(other).ActiveFile = "a.pua";
    QTest::keyClicks(w->SynEdit1, "z");
    Enter(w);
    EXPECT_EQ(Host.TextLines("a.pua", mine), (LineList{"x", "z", ""}));
    EXPECT_EQ(Host.TextLines("a.pua", other), LineList{"y"});
    EXPECT_TRUE(Project(mine).Modified);
    EXPECT_FALSE(Project(other).Modified);
}

TEST_F(NavigationTest, EveryOpenEditorIsRestyledForTheNewKeywords)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {"hall"});
    Host.AddModule(p, "b.pua", {":hall"});
    TForm2* a = Open(p, "a.pua");
    TForm2* b = Open(p, "b.pua");
    ASSERT_TRUE(a && b);
    // The room's name leaves the keyword list, then comes back with the refresh.
    Host.Lists.KeyWords = Host.BaseLists.KeyWords;
    a->Highlighter->RestyleIfKeywordsChanged();
    const int plain = Send(a->SynEdit1, Sci::SCI_GETSTYLEAT, 0);
    Enter(b);
    EXPECT_NE(Send(a->SynEdit1, Sci::SCI_GETSTYLEAT, 0), plain) << "a.pua shows hall as a keyword";
}

TEST_F(NavigationTest, RefreshesAfterAnyEditsGiveWhatOutliningEveryTextAfreshGives)
{
    // Lines of every kind the outline tells apart, and one that an editor shows as two.
    const std::vector<std::string> kinds = {":hall", W1251("  :зал "), "function f(a) return a end", "function g",
                                            "x = 1", "", "it's", ":", "function h('a b')", ":x\ry"};
    std::mt19937 random(13);
    const auto someLines = [&](size_t count) {
        LineList lines;
        for (size_t i = 0; i < count; ++i)
            lines.push_back(kinds[random() % kinds.size()]);
        return lines;
    };
    const int p = Host.AddProject("P");
    AddMain(p, "main.pua", someLines(8));
    const std::vector<std::string> modules = {"a.pua", "b.pua", "c.pua"};
    for (const std::string& name : modules)
        Host.AddModule(p, name, someLines(6));
    std::vector<TForm2*> windows = {Open(p, "main.pua"), Open(p, "a.pua")};
    ASSERT_TRUE(windows[0] && windows[1]);

    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        TForm2* w = windows[random() % windows.size()];
        QsciScintilla* e = w->SynEdit1;
        const int lines = int(Send(e, Sci::SCI_GETLINECOUNT));
        switch (random() % 6) {
        case 0: // a landmark typed into a line
            e->setCursorPosition(int(random() % unsigned(lines)), 0);
            QTest::keyClicks(e, QString::fromLatin1(random() % 2 ? ":room" : "function k(x) "));
            break;
        case 1: // a line taken out
            e->setCursorPosition(int(random() % unsigned(lines)), 0);
            Send(e, Sci::SCI_LINEDELETE);
            break;
        case 2: // a stored text replaced behind the editors' backs
            Host.Model.Texts[size_t(Host.Model.IndexOfText(modules[random() % modules.size()], p))].Lines =
                TextLines(someLines(random() % 7));
            break;
        case 3: // an editor filled again
            w->SetLines(someLines(1 + random() % 7));
            break;
        case 4: // an entry selected
            if (w->RzImageComboBox1->count() > 0)
                w->RzImageComboBox1->setCurrentIndex(int(random() % unsigned(w->RzImageComboBox1->count())));
            break;
        default:
            break;
        }
        // Enter, mostly in the active file; the caret anywhere.
        Project(p).ActiveFile = random() % 4 ? w->Caption() : std::string();
        e->setCursorPosition(int(random() % unsigned(Send(e, Sci::SCI_GETLINECOUNT))), 0);
        e->setFocus();
        const std::string selected = Selected(w) == "-" ? std::string() : Selected(w);
        const LineList before = Host.TextLines(w->Caption(), p);
        Enter(w);
        if (Project(p).ActiveFile == w->Caption())
            EXPECT_EQ(Host.TextLines(w->Caption(), p), w->Lines());
        else
            EXPECT_EQ(Host.TextLines(w->Caption(), p), before);

        // Every text outlined anew from the base lists, in the tree's order.
        WordLists expected = Host.BaseLists;
        QComboBox navigation;
        for (QTreeWidgetItemIterator it(Host.Tree); *it; ++it) {
            if (NodeDepth(*it) < 2)
                continue;
            const std::string name = NodeText(*it);
            const int u = Host.Model.IndexOfText(name, p);
            if (u >= 0)
                OutlineTextInto(expected, Host.Model.Texts[size_t(u)].Lines, nullptr,
                                name == w->Caption() ? &navigation : nullptr, selected);
        }
        ASSERT_EQ(Host.Lists.ItemList, expected.ItemList);
        ASSERT_EQ(Host.Lists.InsertList, expected.InsertList);
        ASSERT_EQ(Host.Lists.KeyWords.Items(), expected.KeyWords.Items());
        std::vector<std::string> entries;
        for (int i = 0; i < navigation.count(); ++i)
            entries.push_back(QStringToWin1251(navigation.itemText(i)) + "/"
                              + std::to_string(navigation.itemData(i, TreeImageRole).toInt()));
        ASSERT_EQ(Entries(w), entries);
        ASSERT_EQ(Selected(w), navigation.currentIndex() < 0 ? "-" : QStringToWin1251(navigation.currentText()));
    }
}

// --- the navigation list --------------------------------------------------------------

TEST_F(NavigationTest, PickingALandmarkShowsItsLineAtTheTopOrTheLastLineAtTheBottom)
{
    LineList lines;
    for (int i = 0; i < 39; ++i)
        lines.push_back("line " + std::to_string(i));
    lines[10] = ":middle";
    lines[5] = "function f(a) return a end";
    lines.push_back(":end");
    const int p = Host.AddProject("P");
    Host.AddModule(p, "long.pua", lines);
    TForm2* w = Open(p, "long.pua");
    ASSERT_TRUE(w);
    ASSERT_EQ(Entries(w), (std::vector<std::string>{"f(a)/0", "middle/1", "end/1"}));
    QsciScintilla* e = w->SynEdit1;
    const int onScreen = int(Send(e, Sci::SCI_LINESONSCREEN));
    ASSERT_LT(onScreen, 29) << "the view must be shorter than the text below line 10";

    // The last line: the caret goes to the next-to-last line, then to the last one, which
    // the view then shows at its bottom.
    w->RzEdit1->setFocus();
    Pick(w, "end");
    EXPECT_EQ(CaretLine(e), 39);
    EXPECT_EQ(e->firstVisibleLine(), 40 - onScreen);
    EXPECT_TRUE(e->hasFocus());

    // A line above the bottom page is shown as the first line of the view; a one-line
    // function is found by its signature, which stops at the first ")".
    struct Case {
        const char* entry;
        int line;
    };
    for (const Case& c : {Case{"middle", 10}, Case{"f(a)", 5}}) {
        SCOPED_TRACE(c.entry);
        Pick(w, c.entry);
        EXPECT_EQ(CaretLine(e), c.line);
        EXPECT_EQ(e->firstVisibleLine(), c.line);
    }
    EXPECT_EQ(Host.Editors().size(), 1u);
    EXPECT_EQ(Entries(w).size(), 3u) << "opening again lists the landmarks once";
}

TEST_F(NavigationTest, AnEntryTheEditorNoLongerHoldsLeavesTheCaretWhereItIs)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {"x", "y", ":hall", ":yard"});
    TForm2* w = Open(p, "a.pua");
    ASSERT_TRUE(w);
    // The label renamed in the editor (no Enter): the list still shows the old name, which
    // the stored text holds but the editor no longer does.
    w->SynEdit1->setCursorPosition(2, 5);
    QTest::keyClicks(w->SynEdit1, "s");
    ASSERT_EQ(Entries(w), (std::vector<std::string>{"hall/1", "yard/1"}));
    w->SynEdit1->setCursorPosition(1, 0);

    Pick(w, "hall");
    EXPECT_EQ(CaretLine(w->SynEdit1), 1);
    Pick(w, "yard");
    EXPECT_EQ(CaretLine(w->SynEdit1), 3);
}

TEST_F(NavigationTest, AJumpGoesToTheLineTheEditorHoldsNowAlsoAfterAnUndo)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {"x", "function f(a)", ":hall", "y", ":yard"});
    TForm2* w = Open(p, "a.pua");
    ASSERT_TRUE(w);
    QsciScintilla* e = w->SynEdit1;
    // A line broken at the top goes into memory with the Enter; the undo takes it back out
    // of the editor only.
    e->setCursorPosition(0, 1);
    Enter(w);
    ASSERT_EQ(Host.TextLines("a.pua", p).size(), 6u);
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(e->lines(), 5);
    ASSERT_EQ(e->text(0).trimmed(), QStringLiteral("x"));

    for (const char* entry : {"hall", "f(a)", "yard", "hall"}) {
        SCOPED_TRACE(entry);
        Pick(w, entry);
        const int line = CaretLine(e);
        const std::string held = e->text(line).trimmed().toStdString();
        EXPECT_TRUE(held == std::string(":") + entry || held == std::string("function ") + entry) << held;
    }
}

TEST_F(NavigationTest, AWindowOfAProjectThatIsNotCurrentJumpsInItsOwnText)
{
    const int mine = Host.AddProject("Mine");
    Host.AddModule(mine, "same.pua", {"-- one", "", "", ":hall", ":yard"});
    TForm2* w = Open(mine, "same.pua");
    ASSERT_TRUE(w);
    // Another project with a file of the same name, the room on another line, no window.
    const int other = Host.AddProject("Other");
    Host.AddModule(other, "same.pua", {":hall"});
    ASSERT_EQ(Host.Model.CurrentProject, other);

    Pick(w, "hall");

    EXPECT_EQ(CaretLine(w->SynEdit1), 3);
    EXPECT_EQ(Host.Editors(), std::vector<TForm2*>{w}) << "no window for the other project's file";
    EXPECT_EQ(Host.Area->activeSubWindow(), w);
    EXPECT_EQ(Host.Model.CurrentProject, other) << "the current project stays";
    EXPECT_EQ(Entries(w), (std::vector<std::string>{"hall/1", "yard/1"}));
    EXPECT_EQ(Selected(w), "hall");
}

// --- the search box -------------------------------------------------------------------

TEST_F(NavigationTest, TypingIntoTheSearchBoxFindsAsItGoesAndEnterFindsTheNext)
{
    const int p = Host.AddProject("P");
    Host.AddModule(p, "a.pua", {"xa ab a ab"});
    TForm2* w = Open(p, "a.pua");
    ASSERT_TRUE(w);
    QsciScintilla* e = w->SynEdit1;
    QLineEdit* box = w->RzEdit1;
    TLSFindDialogW& dialog = Host.Find().LSFindDialogW1();
    box->setFocus();

    auto selection = [e] {
        return std::make_pair(Send(e, Sci::SCI_GETSELECTIONSTART), Send(e, Sci::SCI_GETSELECTIONEND));
    };
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(selection(), std::make_pair(1L, 2L)) << "the first a";
    QTest::keyClick(box, Qt::Key_B);
    EXPECT_EQ(selection(), std::make_pair(3L, 5L)) << "the first ab, searched from the top";
    EXPECT_EQ(dialog.FindTextW(), QStringLiteral("ab"));
    EXPECT_FALSE(dialog.Options().testFlag(frFindNext));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->cursorPosition(), 2);
    EXPECT_FALSE(box->hasSelectedText());

    // Enter: the next match after the last one.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(dialog.Options().testFlag(frFindNext));
    EXPECT_EQ(selection(), std::make_pair(8L, 10L));
    EXPECT_EQ(Host.Find().FoundPos, 9);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(Host.Questions.Beeps, 0);

    // From now on a change goes on after the last match: no "a" after offset 8, so the
    // search goes on from the top and says so.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(Host.Questions.Beeps, 0);
    EXPECT_EQ(selection(), std::make_pair(1L, 2L));
    EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Достигнут конец текста, поиск продолжен с начала"));
    EXPECT_EQ(box->text(), QStringLiteral("a"));
    EXPECT_TRUE(box->hasFocus());

    // The find dialog's whole-word box is not the search box's: "a" inside "xa" is found.
    dialog.WholeWordBox->setChecked(true);
    box->clear();
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(selection(), std::make_pair(1L, 2L));
    dialog.WholeWordBox->setChecked(false);
}

// --- the main menu's shortcuts in an editor ------------------------------------------

namespace {

// The real main window; its find next is recorded on the way to the real command.
class FindNextFrame : public TForm1 {
public:
    using TForm1::TForm1;
    int FindNextRuns = 0;
    void N23Click() override
    {
        ++FindNextRuns;
        TForm1::N23Click();
    }
};

class NavigationMenuKeys : public MainWindowFixture {
protected:
    std::unique_ptr<TForm1> MakeForm() override { return std::make_unique<FindNextFrame>(&ask, StatePath()); }
};

} // namespace

TEST_F(NavigationMenuKeys, CtrlLInAnEditorReachesTheMenusFindNextAndNoMenuKeyIsTheEditors)
{
    Create();
    auto& frame = static_cast<FindNextFrame&>(*form);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    const project& p = AddProject("P", folder.path(), {"one ab", "two ab"});
    OpenText(frame, "main.pua");
    TForm2* w = Editor("main.pua", p.Number);
    ASSERT_TRUE(w);
    QsciScintilla* e = w->SynEdit1;

    // No menu shortcut is bound to an editor command.
    for (QAction* action : frame.findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            SCOPED_TRACE(keys.toString().toStdString());
            EXPECT_EQ(e->standardCommands()->boundTo(keys[0].toCombined()), nullptr);
        }
    }

    frame.Find().LSFindDialogW1().SetFindTextW(QStringLiteral("ab"));
    e->setFocus();
    e->setCursorPosition(1, 0);
    QTest::keyClick(e, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(frame.FindNextRuns, 1);
    EXPECT_EQ(w->Lines(), (LineList{"one ab", "two ab"})) << "no line was cut";
    EXPECT_EQ(e->selectedText(), QStringLiteral("ab"));
    EXPECT_EQ(Send(e, Sci::SCI_GETSELECTIONSTART), 4);
    for (QMdiSubWindow* window : frame.WorkspaceWindows())
        delete window;
}

// The find and replace dialogs are made when a command first needs them, as children of
// the main window: a start makes neither, and the first F3, Ctrl+F3 or Ctrl+L in an editor
// works as it would with the dialogs made at start.
TEST_F(NavigationMenuKeys, TheFindDialogsAreMadeByTheFirstCommandThatNeedsThem)
{
    Create();
    auto& frame = static_cast<FindNextFrame&>(*form);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_TRUE(frame.findChildren<TLSFindDialogW*>().isEmpty());

    const project& p = AddProject("P", folder.path(), {"one ab", "two ab"});
    OpenText(frame, "main.pua");
    TForm2* w = Editor("main.pua", p.Number);
    ASSERT_TRUE(w);
    QsciScintilla* e = w->SynEdit1;
    e->setFocus();

    QTest::keyClick(e, Qt::Key_L, Qt::ControlModifier); // nothing to find again: the dialog
    EXPECT_EQ(frame.FindNextRuns, 1);
    const QList<TLSFindDialogW*> made = frame.findChildren<TLSFindDialogW*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->parentWidget(), &frame);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(&frame.Find().LSFindDialogW1(), made[0]) << "made once";
    made[0]->SetFindTextW(QStringLiteral("ab"));
    made[0]->FindNextButton->click();
    EXPECT_EQ(Send(e, Sci::SCI_GETSELECTIONSTART), 4);

    e->setFocus();
    QTest::keyClick(e, Qt::Key_F3, Qt::ControlModifier); // the selected match goes to the replace dialog
    TLSReplaceDialogW& replace = frame.Find().LSReplaceDialogW1();
    EXPECT_EQ(replace.parentWidget(), &frame);
    EXPECT_TRUE(replace.isVisible());
    EXPECT_EQ(replace.FindTextW(), QStringLiteral("ab"));
    EXPECT_EQ(frame.findChildren<TLSFindDialogW*>().size(), 2);
    for (QMdiSubWindow* window : frame.WorkspaceWindows())
        delete window;
}
