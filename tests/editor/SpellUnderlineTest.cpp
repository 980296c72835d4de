// The spelling check in a real editor window: the fixture's 30 misspellings underlined and
// nothing else, comments only with their switch, a change looked at again after the pause
// and never on the keystroke, and the context menu's suggestions and project dictionary.
#include "editor/SpellUnderline.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/SpellMenu.h"
#include "editor/SpellService.h"
#include "editor/core/WordLists.h"
#include "project/IdeSettings.h"
#include "support/SpellFixture.h"
#include "support/TestHost.h"
#include "support/TestUtil.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Sci = QsciScintillaBase;

// Drives the spelling check in a real window on module a.pua and judges it by the indicator
// Scintilla holds, not by what the checker reports. SetUp points the settings at a temporary
// folder, switches the service on, builds the project and opens the editor. The tests then check
// at once with CheckAll or CheckVisible, or let the event loop do it through WaitForCheck, and
// compare Underlined with the fixture's words. SpellService is one shared instance, so TearDown
// has to put its switches back for the next test.
class SpellUnderlineTest : public ::testing::Test {
protected:
    // Declared before Host so that it is destroyed after it: the folder holds the settings and the
    // project's dictionary for as long as the window lives.
    QTemporaryDir Folder;
    TestHost Host;
    SpellFixture Fixture = MakeSpellFixture();
    TForm2* Window = nullptr;
    // Underlined, PositionOf, ShowFrom and the waits read through this pointer, so a test that
    // looks at another window has to swap it in.
    QsciScintilla* Editor = nullptr;
    SpellUnderline* Spelling = nullptr;
    int Project = 0;

    void SetUp() override
    {
        // Comes before the switches are set, because SetComments writes to the settings and must
        // find the temporary file.
        SetIdeSettingsPath(Folder.filePath(QStringLiteral("settings.ini")));
        SpellService::Instance().SetComments(false);
        SpellService::Instance().SetOn(true);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(SpellService::Instance().WaitForDictionary(), nullptr) << "hunspell-ru is not installed";
        Project = Host.AddProject("P");
        // Project is an id, which FindProject turns into an index. The path matters later: the
        // project's dictionary is written beside this file under the same base name.
        Host.Model.Projects[size_t(Host.Model.FindProject(Project))].FileName =
            QStringToWin1251(Folder.filePath(QStringLiteral("квест.xml")));
        Host.AddModule(Project, "a.pua", Fixture.Lines);
        // The room and function names, as reading the project takes them in.
        std::vector<OutlineStep> steps = ScanLandmarks(TextLines(Fixture.Lines));
        TakeLandmarkWords(Host.Lists, steps);
        OpenText(Host, "a.pua");
        Window = FindEditor(Host, "a.pua", Project, false);
        ASSERT_NE(Window, nullptr);
        Editor = Window->SynEdit1;
        Spelling = SpellUnderline::Of(Editor);
        ASSERT_NE(Spelling, nullptr);
        Host.Main.show();
        // What is on screen, the keyboard focus and pixel positions count only once the window is
        // really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host.Main));
    }

    void TearDown() override
    {
        // The switches go back while the settings still point at the temporary file; the path is
        // let go last.
        SpellService::Instance().SetOn(false);
        SpellService::Instance().SetComments(false);
        SetIdeSettingsPath(QString());
    }

    // Every underlined word: its line and its Windows-1251 bytes, in line order.
    std::vector<SpellFixtureWord> Underlined() const
    {
        std::vector<SpellFixtureWord> words;
        const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
        for (long pos = 0; pos < length;) {
            // Gives the end of the run around pos, underlined or not, so the loop steps by turns
            // over gaps and words.
            const long end = Editor->SendScintilla(Sci::SCI_INDICATOREND, SpellUnderline::Indicator, pos);
            if (Editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, SpellUnderline::Indicator, pos)) {
                // Scintilla's positions count UTF-8 bytes, so the cut is made in the UTF-8 bytes
                // and not in the QString, where a Cyrillic letter counts as one.
                const QString text = Editor->text().toUtf8().mid(int(pos), int(end - pos));
                words.push_back(SpellFixtureWord{size_t(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos)),
                                                 QStringToWin1251(text)});
            }
            // An end that does not move past pos would keep the loop on the same spot forever.
            if (end <= pos)
                break;
            pos = end;
        }
        std::sort(words.begin(), words.end());
        return words;
    }

    // Puts expected words in the order Underlined returns, so the order they have in the fixture
    // does not matter.
    std::vector<SpellFixtureWord> Sorted(std::vector<SpellFixtureWord> words) const
    {
        std::sort(words.begin(), words.end());
        return words;
    }

    // The editor position of a word on its line (the first place it stands).
    long PositionOf(const SpellFixtureWord& w) const
    {
        const long start = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(w.Line));
        const QByteArray line = Editor->text(int(w.Line)).toUtf8();
        // The offset is in bytes as well: adding 2 to the result moves one Cyrillic letter on. A
        // word that is not on the line gives -1, so callers pass only words that stand there.
        return start + line.indexOf(QByteArray::fromStdString(Win1251ToUtf8(w.Word)));
    }

    // The text line first on screen: wrapped lines take several rows.
    void ShowFrom(int line)
    {
        Editor->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, Editor->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
    }

    // Runs the event loop until the check is done (the pause, then the slices) or 10 s pass.
    void WaitForCheck(size_t expected)
    {
        // 200 waits of 50 ms make the 10 s. Running out of time is no failure here; the caller's
        // own comparison reports it.
        for (int k = 0; k < 200 && Underlined().size() != expected; ++k)
            QTest::qWait(50);
        // Waits one more pause after the count is reached, so that a check still under way can
        // show a word too many or too few.
        QTest::qWait(SpellUnderline::PauseMs + 100);
    }
};

TEST_F(SpellUnderlineTest, UnderlinesExactlyTheFixturesThirtyAndCommentsOnlyWhenAsked)
{
    Spelling->CheckAll();
    EXPECT_EQ(Underlined(), Sorted(Fixture.InProse));

    SpellService::Instance().SetComments(true);
    Spelling->CheckAll();
    std::vector<SpellFixtureWord> all = Fixture.InProse;
    all.insert(all.end(), Fixture.InComments.begin(), Fixture.InComments.end());
    EXPECT_EQ(Underlined(), Sorted(all));
    EXPECT_TRUE(SpellCheckComments()) << "the switch is kept in the IDE's settings";

    // No CheckAll follows: switching off has to clear the underlines by itself.
    SpellService::Instance().SetOn(false);
    QTest::qWait(SpellUnderline::PauseMs + 100);
    EXPECT_TRUE(Underlined().empty());
}

TEST_F(SpellUnderlineTest, TheLinesOnScreenComeFirstAndTheRestInTheBackground)
{
    ShowFrom(int(Fixture.InProse[10].Line) - 3);
    Spelling->CheckVisible();
    const std::vector<SpellFixtureWord> first = Underlined();
    ASSERT_FALSE(first.empty());
    // Nothing has run the event loop since CheckVisible, so only its own work shows. The 60 lines
    // leave room for a screenful and some reading around it.
    for (const SpellFixtureWord& w : first)
        EXPECT_NEAR(double(w.Line), double(Fixture.InProse[10].Line), 60.0) << w;

    // The event loop does the rest by itself, in slices.
    WaitForCheck(30);
    EXPECT_EQ(Underlined(), Sorted(Fixture.InProse));
}

TEST_F(SpellUnderlineTest, APageFarDownStartsFromTheRoomAboveItAndIsPutRightBehind)
{
    LineList lines(1500, W1251("<p>Вы стоите у маяка.</p>"));
    for (const char* line : {"<lua>", "--[[ заметка", ":метка", "сабака ]]", "</lua>", ":комната", "<p>Превет, маяк</p>"})
        lines.push_back(W1251(line));
    lines.resize(1560, W1251("<p>Ветер гонит волны.</p>"));
    Host.AddModule(Project, "b.pua", lines);
    OpenText(Host, "b.pua");
    TForm2* window = FindEditor(Host, "b.pua", Project, false);
    ASSERT_NE(window, nullptr);
    QsciScintilla* editor = window->SynEdit1;
    // From here the helpers read b.pua's editor; the swap at the end brings a.pua's back.
    std::swap(Editor, editor);
    SpellUnderline* spelling = SpellUnderline::Of(Editor);
    ShowFrom(1503);
    spelling->CheckVisible();
    std::vector<SpellFixtureWord> shown = Underlined();
    EXPECT_NE(std::find(shown.begin(), shown.end(), SpellFixtureWord{1506, W1251("Превет")}), shown.end());
    // The page was read from ":метка" on; the lines above put it right: a comment.
    spelling->CheckAll();
    EXPECT_EQ(Underlined(), std::vector<SpellFixtureWord>({{1506, W1251("Превет")}}));
    std::swap(Editor, editor);
}

TEST_F(SpellUnderlineTest, AKeystrokeIsLookedAtAfterThePauseAndMayChangeTheLinesBelow)
{
    Spelling->CheckAll();
    const SpellFixtureWord target = Fixture.InProse[2]; // in a paragraph of HTML
    const long at = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(target.Line));
    ShowFrom(int(target.Line) - 2);
    Editor->SendScintilla(Sci::SCI_GOTOPOS, at);
    Editor->setFocus();

    // "<lua>" typed before the paragraph makes it code, down to the room's "</lua>".
    for (const char* key : {"<", "l", "u", "a", ">"})
        QTest::keyClicks(Editor, QString::fromLatin1(key));
    EXPECT_EQ(Underlined().size(), 30u) << "the keystroke itself checks nothing";
    WaitForCheck(29);
    std::vector<SpellFixtureWord> expected;
    // Only the target drops out, 30 - 1 = 29, so the fixture has no other misspelling between it
    // and the "</lua>".
    for (const SpellFixtureWord& w : Fixture.InProse)
        if (!(w == target))
            expected.push_back(w);
    EXPECT_EQ(Underlined(), Sorted(expected));

    // Scintilla joins typed characters into one undo step, so a single undo takes the whole tag
    // out.
    Editor->undo();
    WaitForCheck(30);
    EXPECT_EQ(Underlined(), Sorted(Fixture.InProse));

    // A misspelling typed into a line of prose is underlined once the typing pauses.
    Editor->SendScintilla(Sci::SCI_GOTOPOS, at);
    // Cyrillic letters have no Qt key of their own, so each goes as text with an unknown key. The
    // space at the end keeps the word apart from the text after it.
    for (QChar c : QStringLiteral("Ывапр "))
        QTest::sendKeyEvent(QTest::Click, Editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    WaitForCheck(31);
    EXPECT_EQ(Underlined().size(), 31u);
}

TEST_F(SpellUnderlineTest, TheMenuOffersSuggestionsAndTheProjectDictionary)
{
    Spelling->CheckAll();
    const SpellFixtureWord hello = Fixture.InProse[0];
    ASSERT_EQ(Win1251ToUtf8(hello.Word), "превет");
    // Two bytes before the word lies outside its underline, so no spelling menu is made.
    std::unique_ptr<QMenu> none(MakeSpellMenu(*Spelling, PositionOf(Fixture.InProse[0]) - 2, Editor));
    EXPECT_EQ(none, nullptr) << "a word spelt right has the editor's own menu";

    // Two bytes in is after the first Cyrillic letter, inside the underlined word.
    std::unique_ptr<QMenu> menu(MakeSpellMenu(*Spelling, PositionOf(hello) + 2, Editor));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QAction* fix = nullptr;
    for (QAction* a : menu->actions()) {
        texts << a->text();
        if (a->text() == QStringLiteral("привет"))
            fix = a;
    }
    ASSERT_NE(fix, nullptr) << texts.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Добавить в словарь проекта")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Копировать")) || texts.contains(QStringLiteral("&Copy")))
        << "the editor's own items follow";
    fix->trigger();
    EXPECT_EQ(Window->Lines()[hello.Line].find(W1251("превет")), std::string_view::npos);
    EXPECT_NE(Window->Lines()[hello.Line].find(W1251("привет")), std::string_view::npos);
    EXPECT_TRUE(Window->Modified);
    Spelling->CheckAll();
    EXPECT_EQ(Underlined().size(), 29u);
    Editor->undo();
    EXPECT_NE(Window->Lines()[hello.Line].find(W1251("превет")), std::string_view::npos) << "one undo step";

    // Added to the project's dictionary: a Windows-1251 file beside the project file, CR LF.
    const SpellFixtureWord other = Fixture.InProse[5];
    menu.reset(MakeSpellMenu(*Spelling, PositionOf(other), Editor));
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("AddToProjectDictionary"))->trigger();
    // Compares the whole file: квест.xml gives квест.dic, holding this one word and nothing before
    // it.
    EXPECT_EQ(FileBytes(Folder.filePath(QStringLiteral("квест.dic"))), other.Word + "\r\n");
    Spelling->CheckAll();
    for (const SpellFixtureWord& w : Underlined())
        EXPECT_NE(w.Word, other.Word) << w;
    // The undo brought "превет" back to make 30, and the added word takes one away.
    EXPECT_EQ(Underlined().size(), 29u);
}

TEST_F(SpellUnderlineTest, ARightClickOnAnUnderlinedWordOpensTheMenu)
{
    Spelling->CheckAll();
    const SpellFixtureWord w = Fixture.InProse[0];
    ShowFrom(int(w.Line) - 2);
    const long pos = PositionOf(w) + 2;
    // The point is taken from the text position, so the line has to be on screen first; 5 pixels
    // down moves off the row's top edge into the letters.
    const QPoint where(int(Editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos)),
                       int(Editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos)) + 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, Editor->viewport()->mapToGlobal(where));
    event.ignore(); // as the window system hands it over
    QApplication::sendEvent(Editor->viewport(), &event);
    // sendEvent has returned with the menu still open, so the menu must be shown without blocking;
    // one run with exec would hold the test here.
    QMenu* shown = Editor->findChild<QMenu*>(QStringLiteral("SpellMenu"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // Only this menu: the editor's own is not shown over it.
    QList<QMenu*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            open << m;
    EXPECT_EQ(open, QList<QMenu*>({shown}));
    for (QMenu* inside : shown->findChildren<QMenu*>())
        EXPECT_FALSE(inside->isVisible()) << "a menu shown inside the menu";
    // An open popup would keep taking the input, so it is closed before the test ends.
    for (QMenu* m : open)
        m->close();
}

} // namespace
