/*
 * Drives the completion pop-up with key and mouse events sent to a live editor, then checks what
 * it lists, what it puts in the text and how it draws. The pop-up matches the word before the
 * caret against the item names, hands out matches as indices into the word lists, shows the
 * display text at the same index and inserts the plain item. It has to be bound to an editor
 * before keys can reach it. Drawing is checked in two ways: by counting exact pixel colours in an
 * image, and by recording the fills and texts a row paints.
 */
#include "editor/Completion.h"

#include "editor/core/WordLists.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemDelegate>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {
// The length is given because the string holds zero bytes; built from the bare literal it would
// end after the first byte. The three bytes after 0x0F are red, green and blue, here QColor(0, 0,
// 128).
const std::string Navy("\x0F\x00\x00\x80", 4);

// Popup is built from Lists and bound to Editor, so it is declared last: it is constructed after
// both and destroyed before them.
struct CompletionFixture : ::testing::Test {
    WordLists Lists;
    QsciScintilla Editor;
    CompletionPopup Popup{Lists};

    void SetUp() override
    {
        // The two lists run in parallel: entry 3 is inserted as "string.format" and shown as
        // "string.format(fmt, ...)". Tests rely on this order and on indices such as 5 for "hall",
        // so new entries belong at the end, and even those change the expected matches and the row
        // count.
        Lists.ItemList = {"print", "pairs", "Print", "string.format", "string.sub", "hall", "hallway", "strings"};
        Lists.InsertList = {"print(...)", "pairs(t)", "Print()", "string.format(fmt, ...)", "string.sub(s, i, j)",
                            Navy + "hall", Navy + "hallway", "strings"};
        Editor.setUtf8(true);
        Editor.resize(400, 300);
        Editor.show();
        Popup.Bind(&Editor);
    }

    // Joins the matching items with single blanks in list order; no match gives an empty string.
    std::string Shown() const
    {
        std::string s;
        for (int entry : Popup.Matches())
            s += (s.empty() ? "" : " ") + std::string(Lists.ItemList[size_t(entry)]);
        return s;
    }
    // A negative entry means nothing is selected. It becomes "-" before it can be used as an
    // index.
    std::string Selected() const
    {
        const int entry = Popup.SelectedEntry();
        return entry < 0 ? "-" : std::string(Lists.ItemList[size_t(entry)]);
    }
    std::string Text() const { return Editor.text().toStdString(); }
    // Keys go to the editor even while the list is open, so the pop-up sees them only through the
    // editor it is bound to. They are delivered before the call returns, and checks can follow at
    // once.
    void Type(const char* keys) { QTest::keyClicks(&Editor, QString::fromUtf8(keys)); }
    void CtrlSpace() { QTest::keyClick(&Editor, Qt::Key_Space, Qt::ControlModifier); }
};
} // namespace

TEST_F(CompletionFixture, ADotOpensTheListAndTypingNarrowsIt)
{
    // Three entries begin with "string", yet typing letters alone does not open the list; it takes
    // the dot or Ctrl+Space.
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
    // This removes the dot. The word is now "string", which "strings" begins with too, so the list
    // grows instead of closing.
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "string.format string.sub strings");
    EXPECT_EQ(Text(), "x = string");
}

// The expected "print pairs" is the order of ItemList; sorted by name, "pairs" would come first.
TEST_F(CompletionFixture, MatchingIsCaseSensitiveInListOrder)
{
    Type("p");
    CtrlSpace();
    ASSERT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "print pairs");
    EXPECT_EQ(Text(), "p"); // Ctrl+Space types nothing

    QTest::keyClick(&Editor, Qt::Key_Escape);
    // The blank ends the first word, so only "P" is matched although the text is now "p P".
    Type(" P");
    CtrlSpace();
    EXPECT_EQ(Shown(), "Print");
    Type("x");
    EXPECT_FALSE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "");
}

TEST_F(CompletionFixture, EndOfTokenCharactersAcceptThePlainItemText)
{
    // Typed is the text before Ctrl+Space, Downs the number of steps down the list, Key the
    // character that accepts, and Text the whole editor text expected afterwards.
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
        ASSERT_EQ(Popup.IsOpen(), std::string(c.Typed) != "x") << c.Typed;
        // "ha" matches "hall" and "hallway" with the first selected, so one step down picks
        // "hallway". The accepting key is then typed behind it, giving "hallway(".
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
        // Searching from position 0 tests for a prefix only, which leaves room for whatever the
        // editor's own Tab adds after "pr".
        EXPECT_EQ(Text().rfind(text, 0), 0u) << Text();
        // "print" is the selected match for "pr", so finding it in the text would mean the key had
        // accepted it.
        EXPECT_EQ(Text().find("print"), std::string::npos) << Text();
    }
}

TEST_F(CompletionFixture, LeavingTheWordClosesTheList)
{
    Type("a pr");
    CtrlSpace();
    // In "a pr" the caret goes from 4 to 3, then to 2 where the word is empty but the list stays,
    // then to 1, which is before the word's start.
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
    // An empty word matches every entry. The Backspace after it deletes the blank, which puts the
    // caret before the place where the word began.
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
    // "str" matches string.format, string.sub and strings, so row 1 is string.sub.
    const QModelIndex second = Popup.model()->index(1, 0);
    const QRect rect = Popup.visualRect(second);
    // a real double-click: press and release, then the double-click
    QTest::mouseClick(Popup.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_TRUE(Popup.IsOpen()); // one click only selects
    EXPECT_EQ(Selected(), "string.sub");
    QTest::mouseDClick(Popup.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_FALSE(Popup.IsOpen());
    // The item replaces the typed "str" and nothing follows it, unlike accepting with a character
    // key.
    EXPECT_EQ(Text(), "string.sub");
}

TEST_F(CompletionFixture, BindingServesOneEditorAtATime)
{
    QsciScintilla other;
    other.setUtf8(true);
    other.show();
    Popup.Bind(&other);
    // The fixture's editor is no longer bound, so a dot that would open the list there does
    // nothing.
    Type("string.");
    EXPECT_FALSE(Popup.IsOpen());
    QTest::keyClicks(&other, QStringLiteral("string."));
    EXPECT_TRUE(Popup.IsOpen());
    // Binding to another editor closes a list left open for the previous one. It also means the
    // pop-up is not bound to "other" when that local is destroyed.
    Popup.Bind(&Editor);
    EXPECT_FALSE(Popup.IsOpen());
}

TEST_F(CompletionFixture, AnEntryWithoutDisplayTextShowsItsItem)
{
    // Only entries 0 and 1 keep a display text. Index 5 falls back to its item, and 99, past the
    // end of both lists, gives an empty string.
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
    // The word after the blank is empty, so all eight entries are listed. The integer division
    // below gives 8 for any height from eight rows up to just under nine.
    Type("a ");
    CtrlSpace();
    // eight rows fit, the list scrolls for more
    EXPECT_EQ(Popup.viewport()->height() / Popup.RowHeight(), 8);
}

namespace {
// Pixels of a colour in a column range of a drawn text.
int Count(const QImage& image, QColor colour, int from, int to)
{
    // The column range includes from and excludes to, and is cut at the image's width. Colours
    // must match exactly, so a blended pixel is not counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to && x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

QImage Draw(const std::string& text, const QFont& font)
{
    // The tests depend on this size: their column ranges end at 200, and a blank image has 200 *
    // 20 white pixels.
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Smoothing is turned off on the painter and again in the font. Blended glyph edges would
    // match none of the exact colours that Count looks for.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont f = font;
    f.setStyleStrategy(QFont::NoAntialias);
    // Red is the base colour for text without a code of its own. It differs from the blue and navy
    // the codes give, so the tests can tell which rule coloured a pixel.
    DrawCompletionText(painter, 2, 2, text, f, Qt::red);
    return image;
}
} // namespace

TEST(DrawCompletionText, ColoursFollowTheCodes)
{
    const QFont font = CompletionPopup::ListFont();
    // The column where the bracket starts: the width of "go" plus the 2 pixels at which Draw
    // begins the text.
    const int nameWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("go")) + 2;

    QImage plain = Draw("go", font);
    EXPECT_GT(Count(plain, Qt::red, 0, 200), 0);

    // The name keeps the base colour, and everything from the bracket on is blue.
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

// --- what the list offers and when it shows ------------------------------------------

TEST_F(CompletionFixture, NothingMatchingClosesTheListAndBackspaceShowsItAgain)
{
    Type("x = obj.");
    EXPECT_FALSE(Popup.IsOpen()) << "no entry begins with obj.: nothing covers the code";

    Editor.clear();
    Type("x = string.");
    ASSERT_TRUE(Popup.IsOpen());
    // "string.q" and "string.qz" match nothing. The first Backspace still leaves "string.q", and
    // only the second returns to "string.", so the completion has to stay alive while its list is
    // hidden.
    Type("q");
    EXPECT_FALSE(Popup.IsOpen());
    Type("z");
    EXPECT_FALSE(Popup.IsOpen());
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_FALSE(Popup.IsOpen());
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    ASSERT_TRUE(Popup.IsOpen()) << "string. matches again";
    EXPECT_EQ(Shown(), "string.format string.sub");
    EXPECT_EQ(Selected(), "string.format");
    // The "s" narrows the list to string.sub, and the blank accepts it.
    Type("s ");
    EXPECT_EQ(Text(), "x = string.sub ");

    // While nothing is shown the keys are the editor's: the arrows move the caret (back into
    // matching text the list shows again), Enter breaks the line and ends the completion.
    Editor.clear();
    Type("string.q");
    ASSERT_FALSE(Popup.IsOpen());
    QTest::keyClick(&Editor, Qt::Key_Left);
    EXPECT_TRUE(Popup.IsOpen());
    EXPECT_EQ(Shown(), "string.format string.sub");
    QTest::keyClick(&Editor, Qt::Key_Right);
    EXPECT_FALSE(Popup.IsOpen());
    QTest::keyClick(&Editor, Qt::Key_Return);
    EXPECT_EQ(Text(), "string.q\n");
    // Up and End put the caret back behind "string.q", and Backspace makes it "string.". That text
    // has matches, so a completion still in progress would show the list here.
    QTest::keyClick(&Editor, Qt::Key_Up);
    QTest::keyClick(&Editor, Qt::Key_End);
    QTest::keyClick(&Editor, Qt::Key_Backspace);
    EXPECT_FALSE(Popup.IsOpen()) << "the completion ended with the line";
}

TEST_F(CompletionFixture, TheWordBeingCompletedStartsAfterOperatorsAndQuotes)
{
    // Each word is added to both lists in the same order, which keeps the indices parallel. The
    // pop-up is already bound, so it has to read the lists as they are now.
    for (const char* word : {"<a", "</a>", "io.close"})
        Lists.ItemList.push_back(word);
    for (const char* word : {"<a", "</a>", "io.close(file)"})
        Lists.InsertList.push_back(word);
    // Each pair is the typed text and the text after a blank has accepted the match. Only the
    // completed word may change: "a..ha" keeps "a..", while "io.c" is replaced as a whole by
    // "io.close", without the "(file)" of its display text.
    const std::pair<const char*, const char*> cases[] = {
        {"x=ha", "x=hall "},
        {"f(a,ha", "f(a,hall "},
        {"n+ha", "n+hall "},
        {"n-ha", "n-hall "},
        {"n*ha", "n*hall "},
        {"s = \"ha", "s = \"hall "},
        {"s = 'ha", "s = 'hall "},
        {"t={ha", "t={hall "},
        {"a~=ha", "a~=hall "},
        {"a..ha", "a..hall "},
        {"#ha", "#hall "},
        {"a;ha", "a;hall "},
        {"q = io.c", "q = io.close "},   // a dot inside a name stays in the word
        {"p(\"<a", "p(\"<a "},            // and so do a tag's opening signs
        {"x=</", "x=</a> "},
    };
    for (const auto& [typed, text] : cases) {
        Editor.clear();
        Type(typed);
        CtrlSpace();
        EXPECT_TRUE(Popup.IsOpen()) << typed;
        Type(" ");
        EXPECT_EQ(Text(), text) << typed;
    }
}

namespace {
// A paint device that keeps what is painted on it: the colour of every fill and of every
// text drawn, in order.
class RecordingEngine : public QPaintEngine {
public:
    // Text stays empty for a fill; for drawn text, Colour is the pen's colour.
    struct Stroke {
        bool Fill = false;
        QColor Colour;
        QString Text;
    };
    std::vector<Stroke> Strokes;

    // With all features claimed, QPainter passes its drawing on as it is instead of emulating what
    // an engine lacks.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // The painter reports state changes apart from drawing, and only the parts flagged as dirty
    // are read. Pen and brush are kept so that a later stroke can be recorded with its colour.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            Pen = state.pen();
        if (state.state() & DirtyBrush)
            Brush = state.brush();
    }
    // A call counts as one fill however many rectangles it carries; the checks need the colours
    // and their order, not the shapes.
    void drawRects(const QRectF*, int) override { Filled(); }
    void drawRects(const QRect*, int) override { Filled(); }
    void drawPath(const QPainterPath&) override { Filled(); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { Filled(); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        Strokes.push_back({false, Pen.color(), item.text()});
    }

private:
    // A shape drawn without a brush is only an outline, such as a frame, and must not pass for a
    // background.
    void Filled()
    {
        if (Brush.style() != Qt::NoBrush)
            Strokes.push_back({true, Brush.color(), {}});
    }
    QPen Pen;
    QBrush Brush;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingEngine Engine;
    // QPaintDevice declares this const but hands out a non-const engine, which the painter changes
    // as it records. The cast is valid as long as the device object itself is not const.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&Engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Painting and font code ask the device for its size and resolution, so the answers must
        // be plausible: 96 dpi and no scaling.
        switch (metric) {
        case PdmWidth: return 400;
        case PdmHeight: return 40;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        // Qt reads this metric as a fixed-point number, so a ratio of 1 is the scale factor
        // itself; a plain 1 would mean a ratio close to zero.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1;
        }
    }
};

// WCAG 2 contrast ratio of two colours from their relative luminance.
double Luminance(const QColor& c)
{
    // Turns an sRGB channel into linear light: 255 gives 1, while 128 gives only about 0.216.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
// The order of the colours does not matter, and the result runs from 1 for equal luminance to 21
// for black and white. White on navy is 1.05 / 0.0656, about 16.
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pop-up as the list view asks its delegate to paint a row.
class OptionsPopup : public CompletionPopup {
public:
    using CompletionPopup::CompletionPopup;
    QStyleOptionViewItem RowOption(int row, bool selected)
    {
        QStyleOptionViewItem option;
        // This view method is protected, which is why the test needs a subclass. It fills in the
        // view's font and palette; the row's rectangle and state are set below.
        initViewItemOption(&option);
        option.rect = visualRect(model()->index(row, 0));
        option.state |= QStyle::State_Enabled | QStyle::State_Active;
        // The selected state is set on the option alone, so any row can be painted either way
        // without moving the list's own selection.
        if (selected)
            option.state |= QStyle::State_Selected;
        return option;
    }
};
} // namespace

TEST(CompletionRows, EveryColourOfARowKeepsItsContrastWithTheRowsBackground)
{
    WordLists lists;
    lists.ItemList = {"</a>", "hall", "assert", "and", "x"};
    // The literal "\x1E" "and" is split because a hex escape takes every hex digit that follows,
    // and the "a" would become part of it. The yellow code needs its explicit length for the zero
    // byte at its end.
    lists.InsertList = {std::string("\x0F\x01\x80\x01", 4) + "</a>", // the word list's green tags
                        Navy + "hall", "assert(v, message)", "\x1E" "and",
                        std::string("\x0F\xFF\xFF\x00", 4) + "x"}; // yellow, pale on any light row
    QPalette classic;
    classic.setColor(QPalette::Highlight, QColor(0, 0, 128));
    classic.setColor(QPalette::HighlightedText, Qt::white);
    QPalette blue;
    blue.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    blue.setColor(QPalette::HighlightedText, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x6E, 0xA8));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    // An empty optional leaves the pop-up's own palette alone.
    const std::pair<const char*, std::optional<QPalette>> palettes[] = {
        {"the system's", std::nullopt}, {"classic", classic}, {"blue", blue}, {"dark", dark}};

    QsciScintilla editor;
    editor.setUtf8(true);
    editor.show();
    for (const auto& [name, palette] : palettes) {
        OptionsPopup popup(lists);
        if (palette) {
            QPalette p = popup.palette();
            // Only the roles a palette sets itself are copied, so "classic" and "blue" keep the
            // pop-up's own Base and Text. Both groups are set so that the colours do not depend on
            // whether the window is active.
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight,
                                              QPalette::HighlightedText})
                if (palette->isBrushSet(QPalette::Active, role))
                    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                        p.setColor(group, role, palette->color(QPalette::Active, role));
            popup.setPalette(p);
        }
        popup.Bind(&editor);
        editor.setFocus();
        // The editor is empty, so the word is too and every entry matches; row numbers are then
        // also indices into the lists. The events processed below let the list lay out its rows
        // before their rectangles are asked for.
        popup.Open();
        ASSERT_EQ(popup.Matches().size(), lists.ItemList.size());
        QCoreApplication::processEvents();
        for (int row = 0; row < int(lists.ItemList.size()); ++row) {
            for (bool selected : {true, false}) {
                // A new device for each painting keeps earlier strokes out, so the first one
                // recorded is this row's background.
                RecordingDevice device;
                {
                    // The inner block ends the painter before the strokes are read.
                    QPainter painter(&device);
                    popup.itemDelegate()->paint(&painter, popup.RowOption(row, selected), popup.model()->index(row, 0));
                }
                const auto& strokes = device.Engine.Strokes;
                ASSERT_FALSE(strokes.empty());
                ASSERT_TRUE(strokes.front().Fill) << "the row's background comes first";
                const QColor background = strokes.front().Colour;
                int texts = 0;
                for (const auto& stroke : strokes) {
                    // Filling again with the same colour is allowed. A second colour would leave
                    // it unclear which background a text has to stand out from.
                    ASSERT_FALSE(stroke.Fill && stroke.Colour != background) << "one background per row";
                    if (stroke.Fill)
                        continue;
                    ++texts;
                    // 4.5 is the WCAG AA minimum for normal text. Yellow on white reaches only
                    // 1.05 / 0.978, about 1.07, so a row that used the entry's colour code
                    // unchanged would fail here.
                    EXPECT_GE(Contrast(stroke.Colour, background), 4.5)
                        << name << (selected ? " selected " : " ") << "row " << row << " \""
                        << stroke.Text.toStdString() << "\" " << stroke.Colour.name().toStdString() << " on "
                        << background.name().toStdString();
                }
                // Without this, a row that drew no text at all would pass.
                EXPECT_GT(texts, 0) << name << " row " << row;
            }
        }
    }
}
