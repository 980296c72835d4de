#include "editor/Completion.h"

#include "editor/core/WordLists.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {
const std::string Navy("\x0F\x00\x00\x80", 4);

struct CompletionFixture : ::testing::Test {
    WordLists Lists;
    QsciScintilla Editor;
    CompletionPopup Popup{Lists};

    void SetUp() override
    {
        Lists.ItemList = {"print", "pairs", "Print", "string.format", "string.sub", "hall", "hallway", "strings"};
        Lists.InsertList = {"print(...)", "pairs(t)", "Print()", "string.format(fmt, ...)", "string.sub(s, i, j)",
                            Navy + "hall", Navy + "hallway", "strings"};
        Editor.setUtf8(true);
        Editor.resize(400, 300);
        Editor.show();
        Popup.Bind(&Editor);
    }

    std::string Shown() const
    {
        std::string s;
        for (int entry : Popup.Matches())
            s += (s.empty() ? "" : " ") + Lists.ItemList[size_t(entry)];
        return s;
    }
    std::string Selected() const
    {
        const int entry = Popup.SelectedEntry();
        return entry < 0 ? "-" : Lists.ItemList[size_t(entry)];
    }
    std::string Text() const { return Editor.text().toStdString(); }
    void Type(const char* keys) { QTest::keyClicks(&Editor, QString::fromUtf8(keys)); }
    void CtrlSpace() { QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier); }
};
} // namespace

TEST_F(CompletionFixture, ADotOpensTheListAndTypingNarrowsIt)
{
    Type("x = string");
    EXPECT_FALSE(Popup.IsOpen());
    Type(".");
    ASSERT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "string.format string.sub");
    EXPECT_EQ(Selected(), "string.format");

    Type("s");
    EXPECT_EQ(Shown(), "string.sub");
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_EQ(Shown(), "string.format string.sub");
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "string.format string.sub strings");
    EXPECT_EQ(Text(), "x = string");
}

TEST_F(CompletionFixture, MatchingIsCaseSensitiveInListOrder)
{
    Type("p");
    CtrlSpace();
    ASSERT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "print pairs");
    EXPECT_EQ(Text(), "p"); // Ctrl+Space types nothing

    QTest::keyClick(&Editor, Qt::Key_Escape);
    Type(" P");
    CtrlSpace();
    EXPECT_EQ(Shown(), "Print");
    Type("x");
    EXPECT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "");
}

TEST_F(CompletionFixture, EndOfTokenCharactersAcceptThePlainItemText)
{
    struct Case {
        const char* Typed;
        int Downs;
        const char* Key;
        const char* Text;
    };
    const Case cases[] = {
        {"go ha", 0, " ", "go hall "}, // a room: its name, never the colour code
        {"ha", 1, "(", "hallway("},
        {"pr", 0, ")", "print)"},
        {"(pa", 0, "[", "(pairs["},
        {"x", 0, "]", "x]"}, // nothing matches: only the character is typed
    };
    for (const Case& c : cases) {
        Editor.clear();
        Type(c.Typed);
        CtrlSpace();
        ASSERT_TRUE(Popup.IsOpen()) << c.Typed;
        for (int i = 0; i < c.Downs; ++i)
            QTest::keyClick(&Editor, Qt::Key_Down);
        Type(c.Key);
        EXPECT_FALSE(Popup.IsOpen()) << c.Typed;
        EXPECT_EQ(Text(), c.Text) << c.Typed;
    }
}

TEST_F(CompletionFixture, EscEnterAndTabCloseWithoutAccepting)
{
    const std::pair<Qt::Key, const char*> cases[] = {
        {Qt::Key_Escape, "pr"},
        {Qt::Key_Return, "pr\n"},
        {Qt::Key_Tab, "pr"}, // the editor's own Tab follows
    };
    for (const auto& [key, text] : cases) {
        Editor.clear();
        Type("pr");
        CtrlSpace();
        ASSERT_TRUE(Popup.IsOpen());
        QTest::keyClick(&Editor, key);
        EXPECT_FALSE(Popup.IsOpen()) << text;
        EXPECT_EQ(Text().rfind(text, 0), 0u) << Text();
        EXPECT_EQ(Text().find("print"), std::string::npos) << Text();
    }
}

TEST_F(CompletionFixture, LeavingTheWordClosesTheList)
{
    Type("a pr");
    CtrlSpace();
    QTest::keyClick(&Editor, Qt::Key_Left);
    EXPECT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "print pairs"); // the text before the caret is now "p"
    QTest::keyClick(&Editor, Qt::Key_Left);
    EXPECT_TRUE(Popup.IsOpen());
    QTest::keyClick(&Editor, Qt::Key_Left); // past the blank before the word
    EXPECT_FALSE(Popup.IsOpen());

    Editor.clear();
    Type("a ");
    CtrlSpace();
    EXPECT_EQ(Popup.Matches().size(), Lists.ItemList.size());
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_FALSE(Popup.IsOpen());
}

TEST_F(CompletionFixture, DoubleClickAccepts)
{
    Type("str");
    CtrlSpace();
    ASSERT_TRUE(Popup.IsOpen());
    QCoreApplication::processEvents(); // the list lays its rows out
    const QModelIndex second = Popup.model()->index(1, 0);
    const QRect rect = Popup.visualRect(second);
    // a real double-click: press and release, then the double-click
    QTest::mouseClick(Popup.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_TRUE(Popup.IsOpen()); // one click only selects
    EXPECT_EQ(Selected(), "string.sub");
    QTest::mouseDClick(Popup.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_FALSE(Popup.IsOpen());
    EXPECT_EQ(Text(), "string.sub");
}

TEST_F(CompletionFixture, BindingServesOneEditorAtATime)
{
    QsciScintilla other;
    other.setUtf8(true);
    other.show();
    Popup.Bind(&other);
    Type("string.");
    EXPECT_FALSE(Popup.IsOpen());
    QTest::keyClicks(&other, QStringLiteral("string."));
    EXPECT_TRUE(Popup.IsOpen());
    Popup.Bind(&Editor);
    EXPECT_FALSE(Popup.IsOpen());
}

TEST_F(CompletionFixture, AnEntryWithoutDisplayTextShowsItsItem)
{
    Lists.InsertList.resize(2);
    EXPECT_EQ(Popup.DisplayText(0), "print(...)");
    EXPECT_EQ(Popup.DisplayText(5), "hall");
    EXPECT_EQ(Popup.DisplayText(99), "");
    Type("ha");
    CtrlSpace();
    Popup.grab(); // paints every visible entry
    Type(" ");
    EXPECT_EQ(Text(), "hall ");
}

TEST_F(CompletionFixture, TheListsLooks)
{
    const QFont font = CompletionPopup::ListFont();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(Popup.width(), 262);
    Type("a ");
    CtrlSpace();
    // eight rows fit, the list scrolls for more
    EXPECT_EQ(Popup.viewport()->height() / Popup.RowHeight(), 8);
}

namespace {
// Pixels of a colour in a column range of a drawn text.
int Count(const QImage& image, QColor colour, int from, int to)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to && x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

QImage Draw(const std::string& text, const QFont& font)
{
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont f = font;
    f.setStyleStrategy(QFont::NoAntialias);
    DrawCompletionText(painter, 2, 2, text, f, Qt::red);
    return image;
}
} // namespace

TEST(DrawCompletionText, ColoursFollowTheCodes)
{
    const QFont font = CompletionPopup::ListFont();
    const int nameWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("go")) + 2;

    QImage plain = Draw("go", font);
    EXPECT_GT(Count(plain, Qt::red, 0, 200), 0);

    QImage function = Draw("go(a)", font);
    EXPECT_GT(Count(function, Qt::red, 0, nameWidth), 0);
    EXPECT_EQ(Count(function, Qt::red, nameWidth, 200), 0);
    EXPECT_GT(Count(function, QColor(0, 0, 255), nameWidth, 200), 0);

    QImage room = Draw(Navy + "hall", font);
    EXPECT_EQ(Count(room, Qt::red, 0, 200), 0);
    EXPECT_GT(Count(room, QColor(0, 0, 128), 0, 200), 0);

    // a cut-off code draws nothing
    QImage cut = Draw(std::string("\x0F\x00", 2), font);
    EXPECT_EQ(Count(cut, Qt::white, 0, 200), 200 * 20);
}
