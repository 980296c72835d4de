// The change notices an editor gets: what the component's own after notices would have
// said, from the before notices alone, and when.
#include "editor/ChangeNotices.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/ScriptHighlighter.h"
#include "editor/core/KeywordList.h"
#include "support/TestHost.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
using Sci = QsciScintillaBase;
constexpr int kKept = Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER
    | Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO;

struct Notice {
    int Position, Type, Length, LinesAdded;
    bool operator==(const Notice& o) const
    {
        return Position == o.Position && Type == o.Type && Length == o.Length && LinesAdded == o.LinesAdded;
    }
};

std::ostream& operator<<(std::ostream& out, const Notice& n)
{
    return out << "{at " << n.Position << ", type " << std::hex << n.Type << std::dec << ", " << n.Length
               << " bytes, " << n.LinesAdded << " lines}";
}

// Two editors given the same edits: one hears the component's own after notices, the
// other has the unit and records what it reports.
struct EditorPair {
    EditorPair()
    {
        for (QsciScintilla* e : {&Plain, &Noticed})
            e->setUtf8(true);
        OnModified(&Plain, [this](int position, int type, const char*, int length, int added) {
            if (type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))
                Expected.push_back({position, type & kKept, length, added});
        });
        Notices = ChangeNotices::Of(&Noticed);
        QObject::connect(Notices, &ChangeNotices::Changed, [this](int position, int type, int length, int added) {
            Reported.push_back({position, type, length, added});
        });
        QObject::connect(&Noticed, &QsciScintilla::textChanged, [this] { ++TextChanged; });
        QObject::connect(&Noticed, &QsciScintilla::linesChanged, [this] { ++LinesChanged; });
    }

    template <class F>
    static void OnModified(QsciScintilla* e, F f)
    {
        QObject::connect(e, &QsciScintillaBase::SCN_MODIFIED,
                         [f](int position, int type, const char* text, int length, int added, int, int, int,
                             int, int) { f(position, type, text, length, added); });
    }

    template <class F>
    void Both(F edit)
    {
        edit(Plain);
        edit(Noticed);
    }

    void Send(unsigned message, unsigned long w = 0, long l = 0)
    {
        Both([&](QsciScintilla& e) { e.SendScintilla(message, w, l); });
    }
    void Insert(long position, const char* text)
    {
        Both([&](QsciScintilla& e) { e.SendScintilla(Sci::SCI_INSERTTEXT, (unsigned long)position, text); });
    }

    QsciScintilla Plain, Noticed;
    ChangeNotices* Notices = nullptr;
    std::vector<Notice> Expected, Reported;
    int TextChanged = 0, LinesChanged = 0;
};

} // namespace

TEST(ChangeNotices, ReportWhatTheAfterNoticesWouldHaveSaid)
{
    // Line breaks of every kind; CR LF pairs made and split by one character (an LF put
    // after a lone CR, a CR put before a lone LF, the CR of a pair deleted); deletes over
    // several line ends; undo and redo of single changes and of a group of three; a
    // replaced text and a replaced target.
    EditorPair p;
    p.Insert(0, "a\r\nb\nc\rd");
    p.Insert(2, "\n");                  // between the CR and the LF of the pair
    p.Insert(8, "\n");                  // after the lone CR: "c\r\nd"
    p.Insert(3, "\r");                  // before the lone LF: "a\r\n\r\nb"
    p.Send(Sci::SCI_DELETERANGE, 1, 1); // the CR of the first pair
    p.Send(Sci::SCI_DELETERANGE, 3, 1); // the LF of the next one
    p.Send(Sci::SCI_DELETERANGE, 0, 6);
    p.Send(Sci::SCI_UNDO);
    p.Send(Sci::SCI_UNDO);
    p.Send(Sci::SCI_REDO);
    p.Send(Sci::SCI_BEGINUNDOACTION);
    p.Insert(0, "1\n2\n");
    p.Insert(4, "3\r\n");
    p.Send(Sci::SCI_DELETERANGE, 1, 2);
    p.Send(Sci::SCI_ENDUNDOACTION);
    p.Send(Sci::SCI_UNDO);
    p.Send(Sci::SCI_REDO);
    p.Both([](QsciScintilla& e) { e.setText("one\ntwo\r\nthree"); });
    p.Both([](QsciScintilla& e) {
        e.SendScintilla(Sci::SCI_SETTARGETRANGE, 2UL, 9L);
        e.SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)-1, "\r\n\r\n");
    });
    p.Notices->Flush();
    ASSERT_EQ(p.Plain.text(), p.Noticed.text());
    EXPECT_EQ(p.Reported, p.Expected);

    int withLines = 0;
    for (const Notice& n : p.Expected)
        withLines += n.LinesAdded != 0;
    ASSERT_GT(withLines, 5);
    EXPECT_EQ(p.LinesChanged, withLines);
    EXPECT_EQ(p.TextChanged, int(p.Expected.size()));
}

TEST(ChangeNotices, RandomEditsReportAsTheAfterNoticesDo)
{
    const char* snippets[] = {"\r", "\n", "\r\n", "x", "ё\r", "\n\n\r", "ab\r\ncd"};
    EditorPair p;
    p.Insert(0, "start\r\nof\rthe\ntext");
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        const long length = p.Plain.SendScintilla(Sci::SCI_GETLENGTH);
        const long at = long(random() % unsigned(length + 1));
        switch (random() % 5) {
        case 0:
        case 1:
            p.Insert(at, snippets[random() % std::size(snippets)]);
            break;
        case 2:
            p.Send(Sci::SCI_DELETERANGE, (unsigned long)at, std::min(long(random() % 6), length - at));
            break;
        case 3:
            p.Send(Sci::SCI_UNDO);
            break;
        case 4:
            p.Send(Sci::SCI_REDO);
            break;
        }
        // Sometimes the change is asked for at once, sometimes the next change completes it.
        if (random() % 3 == 0)
            p.Notices->Flush();
    }
    p.Notices->Flush();
    ASSERT_EQ(p.Plain.text(), p.Noticed.text());
    EXPECT_EQ(p.Reported, p.Expected);
}

TEST(ChangeNotices, TextChangedAtOnceAndTheChangeDoneBeforeAnyoneLooks)
{
    EditorPair p;
    p.Noticed.resize(400, 300);
    p.Noticed.show();
    p.Insert(0, "a\nb");
    EXPECT_EQ(p.TextChanged, 1) << "told as the change begins";
    EXPECT_TRUE(p.Reported.empty()) << "done later, not inside the component's notice";
    QApplication::processEvents();
    ASSERT_EQ(p.Reported.size(), 1u) << "the event loop completes it";
    EXPECT_EQ(p.Reported[0], (Notice{0, Sci::SC_MOD_INSERTTEXT | Sci::SC_PERFORMED_USER, 3, 1}));

    // A typed character is done by the time the key is handled.
    p.Noticed.setFocus();
    p.Noticed.setCursorPosition(1, 1);
    QTest::keyClick(&p.Noticed, Qt::Key_Return);
    ASSERT_EQ(p.Reported.size(), 2u);
    EXPECT_EQ(p.Reported[1].LinesAdded, 1);
    EXPECT_EQ(p.LinesChanged, 2);

    // The next change completes the one before it, first.
    p.Noticed.SendScintilla(Sci::SCI_DELETERANGE, 0UL, 2L);
    p.Noticed.SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "z");
    ASSERT_EQ(p.Reported.size(), 3u);
    EXPECT_EQ(p.Reported[2], (Notice{0, Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER, 2, -1}));
    EXPECT_EQ(p.TextChanged, 4);
}

TEST(ChangeNotices, EditorWindowsHearOnlyTheCheapNoticesAndAreModifiedAtOnce)
{
    TestHost host;
    TForm2* w = FindEditor(host, "notices.pua", 0, true);
    ASSERT_TRUE(w);
    QsciScintilla* e = w->SynEdit1;
    const long mask = e->SendScintilla(Sci::SCI_GETMODEVENTMASK);
    EXPECT_EQ(mask & kKept, 0) << std::hex << mask;
    EXPECT_TRUE(mask & Sci::SC_MOD_CHANGEFOLD) << "hidden lines are shown again when a change reaches them";
    EXPECT_EQ(e->findChildren<ChangeNotices*>().size(), 1);

    QApplication::processEvents();
    ASSERT_FALSE(w->Modified);
    e->SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "x\ny");
    EXPECT_TRUE(w->Modified) << "no event loop in between";

    // Shown, and no assistive technology active: the plain interface, not the component's
    // own, which counts the characters up to the caret at every screen update.
    ASSERT_FALSE(QAccessible::isActive());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->textInterface(), nullptr);
}

TEST(ChangeNotices, HighlighterRestylesAPastedBlockAndItsUndo)
{
    KeywordList keywords;
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.resize(600, 400);
    auto* lexer = new ScriptHighlighter(keywords, &editor);
    editor.setLexer(lexer);
    const auto styles = [&editor] {
        editor.SendScintilla(Sci::SCI_COLOURISE, editor.SendScintilla(Sci::SCI_GETENDSTYLED), -1L);
        std::string out;
        for (long pos = 0; pos < editor.SendScintilla(Sci::SCI_GETLENGTH); ++pos)
            out += char('0' + editor.SendScintilla(Sci::SCI_GETSTYLEAT, (unsigned long)pos));
        return out;
    };
    const auto fresh = [&keywords](const QString& text) {
        QsciScintilla other;
        other.setUtf8(true);
        other.setLexer(new ScriptHighlighter(keywords, &other));
        other.setText(text);
        other.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
        std::string out;
        for (long pos = 0; pos < other.SendScintilla(Sci::SCI_GETLENGTH); ++pos)
            out += char('0' + other.SendScintilla(Sci::SCI_GETSTYLEAT, (unsigned long)pos));
        return out;
    };
    editor.setText("x = 1\ny = 2\nz = 3\nw = 4");
    const std::string before = styles();

    // A block that opens a long string over the lines below, pasted over a selection
    // that held a line end: one undo step of two changes.
    QApplication::clipboard()->setText("a\nb = [[\nc\r\n");
    editor.setSelection(0, 3, 1, 2);
    editor.paste();
    EXPECT_EQ(styles(), fresh(editor.text()));
    EXPECT_NE(styles(), before);
    editor.undo();
    EXPECT_EQ(editor.text(), "x = 1\ny = 2\nz = 3\nw = 4");
    EXPECT_EQ(styles(), before);
    editor.redo();
    EXPECT_EQ(styles(), fresh(editor.text()));
}
