// Find and replace in a real editor window: the dialogs' buttons, the "Правка" commands
// and the search box's search, with Russian texts held by a QsciScintilla.
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/FindDialogs.h"
#include "editor/FindReplace.h"
#include "support/TestHost.h"
#include "text/CodePage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <random>

namespace {
using Sci = QsciScintillaBase;

long Send(QsciScintilla* e, unsigned msg, unsigned long w = 0, long l = 0)
{
    return e->SendScintilla(msg, w, l);
}

const std::string kFile = W1251("глава.pua");

class FindReplaceTest : public ::testing::Test {
protected:
    TestHost Host;
    FindState State{Host, &Host.Main};
    int Number = Host.AddProject(W1251("Сказка"));

    // The project's module, opened in its editor as the tree opens it.
    TForm2* Open(std::initializer_list<const char*> lines)
    {
        Host.AddModule(Number, kFile, W1251Lines(lines));
        OpenText(Host, kFile);
        TForm2* w = FindEditor(Host, kFile, Number, false);
        EXPECT_NE(w, nullptr);
        return w;
    }

    TLSFindDialogW& Find() { return State.LSFindDialogW1(); }
    TLSReplaceDialogW& Replace() { return State.LSReplaceDialogW1(); }

    void FindNext(const char* text)
    {
        Find().SetFindTextW(QString::fromUtf8(text));
        Find().FindNextButton->click();
    }

    void SetReplace(const char* pattern, const char* with)
    {
        Replace().SetFindTextW(QString::fromUtf8(pattern));
        Replace().SetReplaceTextW(QString::fromUtf8(with));
    }

    static QString Selected(TForm2* w) { return w->SynEdit1->selectedText(); }
    // The editor's text before the selection start, as the user sees it.
    static QString Before(TForm2* w)
    {
        const long start = Send(w->SynEdit1, Sci::SCI_GETSELECTIONSTART);
        return w->SynEdit1->text().toUtf8().left(start);
    }
    static void Caret(TForm2* w, long pos) { Send(w->SynEdit1, Sci::SCI_GOTOPOS, (unsigned long)pos); }
    int Beeps() const { return Host.Questions.Beeps; }
};
} // namespace

TEST_F(FindReplaceTest, FindNextWalksTheMatchesThenGoesOnFromTheTop)
{
    TForm2* w = Open({"Жил-был кот.", "Кот любил молоко, а кот — сметану."});
    FindNext("кот");
    EXPECT_EQ(Selected(w), QStringLiteral("кот"));
    EXPECT_EQ(Before(w), QStringLiteral("Жил-был "));
    EXPECT_EQ(State.FoundPos, 9);

    // Match case on (the box's default): "Кот" at the start of the second line is passed
    // over. The joined text counts CR LF between the lines, the editor only its LF.
    Find().FindNextButton->click();
    EXPECT_EQ(Before(w), QStringLiteral("Жил-был кот.\nКот любил молоко, а "));
    EXPECT_EQ(State.FoundPos, 12 + 2 + 20 + 1);

    N23Click(State); // Ctrl+L after the last match: the first one again, and a word why
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Before(w), QStringLiteral("Жил-был "));
    EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Достигнут конец текста, поиск продолжен с начала"));

    // After a character of three UTF-8 bytes (the dash).
    Find().SetFindTextW(QStringLiteral("сметану"));
    N23Click(State);
    EXPECT_EQ(Selected(w), QStringLiteral("сметану"));
}

TEST_F(FindReplaceTest, F3StartsFromTheSelectionStart)
{
    TForm2* w = Open({"абвгдежзийкот кот"});
    Caret(w, QStringLiteral("абвгдежзий").toUtf8().size()); // offset 10
    N20Click(State);
    EXPECT_EQ(State.FoundPos, 10);
    EXPECT_TRUE(Find().isVisible());
    // The first find-next searches from position 10 + 3 on: the match at the caret is
    // behind it.
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 15);
    EXPECT_EQ(Before(w), QStringLiteral("абвгдежзийкот "));

    Caret(w, 0);
    N20Click(State);
    EXPECT_EQ(State.FoundPos, 0);
    Find().FindNextButton->click();
    EXPECT_EQ(State.FoundPos, 11);
}

TEST_F(FindReplaceTest, WholeWordIsAWordBetweenNonWordCharactersAndMatchCaseCounts)
{
    TForm2* w = Open({"<a href=\"ворота\">ворота</a>", ":ворота", "воротами и ворота", "Ёлка и ёлка"});
    Find().WholeWordBox->setChecked(true);
    FindNext("ворота");
    // Every whole "ворота": in quotes, before a tag, after the colon, at the line end; never
    // inside "воротами"; the selection is the word itself.
    QStringList before;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Selected(w), QStringLiteral("ворота")) << i;
        before << Before(w);
        Find().FindNextButton->click();
    }
    EXPECT_EQ(before, QStringList({QStringLiteral("<a href=\""), QStringLiteral("<a href=\"ворота\">"),
                                   QStringLiteral("<a href=\"ворота\">ворота</a>\n:"),
                                   QStringLiteral("<a href=\"ворота\">ворота</a>\n:ворота\nворотами и ")}));
    EXPECT_EQ(Beeps(), 0);

    // Case: off, Cyrillic letters of either case match, Ё and ё too; on, they must be equal.
    Find().WholeWordBox->setChecked(false);
    Find().MatchCaseBox->setChecked(false);
    State.FoundPos = 0;
    FindNext("ЁЛКА");
    EXPECT_EQ(Selected(w), QStringLiteral("Ёлка"));
    Find().MatchCaseBox->setChecked(true);
    State.FoundPos = 0;
    FindNext("ёлка");
    EXPECT_EQ(Selected(w), QStringLiteral("ёлка"));
    State.FoundPos = 0;
    FindNext("ЁЛКА");
    EXPECT_EQ(Beeps(), 1);
}

TEST_F(FindReplaceTest, NothingFoundBeepsAndChangesNothing)
{
    TForm2* w = Open({"Жил-был кот."});
    Caret(w, 4); // after "Жи"
    FindNext("пёс");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(State.FoundPos, 0);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETCURRENTPOS), 4);
    FindNext(""); // an empty text finds nothing either
    EXPECT_EQ(Beeps(), 2);
    FindNext("\u4e00"); // nor does a character no text can hold
    EXPECT_EQ(Beeps(), 3);
}

TEST_F(FindReplaceTest, FindNextWithAnEmptyTextShowsTheDialog)
{
    Open({"кот"});
    EXPECT_FALSE(Find().isVisible());
    N23Click(State);
    EXPECT_TRUE(Find().isVisible());
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(State.FoundPos, 0);
}

TEST_F(FindReplaceTest, SearchBoxTypingStartsAtTheTopUntilEnter)
{
    TForm2* w = Open({"xa yab zab"});
    SearchBoxFind(State, QStringLiteral("a"), false);
    EXPECT_EQ(Before(w), QStringLiteral("x"));
    SearchBoxFind(State, QStringLiteral("ab"), false);
    EXPECT_EQ(Before(w), QStringLiteral("xa y"));
    SearchBoxFind(State, QStringLiteral("ab"), true); // Enter
    EXPECT_EQ(Before(w), QStringLiteral("xa yab z"));
    EXPECT_EQ(Find().FindTextW(), QStringLiteral("ab"));
    EXPECT_TRUE(Find().Options().testFlag(frFindNext));
}

TEST_F(FindReplaceTest, ReplaceTakesTheSelectionWhenItIsAMatchElseTheFirstFromTheTop)
{
    TForm2* w = Open({"кот и кот", "кот"});
    SetReplace("кот", "пёс");
    FindNext("кот");
    Find().FindNextButton->click(); // the second "кот" selected
    Replace().ReplaceButton->click();
    EXPECT_EQ(w->Lines(), W1251Lines({"кот и пёс", "кот"}));

    Caret(w, 2); // nothing selected: the first occurrence from the top
    Replace().ReplaceButton->click();
    EXPECT_EQ(w->Lines(), W1251Lines({"пёс и пёс", "кот"}));
    EXPECT_FALSE(Replace().Options().testFlag(frFindNext));

    w->SynEdit1->undo(); // one replacement is one undo step
    EXPECT_EQ(w->Lines(), W1251Lines({"кот и пёс", "кот"}));
    EXPECT_EQ(Beeps(), 0);

    SetReplace("лиса", "волк"); // nowhere: a beep, nothing replaced
    Replace().ReplaceButton->click();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(w->Lines(), W1251Lines({"кот и пёс", "кот"}));
}

TEST_F(FindReplaceTest, ReplaceAllEndsWhenTheReplacementHoldsTheSearchText)
{
    TForm2* w = Open({"кот и кот —", "", "кошка, кот"});
    SetReplace("кот", "котокот");
    Replace().ReplaceAllButton->click();
    EXPECT_EQ(w->Lines(), W1251Lines({"котокот и котокот —", "", "кошка, котокот"}));
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Заменено: 3"));
    EXPECT_EQ(State.FoundPos, 0);
    EXPECT_EQ(Send(w->SynEdit1, Sci::SCI_GETLINECOUNT), 3);
    EXPECT_EQ(w->SynEdit1->text(), QStringLiteral("котокот и котокот —\n\nкошка, котокот"));

    w->SynEdit1->undo(); // all of it is one step
    EXPECT_EQ(w->Lines(), W1251Lines({"кот и кот —", "", "кошка, кот"}));
}

TEST_F(FindReplaceTest, ReplaceAllReplacesWholeWordsOnlyAndSaysHowMany)
{
    TForm2* w = Open({"Кот и кот, котёнок и кот", "кот"});
    Replace().WholeWordBox->setChecked(true);
    Replace().MatchCaseBox->setChecked(true);
    SetReplace("кот", "пёс");
    Replace().ReplaceAllButton->click();
    EXPECT_EQ(w->Lines(), W1251Lines({"Кот и пёс, котёнок и пёс", "пёс"}));
    EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Заменено: 3"));
    EXPECT_TRUE(w->Modified);

    SetReplace("мышь", "пёс"); // none: a beep, and the count says so
    Replace().ReplaceAllButton->click();
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Host.Statuses.last(), QStringLiteral("Заменено: 0"));
    Replace().WholeWordBox->setChecked(false);
}

TEST_F(FindReplaceTest, TheReplaceDialogTakesTheSelectedText)
{
    TForm2* w = Open({"Жил-был кот."});
    Caret(w, 0);
    w->SynEdit1->setSelection(0, 8, 0, 11);
    N21Click(State);
    EXPECT_EQ(Replace().FindTextW(), QStringLiteral("кот"));
    w->SynEdit1->setSelection(0, 0, 0, 0);
    Replace().SetFindTextW(QStringLiteral("пёс"));
    N21Click(State); // nothing selected: the text stays
    EXPECT_EQ(Replace().FindTextW(), QStringLiteral("пёс"));
}

TEST_F(FindReplaceTest, EditorHoldingCrLfLineEnds)
{
    TForm2* w = Open({"x"});
    const QByteArray text = QStringLiteral("пёс\r\nкот\r\nкот").toUtf8();
    w->SynEdit1->SendScintilla(Sci::SCI_SETTEXT, text.constData());
    FindNext("кот");
    Find().FindNextButton->click();
    EXPECT_EQ(State.FoundPos, 11);
    EXPECT_EQ(Before(w), QStringLiteral("пёс\r\nкот\r\n"));
    N20Click(State);
    EXPECT_EQ(State.FoundPos, 10);
}

TEST_F(FindReplaceTest, WithoutAnEditorTheFileOpensFromItsText)
{
    Host.AddModule(Number, kFile, W1251Lines({"Жил-был кот."}));
    Host.Model.Current()->ActiveFile = kFile;
    ASSERT_TRUE(Host.Editors().empty());
    FindNext("кот");
    ASSERT_EQ(Host.Editors().size(), 1u);
    TForm2* w = Host.Editors().front();
    EXPECT_EQ(w->Caption(), kFile);
    EXPECT_EQ(w->Tag, Number);
    EXPECT_EQ(Selected(w), QStringLiteral("кот"));
    EXPECT_EQ(State.FoundPos, 9);
}

TEST_F(FindReplaceTest, WithoutAnEditorOrATextNothingHappens)
{
    Host.Model.Current()->ActiveFile = W1251("нет.pua");
    FindNext("кот");
    SetReplace("кот", "пёс");
    Replace().ReplaceAllButton->click();
    N20Click(State);
    EXPECT_TRUE(Host.Editors().empty());
    EXPECT_EQ(Beeps(), 0);

    // A window of that name in another project is not the target either.
    const int other = Host.AddProject(W1251("Другая"));
    Host.AddModule(other, kFile, W1251Lines({"кот"}));
    OpenText(Host, kFile);
    Host.Model.SelectProject(Number);
    Host.Model.Current()->ActiveFile = kFile;
    FindNext("кот");
    EXPECT_EQ(Host.Editors().size(), 1u);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(Host.Editors().front()->SynEdit1->selectedText().isEmpty());
}

TEST_F(FindReplaceTest, DialogsKeepTheirTextsAndOptions)
{
    Find().SetFindTextW(QString(300, QChar(u'я')));
    EXPECT_EQ(Find().FindTextW().size(), TLSFindDialogW::MaxTextLength);
    EXPECT_TRUE(Find().Options().testFlag(frDown));
    EXPECT_TRUE(Find().Options().testFlag(frHideUpDown));

    Replace().SetOptions(Replace().Options() | frFindNext | frWholeWord);
    EXPECT_TRUE(Replace().WholeWordBox->isChecked());
    Replace().ReplaceAllButton->click(); // no editor: nothing to do, but the flags change
    EXPECT_TRUE(Replace().Options().testFlag(frReplaceAll));
    EXPECT_FALSE(Replace().Options().testFlag(frFindNext));
    Replace().ReplaceButton->click();
    EXPECT_FALSE(Replace().Options().testFlag(frReplaceAll));
    EXPECT_TRUE(Replace().Options().testFlag(frReplace));
    EXPECT_EQ(Replace().windowTitle(), QStringLiteral("Заменить"));
    EXPECT_EQ(Find().windowTitle(), QStringLiteral("Найти"));
}

// The searches keep the joined text of an unchanged editor: every kind of change in
// between is seen by the next search, the positions and the selection follow it.
TEST_F(FindReplaceTest, SearchesSeeEveryChangeMadeSinceTheLastOne)
{
    TForm2* w = Open({"Жил-был кот.", "Кот любил молоко."});
    QsciScintilla* e = w->SynEdit1;
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 9);

    // Typed in front of the match: the same search finds it further on.
    Caret(w, 0);
    e->SendScintilla(Sci::SCI_ADDTEXT, 5UL, QByteArray("ёж ").constData());
    State.FoundPos = 0;
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 12);
    EXPECT_EQ(Before(w), QStringLiteral("ёж Жил-был "));

    // A change of one character for another of the same size.
    Send(e, Sci::SCI_SETTARGETRANGE, 0UL, 2L);
    e->SendScintilla(Sci::SCI_REPLACETARGET, 2UL, QByteArray("я").constData());
    State.FoundPos = 0;
    FindNext("яж");
    EXPECT_EQ(State.FoundPos, 1);
    EXPECT_EQ(Selected(w), QStringLiteral("яж"));

    // A change nobody heard of (signals blocked) that changes the length.
    e->blockSignals(true);
    e->SendScintilla(Sci::SCI_SETTEXT, QStringLiteral("пёс\nмышь кот").toUtf8().constData());
    e->blockSignals(false);
    State.FoundPos = 0;
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 11);
    EXPECT_EQ(Before(w), QStringLiteral("пёс\nмышь "));

    // Refilled, then replaced and replaced-all: each sees the one before.
    w->SetLines(W1251Lines({"кот", "", "кот кот"}));
    SetReplace("кот", "котёнок");
    State.FoundPos = 0;
    Replace().ReplaceButton->click();
    EXPECT_EQ(w->Lines(), W1251Lines({"котёнок", "", "кот кот"}));
    Replace().ReplaceAllButton->click();
    EXPECT_EQ(w->Lines(), W1251Lines({"котёнокёнок", "", "котёнок котёнок"}));

    // Emptied: nothing is found, and a fresh text after it is searched afresh.
    w->SetLines({});
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 0);
    w->SetLines(W1251Lines({"", "кот"}));
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 3);
    EXPECT_EQ(Before(w), QStringLiteral("\n"));
}

// Two editors in turn: each search looks at the text of the editor it searches.
TEST_F(FindReplaceTest, SearchesInTurnInTwoEditors)
{
    TForm2* first = Open({"кот пёс"});
    const std::string second = W1251("вторая.pua");
    Host.AddModule(Number, second, W1251Lines({"пёс", "пёс кот"}));
    OpenText(Host, second);
    TForm2* other = FindEditor(Host, second, Number, false);
    ASSERT_NE(other, nullptr);

    for (int round = 0; round < 2; ++round) {
        Host.Model.Current()->ActiveFile = kFile;
        State.FoundPos = 0;
        FindNext("пёс");
        EXPECT_EQ(State.FoundPos, 5);
        EXPECT_EQ(Selected(first), QStringLiteral("пёс"));
        Host.Model.Current()->ActiveFile = second;
        State.FoundPos = 0;
        FindNext("кот");
        EXPECT_EQ(State.FoundPos, 10);
        EXPECT_EQ(Before(other), QStringLiteral("пёс\nпёс "));
    }
    // The editor last searched is closed: the other one is searched as it is.
    other->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Host.Editors().size(), 1u);
    Host.Model.Current()->ActiveFile = kFile;
    State.FoundPos = 0;
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 1);
}

namespace {
// Replace-all as it was first built: one change from the first occurrence to the end of the
// last, made of the editor's bytes between them, in one undo step, the caret after it.
// Occurrences are found in the editor's UTF-8 text, which for texts with LF line ends and
// search texts without line ends finds what the joined Windows-1251 text finds.
void ReplaceAllAsOneChange(QsciScintilla* e, const QByteArray& pattern, const QByteArray& with)
{
    const QByteArray text = e->text().toUtf8();
    std::vector<std::pair<long, long>> ranges;
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + pattern.size()))
        ranges.emplace_back(long(at), long(at + pattern.size()));
    if (ranges.empty())
        return;
    const long first = ranges.front().first, last = ranges.back().second;
    QByteArray middle;
    long copied = first;
    for (const auto& [from, to] : ranges) {
        middle += text.mid(copied, from - copied) + with;
        copied = to;
    }
    e->beginUndoAction();
    Send(e, Sci::SCI_SETTARGETRANGE, (unsigned long)first, last);
    e->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)middle.size(), middle.constData());
    e->endUndoAction();
    Send(e, Sci::SCI_GOTOPOS, (unsigned long)(first + middle.size()));
}

// What the user sees of an editor's text once styled: the text, caret and selection, the
// styles and the fold levels.
std::string Seen(QsciScintilla* e)
{
    Send(e, Sci::SCI_COLOURISE, 0, -1);
    std::string seen = e->text().toStdString() + "|caret " + std::to_string(Send(e, Sci::SCI_GETCURRENTPOS))
        + " anchor " + std::to_string(Send(e, Sci::SCI_GETANCHOR)) + "|";
    for (long pos = 0; pos < Send(e, Sci::SCI_GETLENGTH); ++pos)
        seen += char('a' + Send(e, Sci::SCI_GETSTYLEAT, (unsigned long)pos));
    for (long line = 0; line < Send(e, Sci::SCI_GETLINECOUNT); ++line)
        seen += "|" + std::to_string(Send(e, Sci::SCI_GETFOLDLEVEL, (unsigned long)line));
    return seen;
}

// Which lines are shown and which fold headers are open.
std::string Folds(QsciScintilla* e)
{
    std::string folds;
    for (long line = 0; line < Send(e, Sci::SCI_GETLINECOUNT); ++line)
        folds += std::string(Send(e, Sci::SCI_GETLINEVISIBLE, (unsigned long)line) ? "v" : "h")
            + (Send(e, Sci::SCI_GETFOLDEXPANDED, (unsigned long)line) ? "+" : "-");
    return folds;
}
} // namespace

// Replace-all changes each occurrence on its own; on many small generated texts, with
// blocks folded here and there, it leaves the text, its styles and fold levels, the caret,
// and the undo and redo of its one step as the one change over the whole range left them.
// The folded blocks stay as they were (the one change took them apart: the lines it
// covered came back shown under a header still marked folded).
TEST_F(FindReplaceTest, ReplaceAllLeavesWhatOneChangeOverTheWholeRangeLeft)
{
    TForm2* w = Open({""});
    const std::string twinName = W1251("двойник.pua");
    Host.AddModule(Number, twinName, W1251Lines({""}));
    OpenText(Host, twinName);
    TForm2* twin = FindEditor(Host, twinName, Number, false);
    ASSERT_NE(twin, nullptr);
    QsciScintilla* ours = w->SynEdit1;
    QsciScintilla* theirs = twin->SynEdit1;

    const char* pool[] = {"кот и кот", "<lua>", "function f()", "  x = кот", "end", "</lua>", "if a then",
                          "", "пёс", "котокот", "--[[ кот", "]]", "  кот", "for i = 1, 2 do"};
    const std::pair<const char*, const char*> replacements[] = {
        {"кот", "пёс"}, {"кот", ""}, {"кот", "котёнок"}, {"о", "оо"}, {"end", "кот"}};
    std::mt19937 random(15);
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int lineCount = 1 + int(random() % 14);
        for (int i = 0; i < lineCount; ++i)
            text += QByteArray(i > 0 ? "\n" : "") + pool[random() % std::size(pool)];
        const auto& [pattern, with] = replacements[random() % std::size(replacements)];
        for (QsciScintilla* e : {ours, theirs}) {
            Send(e, Sci::SCI_SETTEXT, 0, reinterpret_cast<long>(text.constData()));
            Send(e, Sci::SCI_EMPTYUNDOBUFFER);
            Send(e, Sci::SCI_COLOURISE, 0, -1);
        }
        std::mt19937 folding{unsigned(round)};
        for (long line = 0; line < lineCount; ++line)
            if ((Send(ours, Sci::SCI_GETFOLDLEVEL, (unsigned long)line) & Sci::SC_FOLDLEVELHEADERFLAG)
                && folding() % 2) {
                ours->foldLine(int(line));
                theirs->foldLine(int(line));
            }
        Caret(w, long(folding() % (text.size() + 1)));
        Send(theirs, Sci::SCI_GOTOPOS, (unsigned long)Send(ours, Sci::SCI_GETCURRENTPOS));
        ASSERT_EQ(Seen(ours), Seen(theirs));

        Host.Model.Current()->ActiveFile = kFile;
        const std::string folded = Folds(ours);
        SetReplace(pattern, with);
        Replace().ReplaceAllButton->click();
        ReplaceAllAsOneChange(theirs, QByteArray(pattern), QByteArray(with));
        const std::string what = "text \"" + text.toStdString() + "\", \"" + pattern + "\" by \"" + with + "\"";
        EXPECT_EQ(Seen(ours), Seen(theirs)) << what;
        EXPECT_EQ(Folds(ours), folded) << what;
        ours->undo();
        theirs->undo();
        EXPECT_EQ(Seen(ours), Seen(theirs)) << "undone: " << what;
        EXPECT_EQ(ours->text().toUtf8(), text) << what;
        ours->redo();
        theirs->redo();
        EXPECT_EQ(Seen(ours), Seen(theirs)) << "redone: " << what;
    }
}

// Edits of every kind between searches, a few at a time: each search finds what a search in
// the editor's whole text, taken afresh, finds, and selects it.
TEST_F(FindReplaceTest, SearchesAfterEditsFindWhatTheWholeTextHolds)
{
    TForm2* w = Open({"Кот и пёс", "кот", "", "мышь"});
    QsciScintilla* e = w->SynEdit1;
    Find().SetOptions(frDown | frMatchCase);
    // Long enough that a search after a few edits converts only the lines they changed.
    for (int n = 0; n < 200; ++n)
        e->append(QStringLiteral("\nстрока %1 без зверей").arg(n));
    const char* snippets[] = {"кот", "Кот", "\n", "\r\n", "\r", "ёж ", "a", " кот\n\n", "\r\n\r\n", "к", "от"};
    std::mt19937 random(3);
    const auto somewhere = [&] {
        const long length = Send(e, Sci::SCI_GETLENGTH);
        const long pos = length > 0 ? long(random() % unsigned(length + 1)) : 0;
        return Send(e, Sci::SCI_POSITIONBEFORE, (unsigned long)Send(e, Sci::SCI_POSITIONAFTER, (unsigned long)pos));
    };
    const std::string needle = W1251("кот");
    for (int round = 0; round < 400; ++round) {
        for (int k = int(1 + random() % 2); k > 0; --k) {
            switch (random() % 4) {
            case 0:
            case 1:
                Send(e, Sci::SCI_INSERTTEXT, (unsigned long)somewhere(),
                     reinterpret_cast<long>(snippets[random() % std::size(snippets)]));
                break;
            case 2: {
                const long from = somewhere();
                long to = from;
                for (long n = long(random() % 8); n > 0; --n)
                    to = Send(e, Sci::SCI_POSITIONAFTER, (unsigned long)to);
                Send(e, Sci::SCI_DELETERANGE, (unsigned long)from, to - from);
                break;
            }
            case 3:
                e->undo();
                break;
            }
        }
        std::string joined;
        for (const std::string_view line : w->Lines())
            joined += std::string(line) + "\r\n";
        // Every match in turn, each where the whole text has it.
        State.FoundPos = 0;
        size_t at = joined.find(needle);
        if (at == std::string::npos) {
            FindNext("кот");
            ASSERT_EQ(State.FoundPos, 0) << "round " << round;
        }
        for (; at != std::string::npos; at = joined.find(needle, at + 1)) {
            FindNext("кот");
            ASSERT_EQ(State.FoundPos, int(at) + 1) << "round " << round;
            ASSERT_EQ(Selected(w), QStringLiteral("кот")) << "round " << round;
        }
    }
}

// A text just opened is searched in the lines the project keeps, whatever line ends they
// were read with: the matches, positions and selections are those of the editor's text,
// and a change the searches did not hear of (signals blocked) is still seen.
TEST_F(FindReplaceTest, TheFirstSearchesInATextJustOpenedFindWhatTheEditorHolds)
{
    const std::string bytes = W1251("кот\nЖил-был кот.\r\nпёс\rи кот\r\n\r\nкот") + "\r\n";
    Host.AddModule(Number, kFile, TextLines::Split(bytes));
    OpenText(Host, kFile);
    TForm2* w = FindEditor(Host, kFile, Number, false);
    ASSERT_NE(w, nullptr);
    const std::string joined = W1251("кот\r\nЖил-был кот.\r\nпёс\r\nи кот\r\n\r\nкот");
    const std::string needle = W1251("кот");
    size_t at = joined.find(needle);
    for (int turn = 0; turn < 4; ++turn, at = joined.find(needle, at + 1)) {
        ASSERT_NE(at, std::string::npos);
        FindNext("кот");
        EXPECT_EQ(State.FoundPos, int(at) + 1) << "turn " << turn;
        EXPECT_EQ(Selected(w), QStringLiteral("кот"));
        EXPECT_EQ(Before(w), Win1251ToQString(joined.substr(0, at)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // As many lines as the project keeps, but not its text.
    QsciScintilla* e = w->SynEdit1;
    e->blockSignals(true);
    e->SendScintilla(Sci::SCI_SETTEXT, QStringLiteral("a\nb\nc\nd\nкот\nf").toUtf8().constData());
    e->blockSignals(false);
    State.FoundPos = 0;
    FindNext("кот");
    EXPECT_EQ(State.FoundPos, 13);
    EXPECT_EQ(Before(w), QStringLiteral("a\nb\nc\nd\n"));
}
