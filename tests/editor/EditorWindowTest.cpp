// Editor windows: identity, opening, the save questions, the editor's text as
// Windows-1251 lines, and the editor's settings as a user meets them.
#include "app/ErrorHandler.h"
#include "editor/EditorSettings.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/Completion.h"
#include "editor/ScriptHighlighter.h"
#include "editor/ZeroBasedLineNumbers.h"
#include "support/EditorMessages.h"
#include "support/TestUtil.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;
using Answer = Dialogs::Answer;

// Names of texts are Windows-1251 bytes, while the question is a QString. The scripted answers are
// given by question text, so it has to match what the window asks, character for character.
const std::string kNew = W1251("новый.pua");
const QString kNewQuestion = QStringLiteral("Текст \"новый.pua\" изменен. Сохранить?");

// The text goes in at the caret, which stands at the start after a fill: "1" typed into "один"
// gives "1один".
void Type(TForm2* w, const QString& text)
{
    TypeText(w->SynEdit1, text);
}

class EditorWindowTest : public ::testing::Test {
protected:
    // Each test gets a new fixture object and so a new host, which is why project numbers begin at
    // 1 again in every test.
    TestHost Host;

    // A project with one module, made current.
    int Project(const char* title, const std::string& name, const LineList& lines)
    {
        // Only the title is converted here; the name and the lines must come in as Windows-1251
        // bytes already.
        const int number = Host.AddProject(W1251(title));
        Host.AddModule(number, name, lines);
        return number;
    }

    // Opens through the current project and then looks the window up without creating one, so the
    // result is null if nothing was opened. The lookup also brings the window to the front.
    TForm2* Open(const std::string& name)
    {
        OpenText(Host, name);
        return FindEditor(Host, name, Host.Model.CurrentProject, false);
    }

    // Dereferences without a check, so a project has to be added first.
    project& Current() { return *Host.Model.Current(); }
};

// --- identity and opening -------------------------------------------------------------

TEST_F(EditorWindowTest, TwoProjectsWithTheSameFileNameHaveTwoWindowsToldApartByTag)
{
    const int first = Project("Первый", kNew, W1251Lines({"первый"}));
    const int second = Project("Второй", kNew, W1251Lines({"второй"}));
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);

    // OpenText looks the name up in the current project only, so the project is selected before
    // each call.
    Host.Model.SelectProject(first);
    OpenText(Host, kNew);
    Host.Model.SelectProject(second);
    OpenText(Host, kNew);
    ASSERT_EQ(Host.Editors().size(), 2u);

    TForm2* one = FindEditor(Host, kNew, 1, false);
    TForm2* two = FindEditor(Host, kNew, 2, false);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->Tag, 1);
    EXPECT_EQ(two->Tag, 2);
    EXPECT_EQ(one->Lines(), W1251Lines({"первый"}));
    EXPECT_EQ(two->Lines(), W1251Lines({"второй"}));

    // A negative number takes the first window with that caption in workspace order
    // (front to back), whatever its tag: finding "two" brought it to the front.
    EXPECT_EQ(FindEditor(Host, kNew, -1, false), two);
    // Called for its side effect: it brings the first project's window to the front, and the same
    // lookup by -1 then gives the other window.
    FindEditor(Host, kNew, 1, false);
    EXPECT_EQ(Host.Area->activeSubWindow(), one);
    EXPECT_EQ(FindEditor(Host, kNew, -1, false), one);

    // Captions compare exactly.
    EXPECT_EQ(FindEditor(Host, W1251("Новый.pua"), -1, false), nullptr);
}

TEST_F(EditorWindowTest, FindEditorRefreshesCommandsOnlyWhenNoWindowMatched)
{
    Project("П", kNew, {"a"});
    TForm2* w = Open(kNew);
    ASSERT_TRUE(w);

    // Read after the window is open, so that only the lookups below are counted.
    const int before = Host.UpdateCommandsCalls;
    EXPECT_EQ(FindEditor(Host, kNew, Host.Model.CurrentProject, false), w);
    EXPECT_EQ(Host.UpdateCommandsCalls, before) << "a match refreshes nothing";

    EXPECT_EQ(FindEditor(Host, "missing.pua", -1, false), nullptr);
    EXPECT_EQ(Host.UpdateCommandsCalls, before + 1) << "no match still refreshes";
    EXPECT_EQ(Host.Editors().size(), 1u);

    // Created for a negative number: tag 0, empty, in front, with the completion bound.
    TForm2* created = FindEditor(Host, "other.pua", -5, true);
    ASSERT_TRUE(created);
    // One refresh for the missing name above and one for this creation.
    EXPECT_EQ(Host.UpdateCommandsCalls, before + 2);
    EXPECT_EQ(created->Tag, 0);
    EXPECT_EQ(WindowCaption(created), QStringLiteral("other.pua"));
    EXPECT_TRUE(created->Lines().empty());
    EXPECT_EQ(Host.Area->activeSubWindow(), created);
    EXPECT_EQ(Host.Popup->Editor(), created->SynEdit1);
    EXPECT_EQ(created->size(), QSize(627, 447));
}

TEST_F(EditorWindowTest, OpeningAnOpenFileKeepsTheEditorsTextAndAnEmptiedEditorIsRefilled)
{
    const int number = Project("П", kNew, W1251Lines({":зал", "текст"}));
    TForm2* w = Open(kNew);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Lines(), W1251Lines({":зал", "текст"}));
    EXPECT_EQ(w->Tag, number);
    EXPECT_EQ(Current().ActiveFile, kNew);
    EXPECT_FALSE(w->Modified) << "filling from the text is not an edit";
    // Of the two lines only ":зал" is a landmark, hence one entry.
    EXPECT_EQ(w->RzImageComboBox1->count(), 1);

    // The text in memory changes, the editor is left alone: opening again keeps it.
    Host.Model.Texts[0].Lines = W1251Lines({"другой"});
    // Cleared so that the check below proves that opening an already open file sets it again, and
    // does not just see the old value.
    Current().ActiveFile.clear();
    EXPECT_EQ(Open(kNew), w);
    EXPECT_EQ(Host.Editors().size(), 1u);
    EXPECT_EQ(w->Lines(), W1251Lines({":зал", "текст"}));
    EXPECT_EQ(Current().ActiveFile, kNew);
    EXPECT_EQ(w->RzImageComboBox1->count(), 1) << "the list shows the file's landmarks once";

    // Deleted down to no lines at all: the next open refills it from memory.
    w->SynEdit1->setFocus();
    // Real key presses, so the emptying counts as a user's edit and sets Modified, unlike a fill.
    QTest::keyClick(w->SynEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->SynEdit1, Qt::Key_Delete);
    EXPECT_TRUE(w->Lines().empty());
    EXPECT_TRUE(w->Modified);
    EXPECT_EQ(Open(kNew), w);
    // The refill takes the text now in memory, not the one the window was first opened with.
    EXPECT_EQ(w->Lines(), W1251Lines({"другой"}));
}

TEST_F(EditorWindowTest, OpenTextForANameTheCurrentProjectLacksDoesNothing)
{
    // Adding the second project makes it current, so "a.pua" exists but is out of reach for
    // OpenText.
    const int first = Project("Первый", "a.pua", {"x"});
    Project("Второй", "b.pua", {"y"});
    const int calls = Host.UpdateCommandsCalls;
    OpenText(Host, "a.pua"); // a text of another project
    OpenText(Host, "c.pua");
    EXPECT_TRUE(Host.Editors().empty());
    EXPECT_EQ(Host.UpdateCommandsCalls, calls);
    EXPECT_TRUE(Current().ActiveFile.empty());
    // A negative number searches the texts of all projects, while a real one must match the text's
    // owner. The number first + 1 is the second project, which has no "a.pua", so the result is
    // -1.
    EXPECT_EQ(IndexOfText(Host, "a.pua", -1), 0);
    EXPECT_EQ(IndexOfText(Host, "a.pua", first), 0);
    EXPECT_EQ(IndexOfText(Host, "a.pua", first + 1), -1);
}

TEST_F(EditorWindowTest, ActivatingAWindowSetsTheCurrentProjectsActiveFile)
{
    const int first = Project("Первый", "a.pua", {"x"});
    Host.AddModule(first, "b.pua", {"y"});
    TForm2* a = Open("a.pua");
    TForm2* b = Open("b.pua");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Current().ActiveFile, "b.pua");
    // Read after both windows are open, so the activation below has to account for exactly one
    // more call.
    const int enabled = Host.EditMenuEnabled;

    Host.Area->setActiveSubWindow(a);
    EXPECT_EQ(Current().ActiveFile, "a.pua");
    EXPECT_EQ(Host.EditMenuEnabled, enabled + 1);
    EXPECT_EQ(Host.Popup->Editor(), a->SynEdit1);

    // The current project's, not the window's own project's, whatever the tag says.
    const int second = Project("Второй", "c.pua", {"z"});
    Host.Area->setActiveSubWindow(b);
    EXPECT_EQ(Host.Model.Projects[size_t(Host.Model.FindProject(second))].ActiveFile, "b.pua");
    // Still the value from the earlier activation of a, because activating b wrote to the second
    // project.
    EXPECT_EQ(Host.Model.Projects[size_t(Host.Model.FindProject(first))].ActiveFile, "a.pua");
}

// --- closing and the save questions ---------------------------------------------------

TEST_F(EditorWindowTest, ClosingAskedOnlyWhenModifiedAndTheAnswerDecides)
{
    // Two separate outcomes: whether the window goes away, and whether its text reaches the
    // project. Only the answer No sets them apart, closing without copying.
    struct Case {
        const char* name;
        Answer answer;
        bool closes;
        bool copied;
    };
    const Case cases[] = {
        {"yes", Answer::Yes, true, true},
        {"no", Answer::No, true, false},
        {"cancel", Answer::Cancel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host for each case, so texts, windows and the record of questions asked do not carry
        // over to the next answer.
        TestHost host;
        const int number = host.AddProject(W1251("П"));
        host.AddModule(number, kNew, W1251Lines({"было"}));
        OpenText(host, kNew);
        // The window is destroyed by its own close, so a plain pointer would dangle; QPointer
        // turns null and can be tested.
        QPointer<TForm2> w = FindEditor(host, kNew, number, false);
        ASSERT_TRUE(w);
        // What the last Enter copied back, then more typing.
        Type(w, QStringLiteral("а"));
        // Memory now holds "аbыло" as typed so far, and the next letter makes the editor's text
        // "аббыло". The two differ from each other and from "было", so the check below can tell a
        // copy made at the close from the earlier one.
        host.Model.Texts[0].Lines = w->Lines();
        const LineList copied = w->Lines();
        Type(w, QStringLiteral("б"));
        ASSERT_TRUE(w->Modified);

        // The answer is queued before the close, because the question is asked and answered inside
        // close().
        if (c.answer == Answer::Yes)
            host.Questions.Yes(kNewQuestion);
        else if (c.answer == Answer::No)
            host.Questions.No(kNewQuestion);
        else
            host.Questions.Cancel(kNewQuestion);
        w->close();
        // Qt puts off the deletion of a closed window until an event loop runs. None runs here, so
        // the deferred deletion is delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(w.isNull(), c.closes);
        // After No or Cancel memory keeps what was copied before the close; neither answer rolls
        // it back to "было".
        EXPECT_EQ(host.Model.Texts[0].Lines,
                  c.copied ? W1251Lines({"аббыло"}) : copied);
        EXPECT_EQ(host.Model.Current()->Modified, c.copied);
        EXPECT_EQ(host.Model.Current()->ActiveFile.empty(), c.closes);
        if (!c.closes) {
            // Cancel keeps the change: the next close asks again, and Yes then keeps it.
            EXPECT_TRUE(w->Modified);
            EXPECT_EQ(w->Lines(), W1251Lines({"аббыло"}));
            host.Questions.Yes(kNewQuestion);
            w->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull());
            EXPECT_TRUE(host.Model.Current()->ActiveFile.empty());
            EXPECT_EQ(host.Model.Texts[0].Lines, W1251Lines({"аббыло"}));
        }
        // The cancelled case was closed twice and so asked twice.
        EXPECT_EQ(host.Questions.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), c.closes ? 1 : 2);
    }
}

// Yes takes the text into its own project, the window's, whichever project is current.
TEST_F(EditorWindowTest, YesAtAnEditorsCloseMarksTheProjectOfItsText)
{
    const int first = Project("Первый", kNew, {"один"});
    const int second = Project("Второй", kNew, {"два"});
    // Both projects have a text of this name. The window is opened for the first and closed while
    // the second is current, so a mix-up would show in either text.
    Host.Model.SelectProject(first);
    TForm2* w = Open(kNew);
    Host.Model.SelectProject(second);
    Type(w, QStringLiteral("1"));
    Host.Questions.Yes(kNewQuestion);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Host.Editors().empty());
    EXPECT_EQ(Host.TextLines(kNew, first), LineList{"1один"});
    EXPECT_EQ(Host.TextLines(kNew, second), LineList{"два"});
    EXPECT_TRUE(Host.Model.Projects[size_t(Host.Model.FindProject(first))].Modified);
    EXPECT_FALSE(Host.Model.Projects[size_t(Host.Model.FindProject(second))].Modified);
}

TEST_F(EditorWindowTest, AWindowWithoutATextClosesAndItsYesCopiesNothing)
{
    Project("П", kNew, {"x"});
    // Creating the window directly gives an editor whose name has no text in the project, which
    // OpenText would not do.
    TForm2* w = FindEditor(Host, W1251("ничей.pua"), Host.Model.CurrentProject, true);
    Type(w, QStringLiteral("текст"));
    Host.Questions.Yes(QStringLiteral("Текст \"ничей.pua\" изменен. Сохранить?"));
    QPointer<TForm2> guard = w;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // Yes must not add a text for the unknown name either.
    EXPECT_EQ(Host.Model.Texts.size(), 1u);
    EXPECT_EQ(Host.Model.Texts[0].Lines, LineList{"x"});
    EXPECT_FALSE(Current().Modified) << "nothing was taken in: there is nothing to save";
}

TEST_F(EditorWindowTest, YesOnATextTheCodePageCannotHoldKeepsTheWindowOpen)
{
    Project("П", kNew, {"x"});
    TForm2* w = Open(kNew);
    // Only a program can put such a character in; typing and pasting cannot.
    const QByteArray chinese = QStringLiteral("中").toUtf8();
    // The message takes a count of bytes, not characters: this one character is three bytes in
    // UTF-8.
    w->SynEdit1->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)chinese.size(), chinese.constData());
    QStringList errors;
    // Collects the error message in the list for the checks below. The handler refers to a local
    // variable, so the previous one must be back before the test ends.
    const ErrorHandler previous = SetErrorHandler([&](const QString& m) { errors << m; });
    Host.Questions.Yes(kNewQuestion);
    QPointer<TForm2> guard = w;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetErrorHandler(previous);
    // A failed copy acts like Cancel: the window stays with its text, and the project's text and
    // flag are untouched. The error is told once.
    EXPECT_FALSE(guard.isNull());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(Host.Model.Texts[0].Lines, LineList{"x"});
    EXPECT_FALSE(Current().Modified);
}

// A close of many windows asks every question first, front to back and only about
// modified editors; Cancel at any of them leaves everything as it was.
TEST_F(EditorWindowTest, CloseAnswersAreAllAskedFirstAndTakenInOnlyWhenSettled)
{
    const int other = Project("Другой", "x.pua", {"x"});
    const int number = Project("П", "a.pua", {"a"});
    Host.AddModule(number, "b.pua", {"b"});
    Host.AddModule(number, "c.pua", {"c"});
    Host.AddModule(number, "d.pua", {"d"});
    Host.Model.SelectProject(other);
    TForm2* x = Open("x.pua");
    Host.Model.SelectProject(number);
    TForm2* a = Open("a.pua");
    TForm2* b = Open("b.pua");
    TForm2* c = Open("c.pua");
    TForm2* d = Open("d.pua");
    for (TForm2* w : {x, a, b, c})
        Type(w, QStringLiteral("1"));
    // Makes the project of a, b and c the one that is not current, so their answers have to find
    // the owner by window.
    Host.Model.SelectProject(other);
    auto question = [](const char* name) { return QStringLiteral("Текст \"%1\" изменен. Сохранить?").arg(name); };

    // Front to back: c (last opened), b, a, x; d is not modified and not asked.
    EditorCloseAnswers cancelled;
    // Cancel at "a.pua" ends the asking, so no answer is prepared for "x.pua". The Yes already
    // given for "c.pua" loses its effect.
    Host.Questions.Yes(question("c.pua")).No(question("b.pua")).Cancel(question("a.pua"));
    EXPECT_FALSE(cancelled.Ask(Host, Host.WorkspaceWindows()));
    EXPECT_FALSE(cancelled.KeepsTextOf(number)) << "no answer counts after a Cancel";
    for (TForm2* w : {x, a, b, c})
        EXPECT_TRUE(w->Modified);
    EXPECT_EQ(Host.TextLines("c.pua", number), LineList{"c"});

    // A new object for the second round, so nothing is left over from the cancelled one.
    EditorCloseAnswers answers;
    Host.Questions.Yes(question("c.pua")).No(question("b.pua")).No(question("a.pua")).Yes(question("x.pua"));
    ASSERT_TRUE(answers.Ask(Host, Host.WorkspaceWindows()));
    // One Yes in a project is enough: c's answer counts for this project although a and b were
    // answered No.
    EXPECT_TRUE(answers.KeepsTextOf(number));
    EXPECT_TRUE(answers.KeepsTextOf(other));
    EXPECT_FALSE(Host.Model.Projects[0].Modified || Host.Model.Projects[1].Modified) << "asking changes nothing";
    // Takes in the texts answered Yes and clears the modified mark on every window asked about,
    // those answered No included.
    answers.Settle();
    EXPECT_EQ(Host.Editors().size(), 5u) << "the windows stay open";
    for (TForm2* w : {x, a, b, c, d})
        EXPECT_FALSE(w->Modified);
    // The No answers leave memory as it was, "a" and "b", while c and x arrive with the typed "1"
    // in front.
    EXPECT_EQ(Host.TextLines("a.pua", number), LineList{"a"});
    EXPECT_EQ(Host.TextLines("b.pua", number), LineList{"b"});
    EXPECT_EQ(Host.TextLines("c.pua", number), LineList{"1c"});
    EXPECT_EQ(Host.TextLines("x.pua", other), LineList{"1x"});
    // Index 0 is the project added first, which holds x, and index 1 the one with c; each had a
    // text taken in.
    EXPECT_TRUE(Host.Model.Projects[0].Modified);
    EXPECT_TRUE(Host.Model.Projects[1].Modified);
}

// --- the editor's text ----------------------------------------------------------------

TEST_F(EditorWindowTest, EveryByteButTheLineEndsRoundTripsThroughTheEditor)
{
    TForm2* w = FindEditor(Host, "bytes.pua", 0, true);
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    // The explicit length 5 keeps the NULs at both ends, since a string built from the bare
    // literal would end at the first one. The two empty lines at the end show that trailing line
    // ends are not dropped.
    const LineList lines = {all, "", std::string("\0mid\0", 5), "", ""};
    w->SetLines(lines);
    EXPECT_EQ(w->Lines(), lines);
    EXPECT_FALSE(w->Modified);
    EXPECT_FALSE(w->SynEdit1->isUndoAvailable()) << "the fill is no undo step";

    // An empty list is an empty editor; one empty line stays one line until edited.
    w->SetLines({});
    EXPECT_TRUE(w->Lines().empty());
    w->SetLines({""});
    EXPECT_EQ(w->Lines(), LineList{""});
    Type(w, "a");
    // The editor holds no characters here, as right after the fill with one empty line, but an
    // edit has come between, so it now reads as no lines.
    QTest::keyClick(w->SynEdit1, Qt::Key_Backspace);
    EXPECT_TRUE(w->Lines().empty());
}

TEST_F(EditorWindowTest, ALongTextIsFilledAsTheWholeTextInUtf8)
{
    // Megabytes of lines, filled a block at a time: every byte value, lines longer than a
    // block, and empty lines, wherever the blocks happen to end.
    TForm2* w = FindEditor(Host, "big.pua", 0, true);
    std::string every;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            every += char(b);
    LineList lines;
    for (int i = 0; i < 20000; ++i)
        lines.push_back(i % 7 == 0 ? std::string() : every.substr(size_t(i) % 200, 20 + size_t(i) % 50) + W1251("ёЯ№"));
    // One line of 3,145,728 letters, each two bytes in UTF-8, so about six megabytes without a
    // line end.
    lines.insert(lines.begin() + 9000, std::string(3 << 20, char(0xE6)));
    lines.push_back(std::string());
    std::string joined;
    // Line ends stand between lines and not after the last, so the empty last line shows as a
    // final line end.
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i > 0 ? "\n" : "") + lines[i];
    w->SetLines(lines);
    const long length = Send(w->SynEdit1, Sci::SCI_GETLENGTH);
    // This points into the editor's own buffer and holds only until the document is next changed,
    // so it is copied at once. The length is passed along because the text contains NULs.
    const char* text = reinterpret_cast<const char*>(Send(w->SynEdit1, Sci::SCI_GETCHARACTERPOINTER));
    // Compared inside EXPECT_TRUE, so a failure does not print megabytes of text.
    EXPECT_TRUE(std::string(text, size_t(length)) == Win1251ToUtf8(joined));
    EXPECT_EQ(w->Lines(), lines);
    EXPECT_FALSE(w->Modified);
    EXPECT_FALSE(w->SynEdit1->isUndoAvailable()) << "the fill is no undo step";
    // Typing after it is an undo step as before.
    Type(w, "a");
    EXPECT_TRUE(w->SynEdit1->isUndoAvailable());
}

TEST_F(EditorWindowTest, LinesSplitAtEveryKindOfLineEnd)
{
    TForm2* w = FindEditor(Host, "ends.pua", 0, true);
    // Text that came in from elsewhere (a drop keeps its line ends).
    const QByteArray mixed = "a\r\nb\rc\nd";
    w->SynEdit1->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)mixed.size(), mixed.constData());
    EXPECT_EQ(w->Lines(), (LineList{"a", "b", "c", "d"}));
    EXPECT_TRUE(w->Modified);
}

// --- the editor's settings ------------------------------------------------------------

TEST_F(EditorWindowTest, WindowLayoutTopToBottom)
{
    TForm2* w = FindEditor(Host, "layout.pua", 0, true);
    w->showNormal();
    w->resize(627, 447);
    // Lets pending resize and layout events run, so that the positions measured below are final.
    QApplication::processEvents();
    EXPECT_EQ(w->RzLabel1->text(), QStringLiteral("Поиск"));
    EXPECT_EQ(w->RzLabel1->height(), 13);
    EXPECT_EQ(w->RzPanel1->height(), 23);
    // QRect's bottom() and right() are the last pixel inside, one less than position plus size.
    // Hence the + 1 for a neighbour that touches and the - 1 for an edge that is flush.
    EXPECT_EQ(w->RzPanel1->y(), w->RzLabel1->geometry().bottom() + 1);
    EXPECT_EQ(w->RzImageComboBox1->width(), 171);
    EXPECT_EQ(w->RzImageComboBox1->geometry().right(), w->RzPanel1->width() - 1);
    EXPECT_EQ(w->RzEdit1->x(), 0);
    EXPECT_EQ(w->RzEdit1->geometry().right() + 1, w->RzImageComboBox1->x());
    EXPECT_EQ(w->SynEdit1->y(), w->RzPanel1->geometry().bottom() + 1);
    EXPECT_EQ(w->SynEdit1->geometry().bottom(), w->widget()->height() - 1);
    // The navigation list: 16-pixel icons, and entries 17 pixels high in its popup list.
    w->RzImageComboBox1->addItem(QStringLiteral("Комната"));
    EXPECT_EQ(w->RzImageComboBox1->iconSize(), QSize(16, 16));
    w->RzImageComboBox1->showPopup();
    EXPECT_EQ(w->RzImageComboBox1->view()->sizeHintForRow(0), 17);
    w->RzImageComboBox1->hidePopup();

    // A fixed-pitch font in every style, so that column 80 is one place on every line.
    auto width = [&](int style, const char* text) {
        return w->SynEdit1->SendScintilla(Sci::SCI_TEXTWIDTH, (unsigned long)style, text);
    };
    const long narrow = width(Sci::STYLE_DEFAULT, "iiii");
    // The narrowest and the widest letters come out equal only in a fixed-pitch font.
    EXPECT_EQ(width(Sci::STYLE_DEFAULT, "WWWW"), narrow);
    EXPECT_EQ(width(ScriptHighlighter::KeywordStyle, "WWWW"), narrow) << "bold";
    EXPECT_EQ(width(ScriptHighlighter::CommentStyle, "WWWW"), narrow) << "italic";
    // The gutter's font is 11 pixels high (8.25 points at 96 dots per inch).
    EXPECT_EQ(QFontInfo(ZeroBasedLineNumbers::GutterFont(w->SynEdit1)).pixelSize(), 11);
    // Scintilla keeps this size in hundredths of a point, so 8.25 points would be stored as 825.
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::STYLE_LINENUMBER),
              long(ZeroBasedLineNumbers::GutterFont(w->SynEdit1).pointSizeF() * Sci::SC_FONT_SIZE_MULTIPLIER));
}

TEST_F(EditorWindowTest, TabsIndentWithSpacesAndTheCaretGoesPastTheLineEnd)
{
    TForm2* w = FindEditor(Host, "tabs.pua", 0, true);
    w->SynEdit1->setFocus();
    // Tab at column 0 fills up to column 8, and Return starts the next line with the same eight
    // spaces.
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    Type(w, "if");
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    Type(w, "x");
    EXPECT_EQ(w->Lines(), (LineList{"        if", "        x"})) << "spaces, and the indentation above";

    // A selected block indents as a whole, and unindents with Shift+Tab.
    w->SynEdit1->selectAll();
    // With a selection Tab moves each selected line by one step, from 8 to 16 spaces, instead of
    // replacing the text; Shift+Tab takes the same step back.
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines(), (LineList{std::string(16, ' ') + "if", std::string(16, ' ') + "x"}));
    QTest::keyClick(w->SynEdit1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w->Lines(), (LineList{"        if", "        x"}));

    // Past the end of a line, typing fills the gap with spaces.
    w->SetLines({"ab", "long line"});
    // End puts the caret at column 2 after "ab". Three presses of Right take it to column 5 on the
    // same line rather than on to the next, so "!" comes after three filled-in spaces.
    QTest::keyClick(w->SynEdit1, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->SynEdit1, Qt::Key_Right);
    Type(w, "!");
    EXPECT_EQ(w->Lines(), (LineList{"ab   !", "long line"}));
}

} // namespace
