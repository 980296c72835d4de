// Editor windows: identity, opening, the save questions, the editor's text as
// Windows-1251 lines, and the editor's settings as a user meets them.
#include "app/ErrorHandler.h"
#include "editor/CaretLine.h"
#include "editor/EditorSettings.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/Completion.h"
#include "editor/ScriptHighlighter.h"
#include "editor/Win1251Guard.h"
#include "editor/ZeroBasedLineNumbers.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {
using Sci = QsciScintillaBase;
using Answer = Dialogs::Answer;

const std::string kNew = W1251("новый.pua");
const QString kNewQuestion = QStringLiteral("Текст \"новый.pua\" изменен. Сохранить?");

long Send(QsciScintilla* e, unsigned msg, unsigned long w = 0, long l = 0)
{
    return e->SendScintilla(msg, w, l);
}

// Types into the editor the way a keyboard does, one character per key press and
// release (QTest's own typing knows only Latin-1).
void Type(QWidget* target, const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const int key = c < 0x80 ? int(QChar(char16_t(c)).toUpper().unicode()) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, one);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, one);
        QApplication::sendEvent(target, &release);
    }
}

void Type(TForm2* w, const QString& text)
{
    Type(w->SynEdit1, text);
}

class EditorWindowTest : public ::testing::Test {
protected:
    TestHost Host;

    // A project with one module, made current.
    int Project(const char* title, const std::string& name, const LineList& lines)
    {
        const int number = Host.AddProject(W1251(title));
        Host.AddModule(number, name, lines);
        return number;
    }

    TForm2* Open(const std::string& name)
    {
        OpenText(Host, name);
        return FindEditor(Host, name, Host.Model.CurrentProject, false);
    }

    project& Current() { return *Host.Model.Current(); }
};

// --- identity and opening -------------------------------------------------------------

TEST_F(EditorWindowTest, TwoProjectsWithTheSameFileNameHaveTwoWindowsToldApartByTag)
{
    const int first = Project("Первый", kNew, W1251Lines({"первый"}));
    const int second = Project("Второй", kNew, W1251Lines({"второй"}));
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);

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

    const int before = Host.UpdateCommandsCalls;
    EXPECT_EQ(FindEditor(Host, kNew, Host.Model.CurrentProject, false), w);
    EXPECT_EQ(Host.UpdateCommandsCalls, before) << "a match refreshes nothing";

    EXPECT_EQ(FindEditor(Host, "missing.pua", -1, false), nullptr);
    EXPECT_EQ(Host.UpdateCommandsCalls, before + 1) << "no match still refreshes";
    EXPECT_EQ(Host.Editors().size(), 1u);

    // Created for a negative number: tag 0, empty, in front, with the completion bound.
    TForm2* created = FindEditor(Host, "other.pua", -5, true);
    ASSERT_TRUE(created);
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
    EXPECT_EQ(w->RzImageComboBox1->count(), 1);

    // The text in memory changes, the editor is left alone: opening again keeps it.
    Host.Model.Texts[0].Lines = W1251Lines({"другой"});
    Current().ActiveFile.clear();
    EXPECT_EQ(Open(kNew), w);
    EXPECT_EQ(Host.Editors().size(), 1u);
    EXPECT_EQ(w->Lines(), W1251Lines({":зал", "текст"}));
    EXPECT_EQ(Current().ActiveFile, kNew);
    EXPECT_EQ(w->RzImageComboBox1->count(), 1) << "the list shows the file's landmarks once";

    // Deleted down to no lines at all: the next open refills it from memory.
    w->SynEdit1->setFocus();
    QTest::keyClick(w->SynEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->SynEdit1, Qt::Key_Delete);
    EXPECT_TRUE(w->Lines().empty());
    EXPECT_TRUE(w->Modified);
    EXPECT_EQ(Open(kNew), w);
    EXPECT_EQ(w->Lines(), W1251Lines({"другой"}));
}

TEST_F(EditorWindowTest, OpenTextForANameTheCurrentProjectLacksDoesNothing)
{
    const int first = Project("Первый", "a.pua", {"x"});
    Project("Второй", "b.pua", {"y"});
    const int calls = Host.UpdateCommandsCalls;
    OpenText(Host, "a.pua"); // a text of another project
    OpenText(Host, "c.pua");
    EXPECT_TRUE(Host.Editors().empty());
    EXPECT_EQ(Host.UpdateCommandsCalls, calls);
    EXPECT_TRUE(Current().ActiveFile.empty());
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
    const int enabled = Host.EditMenuEnabled;

    Host.Area->setActiveSubWindow(a);
    EXPECT_EQ(Current().ActiveFile, "a.pua");
    EXPECT_EQ(Host.EditMenuEnabled, enabled + 1);
    EXPECT_EQ(Host.Popup->Editor(), a->SynEdit1);

    // The current project's, not the window's own project's, whatever the tag says.
    const int second = Project("Второй", "c.pua", {"z"});
    Host.Area->setActiveSubWindow(b);
    EXPECT_EQ(Host.Model.Projects[size_t(Host.Model.FindProject(second))].ActiveFile, "b.pua");
    EXPECT_EQ(Host.Model.Projects[size_t(Host.Model.FindProject(first))].ActiveFile, "a.pua");
}

// --- closing and the save questions ---------------------------------------------------

TEST_F(EditorWindowTest, ClosingAskedOnlyWhenModifiedAndTheAnswerDecides)
{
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
        TestHost host;
        const int number = host.AddProject(W1251("П"));
        host.AddModule(number, kNew, W1251Lines({"было"}));
        OpenText(host, kNew);
        QPointer<TForm2> w = FindEditor(host, kNew, number, false);
        ASSERT_TRUE(w);
        // What the last Enter copied back, then more typing.
        Type(w, QStringLiteral("а"));
        host.Model.Texts[0].Lines = w->Lines();
        const LineList copied = w->Lines();
        Type(w, QStringLiteral("б"));
        ASSERT_TRUE(w->Modified);

        if (c.answer == Answer::Yes)
            host.Questions.Yes(kNewQuestion);
        else if (c.answer == Answer::No)
            host.Questions.No(kNewQuestion);
        else
            host.Questions.Cancel(kNewQuestion);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(w.isNull(), c.closes);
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
        EXPECT_EQ(host.Questions.Texts(ScriptedDialogs::Kind::YesNoCancel).size(), c.closes ? 1 : 2);
    }
}

// Yes takes the text into its own project, the window's, whichever project is current.
TEST_F(EditorWindowTest, YesAtAnEditorsCloseMarksTheProjectOfItsText)
{
    const int first = Project("Первый", kNew, {"один"});
    const int second = Project("Второй", kNew, {"два"});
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
    TForm2* w = FindEditor(Host, W1251("ничей.pua"), Host.Model.CurrentProject, true);
    Type(w, QStringLiteral("текст"));
    Host.Questions.Yes(QStringLiteral("Текст \"ничей.pua\" изменен. Сохранить?"));
    QPointer<TForm2> guard = w;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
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
    w->SynEdit1->SendScintilla(Sci::SCI_APPENDTEXT, (unsigned long)chinese.size(), chinese.constData());
    QStringList errors;
    const ErrorHandler previous = SetErrorHandler([&](const QString& m) { errors << m; });
    Host.Questions.Yes(kNewQuestion);
    QPointer<TForm2> guard = w;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetErrorHandler(previous);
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
    Host.Model.SelectProject(other);
    auto question = [](const char* name) { return QStringLiteral("Текст \"%1\" изменен. Сохранить?").arg(name); };

    // Front to back: c (last opened), b, a, x; d is not modified and not asked.
    EditorCloseAnswers cancelled;
    Host.Questions.Yes(question("c.pua")).No(question("b.pua")).Cancel(question("a.pua"));
    EXPECT_FALSE(cancelled.Ask(Host, Host.WorkspaceWindows()));
    EXPECT_FALSE(cancelled.KeepsTextOf(number)) << "no answer counts after a Cancel";
    for (TForm2* w : {x, a, b, c})
        EXPECT_TRUE(w->Modified);
    EXPECT_EQ(Host.TextLines("c.pua", number), LineList{"c"});

    EditorCloseAnswers answers;
    Host.Questions.Yes(question("c.pua")).No(question("b.pua")).No(question("a.pua")).Yes(question("x.pua"));
    ASSERT_TRUE(answers.Ask(Host, Host.WorkspaceWindows()));
    EXPECT_TRUE(answers.KeepsTextOf(number));
    EXPECT_TRUE(answers.KeepsTextOf(other));
    EXPECT_FALSE(Host.Model.Projects[0].Modified || Host.Model.Projects[1].Modified) << "asking changes nothing";
    answers.Settle();
    EXPECT_EQ(Host.Editors().size(), 5u) << "the windows stay open";
    for (TForm2* w : {x, a, b, c, d})
        EXPECT_FALSE(w->Modified);
    EXPECT_EQ(Host.TextLines("a.pua", number), LineList{"a"});
    EXPECT_EQ(Host.TextLines("b.pua", number), LineList{"b"});
    EXPECT_EQ(Host.TextLines("c.pua", number), LineList{"1c"});
    EXPECT_EQ(Host.TextLines("x.pua", other), LineList{"1x"});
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
    lines.insert(lines.begin() + 9000, std::string(3 << 20, char(0xE6)));
    lines.push_back(std::string());
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i > 0 ? "\n" : "") + lines[i];
    w->SetLines(lines);
    const long length = Send(w->SynEdit1, Sci::SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(Send(w->SynEdit1, Sci::SCI_GETCHARACTERPOINTER));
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

TEST_F(EditorWindowTest, CharactersWindows1251CannotHoldAreRefusedWhereTheyEnter)
{
    TForm2* w = FindEditor(Host, "guard.pua", 0, true);
    w->SetLines({W1251("Привет")});
    w->SynEdit1->setFocus();
    QTest::keyClick(w->SynEdit1, Qt::Key_End);
    w->Modified = false;
    const QString refused = QStringLiteral("Символ \"中\" (U+4E2D) нельзя записать в кодировке Windows-1251");

    // Pasted: nothing of the pasted text goes in, also not its encodable part.
    QApplication::clipboard()->setText(QStringLiteral(" мир 中"));
    QTest::keyClick(w->SynEdit1, Qt::Key_V, Qt::ControlModifier);
    w->SynEdit1->paste(); // the menus' way
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет")});
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(Host.Statuses, (QStringList{refused, refused}));

    // Typed.
    Type(w, QStringLiteral("中"));
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет")});
    EXPECT_EQ(Host.Statuses.size(), 3);

    // Dropped: the drag is not accepted, so nothing can be dropped.
    QMimeData bad;
    bad.setText(QStringLiteral("中"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &bad, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &drop);
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет")});
    EXPECT_EQ(Host.Statuses.size(), 4);

    // What the code page holds goes in, 0x98 (U+0098) included.
    QApplication::clipboard()->setText(QStringLiteral(", мир №\u0098"));
    QTest::keyClick(w->SynEdit1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->Lines(), LineList{W1251("Привет, мир №") + "\x98"});
    EXPECT_TRUE(w->Modified);
    QMimeData good;
    good.setText(QStringLiteral("ё"));
    QDragEnterEvent goodEnter(QPoint(5, 5), Qt::CopyAction, &good, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &goodEnter);
    QDropEvent goodDrop(QPointF(5, 5), Qt::CopyAction, &good, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->SynEdit1->viewport(), &goodDrop);
    EXPECT_EQ(w->Lines().front().find(W1251("ё")), 0u) << "dropped at the start of the line";
    EXPECT_EQ(Host.Statuses.size(), 4);
}

// --- the editor's settings ------------------------------------------------------------

TEST_F(EditorWindowTest, WindowLayoutTopToBottom)
{
    TForm2* w = FindEditor(Host, "layout.pua", 0, true);
    w->showNormal();
    w->resize(627, 447);
    QApplication::processEvents();
    EXPECT_EQ(w->RzLabel1->text(), QStringLiteral("Поиск"));
    EXPECT_EQ(w->RzLabel1->height(), 13);
    EXPECT_EQ(w->RzPanel1->height(), 23);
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
    EXPECT_EQ(width(Sci::STYLE_DEFAULT, "WWWW"), narrow);
    EXPECT_EQ(width(ScriptHighlighter::KeywordStyle, "WWWW"), narrow) << "bold";
    EXPECT_EQ(width(ScriptHighlighter::CommentStyle, "WWWW"), narrow) << "italic";
    // The gutter's font is 11 pixels high (8.25 points at 96 dots per inch).
    EXPECT_EQ(QFontInfo(ZeroBasedLineNumbers::GutterFont(w->SynEdit1)).pixelSize(), 11);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_STYLEGETSIZEFRACTIONAL, Sci::STYLE_LINENUMBER),
              long(ZeroBasedLineNumbers::GutterFont(w->SynEdit1).pointSizeF() * Sci::SC_FONT_SIZE_MULTIPLIER));
}

TEST_F(EditorWindowTest, GutterNumbersTheFirstLineZeroAndOnlyLinesOnScreenCost)
{
    TForm2* w = FindEditor(Host, "long.pua", 0, true);
    LineList lines(5000, "x");
    w->SetLines(lines);
    QApplication::processEvents();
    auto* numbers = w->SynEdit1->findChild<ZeroBasedLineNumbers*>();
    ASSERT_TRUE(numbers);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETMARGINTYPEN, 0), long(Sci::SC_MARGIN_RTEXT));
    EXPECT_EQ(numbers->ShownText(0), QStringLiteral("0"));
    EXPECT_EQ(numbers->ShownText(1), QStringLiteral("1"));
    EXPECT_TRUE(numbers->ShownText(4999).isEmpty()) << "not on screen yet";

    w->SynEdit1->setCursorPosition(4999, 0);
    w->SynEdit1->ensureLineVisible(4999);
    QApplication::processEvents();
    EXPECT_EQ(numbers->ShownText(4999), QStringLiteral("4999"));

    // Collapsing a block brings the lines after it on screen, numbered as they are.
    LineList blocks{"top"};
    for (int i = 0; i < 10; ++i) {
        blocks.push_back("if x then");
        for (int j = 0; j < 20; ++j)
            blocks.push_back("  y");
        blocks.push_back("end");
    }
    w->SetLines(blocks);
    QApplication::processEvents();
    ASSERT_TRUE(numbers->ShownText(40).isEmpty());
    w->SynEdit1->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L); // nothing left to style later
    QApplication::processEvents();
    w->SynEdit1->foldLine(1); // the caret stays on line 0
    QApplication::processEvents();
    EXPECT_EQ(numbers->ShownText(23), QStringLiteral("23"));
    EXPECT_EQ(numbers->ShownText(40), QStringLiteral("40"));

    // A line inserted on top renumbers what is shown.
    w->SynEdit1->setCursorPosition(0, 0);
    QApplication::processEvents();
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(numbers->ShownText(0), QStringLiteral("0"));
    EXPECT_EQ(numbers->ShownText(1), QStringLiteral("1"));
    EXPECT_EQ(numbers->ShownText(2), QStringLiteral("2"));
}

// The gutter's filter sees the viewport's last events (the focus leaving it among them)
// while the editor around it is being destroyed; it must not ask the editor anything
// then, which the sanitizers' build (make asan) reports as a call on a dead object.
TEST_F(EditorWindowTest, AnEditorHoldingTheFocusIsDestroyedWithoutTouchingIt)
{
    Host.Main.show();
    QApplication::setActiveWindow(&Host.Main);
    TForm2* w = FindEditor(Host, "focus.pua", 0, true);
    w->SynEdit1->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->SynEdit1->viewport()->hasFocus() || w->SynEdit1->hasFocus());
    QPointer<QsciScintilla> editor = w->SynEdit1;
    delete w;
    EXPECT_TRUE(editor.isNull());
}

TEST_F(EditorWindowTest, LinesWrapAtColumn80OrAtANarrowerWindowsEdge)
{
    TForm2* w = FindEditor(Host, "wrap.pua", 0, true);
    w->showNormal();
    w->resize(1000, 447);
    w->SetLines({std::string(80, 'x'), std::string(81, 'x'), std::string(200, 'x'),
                 std::string(40, 'x') + " " + std::string(45, 'y')});
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETEDGECOLUMN), 80);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETEDGEMODE), long(Sci::EDGE_LINE));
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 1), 2);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 2), 3);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 3), 2) << "words wrap whole";

    w->resize(400, 447); // narrower than 80 columns
    QApplication::processEvents();
    EXPECT_GT(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
    w->resize(1000, 447);
    QApplication::processEvents();
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_WRAPCOUNT, 0), 1);
}

TEST_F(EditorWindowTest, CaretLineTextIsNavyOnTheCaretsLineOnly)
{
    TForm2* w = FindEditor(Host, "caret.pua", 0, true);
    w->SetLines({"first", "second"});
    QApplication::processEvents();
    auto navyAt = [&](long pos) {
        return Send(w->SynEdit1, Sci::SCI_INDICATORVALUEAT, CaretLine::Indicator, pos);
    };
    EXPECT_EQ(navyAt(1), 1);
    EXPECT_EQ(navyAt(8), 0);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETCARETLINEBACK), 0x00FFFF) << "yellow";
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_INDICGETFORE, CaretLine::Indicator), 0x800000) << "navy";
    QTest::keyClick(w->SynEdit1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(navyAt(1), 0);
    EXPECT_EQ(navyAt(8), 1);
    Type(w, "more");
    QApplication::processEvents();
    EXPECT_EQ(navyAt(long(w->SynEdit1->length()) - 1), 1) << "the line's new text too";
}

TEST_F(EditorWindowTest, TrailingBlanksGoWhenTheUserLeavesTheLine)
{
    TForm2* w = FindEditor(Host, "trim.pua", 0, true);
    w->SynEdit1->setFocus();
    Type(w, "abc   ");
    EXPECT_EQ(w->Lines(), LineList{"abc   "}) << "the caret's line keeps what was typed";
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    EXPECT_EQ(w->Lines(), (LineList{"abc", ""})) << "Enter ends the line without its blanks";

    Type(w, "x  ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"abc", "x"}));

    // Lines the user did not type on keep their blanks.
    w->SetLines({"keep  ", "y"});
    QTest::keyClick(w->SynEdit1, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"keep  ", "y"}));

    // Undo moving the caret off the line typed on trims nothing, so redo still works.
    w->SetLines({"a", "b  "});
    Type(w, "x"); // on line 0
    w->SynEdit1->setCursorPosition(1, 3);
    QApplication::processEvents();
    Type(w, "c"); // on line 1, which now ends "  c"
    QTest::keyClick(w->SynEdit1, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->SynEdit1, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->Lines(), (LineList{"a", "b  "}));
    QTest::keyClick(w->SynEdit1, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(w->SynEdit1, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->Lines(), (LineList{"xa", "b  c"}));
}

TEST_F(EditorWindowTest, TabsIndentWithSpacesAndTheCaretGoesPastTheLineEnd)
{
    TForm2* w = FindEditor(Host, "tabs.pua", 0, true);
    w->SynEdit1->setFocus();
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    Type(w, "if");
    QTest::keyClick(w->SynEdit1, Qt::Key_Return);
    Type(w, "x");
    EXPECT_EQ(w->Lines(), (LineList{"        if", "        x"})) << "spaces, and the indentation above";

    // A selected block indents as a whole, and unindents with Shift+Tab.
    w->SynEdit1->selectAll();
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines(), (LineList{std::string(16, ' ') + "if", std::string(16, ' ') + "x"}));
    QTest::keyClick(w->SynEdit1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w->Lines(), (LineList{"        if", "        x"}));

    // In leading blanks Tab and Backspace line up with the word starts above.
    w->SetLines({"  local x = 1", "", "y"});
    w->SynEdit1->setCursorPosition(1, 0);
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[1], "  ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[1], "        ");
    QTest::keyClick(w->SynEdit1, Qt::Key_Backspace);
    EXPECT_EQ(w->Lines()[1], "  ");
    w->SynEdit1->setCursorPosition(2, 0); // the nearest non-blank line above decides
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[2], "  y");
    w->SynEdit1->setCursorPosition(0, 0); // nothing above: a tab stop
    QTest::keyClick(w->SynEdit1, Qt::Key_Tab);
    EXPECT_EQ(w->Lines()[0], "          local x = 1");

    // Past the end of a line, typing fills the gap with spaces.
    w->SetLines({"ab", "long line"});
    QTest::keyClick(w->SynEdit1, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->SynEdit1, Qt::Key_Right);
    Type(w, "!");
    EXPECT_EQ(w->Lines(), (LineList{"ab   !", "long line"}));
}

TEST_F(EditorWindowTest, HelpKeysDoNothingInTheEditor)
{
    TForm2* w = FindEditor(Host, "help.pua", 0, true);
    int fired = 0;
    QAction help(&Host.Main);
    help.setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_F1)});
    Host.Main.addAction(&help);
    QObject::connect(&help, &QAction::triggered, [&] { ++fired; });
    Host.Main.activateWindow();
    w->SynEdit1->setFocus();
    w->SetLines({"text"});
    QTest::keyClick(w->SynEdit1, Qt::Key_F1);
    QTest::keyClick(w->SynEdit1, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(w->Lines(), LineList{"text"});
    EXPECT_FALSE(w->Modified);
}

// A wrapping editor keeps the layouts of the lines on screen only (a layout of every line
// makes styling a long text line by line grow with the square of its lines), through
// filling, resizing and restyling.
TEST_F(EditorWindowTest, WrappingKeepsOnlyTheLayoutsOfThePage)
{
    TForm2* w = FindEditor(Host, "wrap.pua", 0, true);
    QsciScintilla* e = w->SynEdit1;
    EXPECT_EQ(Send(e, Sci::SCI_GETWRAPMODE), long(Sci::SC_WRAP_WORD));
    EXPECT_EQ(Send(e, Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
    w->showNormal();
    w->SetLines({std::string(200, 'x'), "x"});
    w->resize(400, 447);
    Send(e, Sci::SCI_COLOURISE, 0, -1);
    QApplication::processEvents();
    EXPECT_EQ(Send(e, Sci::SCI_GETLAYOUTCACHE), long(Sci::SC_CACHE_PAGE));
    EXPECT_GT(Send(e, Sci::SCI_WRAPCOUNT, 0), 2);
}

} // namespace
