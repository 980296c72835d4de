#include "editor/ScriptHighlighter.h"
#include "editor/UnfoldAll.h"
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"
#include "support/GoldenScripts.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>
#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

using Sci = QsciScintillaBase;

std::string Cp(const char* utf8)
{
    return QStringToWin1251(QString::fromUtf8(utf8));
}

char StyleLetter(int style)
{
    switch (style) {
    case ScriptHighlighter::BlankStyle: return '_';
    case ScriptHighlighter::CommentStyle: return 'C';
    case ScriptHighlighter::IdentifierStyle: return 'I';
    case ScriptHighlighter::KeywordStyle: return 'K';
    case ScriptHighlighter::BuiltInStyle: return 'B';
    case ScriptHighlighter::NumberStyle: return 'N';
    case ScriptHighlighter::StringStyle: return 'S';
    case ScriptHighlighter::SymbolStyle: return 'Y';
    }
    return '?';
}

// An editor as the editor windows set it up: UTF-8, with its own highlighter.
struct HighlightedEditor {
    explicit HighlightedEditor(const KeywordList& keywords)
    {
        Editor.setUtf8(true);
        Editor.resize(600, 400);
        Lexer = new ScriptHighlighter(keywords, &Editor);
        Editor.setLexer(Lexer);
    }

    void SetText(const char* utf8)
    {
        Editor.setText(QString::fromUtf8(utf8));
        Style();
    }

    // Styling as the editor asks for it: from where its styles end, up to `to`.
    void Style(long to = -1)
    {
        Editor.SendScintilla(Sci::SCI_COLOURISE, Editor.SendScintilla(Sci::SCI_GETENDSTYLED), to);
    }

    int Styled() const { return int(Editor.SendScintilla(Sci::SCI_GETENDSTYLED)); }

    // One letter per character of the line (line end left out); every byte of a
    // character must carry the same style.
    std::string Line(int line) const
    {
        const long start = Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const long end = Editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        std::string out;
        const QByteArray bytes = Editor.text(line).toUtf8();
        for (long pos = start; pos < end;) {
            const long next = Editor.SendScintilla(Sci::SCI_POSITIONAFTER, pos);
            const int style = int(Editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos));
            for (long k = pos + 1; k < next; ++k)
                if (int(Editor.SendScintilla(Sci::SCI_GETSTYLEAT, k)) != style)
                    return "mixed styles inside the character at " + std::to_string(pos);
            out += StyleLetter(style);
            pos = next;
        }
        return out;
    }

    std::string Lines() const
    {
        std::string out;
        for (int line = 0; line < Editor.lines(); ++line)
            out += (line ? "\n" : "") + Line(line);
        return out;
    }

    std::string Folds() const
    {
        std::string out;
        for (int line = 0; line < Editor.lines(); ++line) {
            const int level = int(Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line));
            out += std::to_string(FoldDepth(level)) + (IsFoldHeader(level) ? "H " : " ");
        }
        return out;
    }

    // Every style byte and fold level of the whole text.
    std::vector<int> Everything() const
    {
        std::vector<int> all;
        const long length = Editor.SendScintilla(Sci::SCI_GETLENGTH);
        for (long pos = 0; pos < length; ++pos)
            all.push_back(int(Editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos)));
        for (int line = 0; line < Editor.lines(); ++line)
            all.push_back(int(Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line)) | 1 << 20);
        return all;
    }

    QsciScintilla Editor;
    ScriptHighlighter* Lexer = nullptr;
};

// The IDE's scan mode set for as long as it lives, then the default again.
struct ScanModeFor {
    explicit ScanModeFor(ScanMode mode) { SetScanMode(mode); }
    ~ScanModeFor() { SetScanMode(ScanMode::Classic); }
};

} // namespace

TEST(ScriptHighlighter, RussianTextIsStyledCharacterByCharacter)
{
    KeywordList keywords;
    keywords.Add(Cp("Кухня"));
    HighlightedEditor e(keywords);
    e.SetText("кухня = \"Привет, мир\" -- комментарий ё\n"
              "if Ёж then x = 1..2 end\n"
              "шаг 中 x");
    EXPECT_EQ(e.Lines(), "KKKKK_Y_SSSSSSSSSSSSS_CCCCCCCCCCCCCCCC\n"
                         "BB_YI_BBBB_I_Y_NYYN_BBB\n"
                         "III_Y_I");
    EXPECT_EQ(e.Styled(), int(e.Editor.SendScintilla(Sci::SCI_GETLENGTH)));
}

TEST(ScriptHighlighter, StylesAreTheDesignedOnes)
{
    KeywordList keywords;
    HighlightedEditor e(keywords);
    struct Expect {
        int Style;
        QColor Fore;
        bool Bold, Italic;
    } expects[] = {
        {ScriptHighlighter::CommentStyle, QColor(0, 128, 0), false, true},
        {ScriptHighlighter::IdentifierStyle, QColor(0, 0, 0), false, false},
        {ScriptHighlighter::KeywordStyle, QColor(0, 0, 0), true, false},
        {ScriptHighlighter::BuiltInStyle, QColor(0, 0, 255), false, false},
        {ScriptHighlighter::NumberStyle, QColor(0, 0, 255), false, false},
        {ScriptHighlighter::StringStyle, QColor(0, 0, 128), false, false},
        {ScriptHighlighter::SymbolStyle, QColor(128, 0, 0), false, false},
        {ScriptHighlighter::BlankStyle, QColor(0, 0, 0), false, false},
    };
    for (const Expect& x : expects) {
        const long bgr = e.Editor.SendScintilla(Sci::SCI_STYLEGETFORE, x.Style);
        EXPECT_EQ(QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)), x.Fore) << x.Style;
        // The editor component keeps the font's weight, negated.
        EXPECT_EQ(std::abs(e.Editor.SendScintilla(Sci::SCI_STYLEGETWEIGHT, x.Style)),
                  x.Bold ? QFont::Bold : QFont::Normal) << x.Style;
        EXPECT_EQ(e.Editor.SendScintilla(Sci::SCI_STYLEGETITALIC, x.Style) != 0, x.Italic) << x.Style;
        EXPECT_EQ(e.Editor.SendScintilla(Sci::SCI_STYLEGETSIZE, x.Style), 10) << x.Style;
        char family[128] = {};
        e.Editor.SendScintilla(Sci::SCI_STYLEGETFONT, x.Style, static_cast<void*>(family));
        EXPECT_EQ(QString::fromLatin1(family), ScriptHighlighter::EditorFont().family()) << x.Style;
    }
    // Courier New, or a fixed-pitch family in its place.
    EXPECT_TRUE(QFontInfo(ScriptHighlighter::EditorFont()).fixedPitch());
}

TEST(ScriptHighlighter, TypedBlockCommentOpenerRestylesTheLinesBelowAndBack)
{
    KeywordList keywords;
    HighlightedEditor e(keywords);
    e.SetText("x = 1\ny = 'a'\nz = [[b\n]] w\nv");
    const std::string before = e.Lines();
    EXPECT_EQ(before, "I_Y_N\nI_Y_SSS\nI_Y_SSS\nSS_I\nI");

    e.Editor.setCursorPosition(0, 0);
    QTest::keyClicks(&e.Editor, "--[[");
    e.Style();
    EXPECT_EQ(e.Lines(), "CCCCCCCCC\nCCCCCCC\nCCCCCCC\nCC_I\nI");

    for (int k = 0; k < 4; ++k)
        QTest::keyClick(&e.Editor, Qt::Key_Backspace);
    e.Style();
    EXPECT_EQ(e.Editor.text(0), "x = 1\n");
    EXPECT_EQ(e.Lines(), before);

    // "[[" alone makes the same lines navy.
    QTest::keyClicks(&e.Editor, "[[");
    e.Style();
    EXPECT_EQ(e.Lines(), "SSSSSSS\nSSSSSSS\nSSSSSSS\nSS_I\nI");
}

TEST(ScriptHighlighter, OnlyTheChangedLineIsStyledWhenItsEndStateHolds)
{
    KeywordList keywords;
    HighlightedEditor e(keywords);
    std::string text;
    for (int k = 0; k < 2000; ++k)
        text += "x = 'строка' -- комментарий\n";
    e.SetText(text.c_str());
    const long length = e.Editor.SendScintilla(Sci::SCI_GETLENGTH);
    ASSERT_EQ(e.Styled(), length);

    // One character on line 10, styled up to line 20 as if only those were shown:
    // the lines below still hold and the editor knows it.
    e.Editor.insertAt("y", 10, 0);
    ASSERT_LT(e.Styled(), length);
    e.Style(e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 20));
    EXPECT_EQ(e.Styled(), length + 1);
    EXPECT_EQ(e.Line(10), "II_Y_SSSSSSSS_CCCCCCCCCCCCCC");

    // A change that alters the end state is carried down as far as it is styled,
    // and the rest follows when the editor asks for it.
    e.Editor.insertAt("[[", 10, 0);
    e.Style(e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 20));
    EXPECT_EQ(e.Line(19), std::string(27, 'S'));
    EXPECT_LT(e.Styled(), length);
    e.Style();
    EXPECT_EQ(e.Line(1999), std::string(27, 'S'));
}

TEST(ScriptHighlighter, ABlockOpenedAboveUnstyledLinesFoldsAsInATextStyledToTheEnd)
{
    // Functions and blocks below the place typed at; the comment the opener starts is
    // closed far below it, or never.
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "left open");
        std::string text;
        for (int k = 0; k < 100; ++k)
            text += k == 60 && closed ? "]]\n" : "function f()\n  if a then\n    x = 1\n  end\nend\n";
        KeywordList keywords;
        HighlightedEditor e(keywords);
        // Folding on, as in the editor windows: a region found to have no end is shown again.
        e.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        e.SetText(text.c_str());
        e.Editor.SendScintilla(Sci::SCI_INSERTTEXT, e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 100), "--[[");
        // Styled as far as a window would show: the lines below wait.
        e.Style(e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 120));
        ASSERT_LT(e.Styled(), e.Editor.SendScintilla(Sci::SCI_GETLENGTH));

        HighlightedEditor fresh(keywords);
        fresh.Editor.setText(e.Editor.text());
        fresh.Editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
        const auto visible = [](HighlightedEditor& h) {
            std::string lines;
            for (int line = 0; line < h.Editor.lines(); ++line)
                lines += h.Editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, line) ? '1' : '0';
            return lines;
        };
        // Folding the new block hides what it hides in the text styled to the end.
        for (HighlightedEditor* h : {&e, &fresh})
            h->Editor.SendScintilla(Sci::SCI_FOLDLINE, 100, long(Sci::SC_FOLDACTION_CONTRACT));
        // What the fold finds out as it styles is shown once the command is done.
        QCoreApplication::processEvents();
        EXPECT_EQ(visible(e), visible(fresh));
        // A comment left open to the end of the text folds nothing.
        EXPECT_EQ(visible(e).find('0') != std::string::npos, closed);
        for (HighlightedEditor* h : {&e, &fresh})
            h->Editor.SendScintilla(Sci::SCI_FOLDLINE, 100, long(Sci::SC_FOLDACTION_EXPAND));
        // And so does folding everything, and then every line is as in the fresh text.
        for (HighlightedEditor* h : {&e, &fresh})
            h->Editor.foldAll(false);
        EXPECT_EQ(visible(e), visible(fresh));
        EXPECT_EQ(e.Everything(), fresh.Everything());
    }
}

TEST(ScriptHighlighter, StyledAfterAnyEditsAsIfFreshlyOpened)
{
    // Snippets that open and close blocks, split and join lines, and carry Cyrillic.
    const char* snippets[] = {"--[[", "]]", "[[", "*)", "-*", "*/", "\n", "\r\n", "'", "\"",
                              "if x then\n", "end\n", "repeat", "ё", "Кухня", " ", "x = 1..2",
                              "function f()\n  return\nend\n"};
    KeywordList keywords;
    keywords.Add(Cp("кухня"));
    HighlightedEditor e(keywords);
    e.SetText("a = 1\nif b then\n  c = [[d\n]]\nend\n-- e\nf");
    std::mt19937 random(7);
    // A random place at a character boundary of the UTF-8 text.
    auto somewhere = [&](long length) {
        const long pos = length > 0 ? long(random() % unsigned(length + 1)) : 0;
        return e.Editor.SendScintilla(Sci::SCI_POSITIONBEFORE, e.Editor.SendScintilla(Sci::SCI_POSITIONAFTER, pos));
    };
    for (int round = 0; round < 3000; ++round) {
        const long length = e.Editor.SendScintilla(Sci::SCI_GETLENGTH);
        switch (random() % 4) {
        case 0:
        case 1: {
            const QByteArray snippet = QByteArray(snippets[random() % std::size(snippets)]);
            e.Editor.SendScintilla(Sci::SCI_INSERTTEXT, somewhere(length), snippet.constData());
            break;
        }
        case 2: {
            long from = somewhere(length), to = from;
            for (long k = long(random() % 40); k > 0; --k)
                to = e.Editor.SendScintilla(Sci::SCI_POSITIONAFTER, to);
            e.Editor.SendScintilla(Sci::SCI_DELETERANGE, from, to - from);
            break;
        }
        case 3:
            e.Editor.undo();
            break;
        }
        // Often only what a small window would show is styled before the next edit.
        if (random() % 2 == 0)
            e.Style(long(random() % unsigned(e.Editor.SendScintilla(Sci::SCI_GETLENGTH) + 1)));
    }
    e.Style();

    HighlightedEditor fresh(keywords);
    fresh.Editor.setText(e.Editor.text());
    fresh.Editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    ASSERT_EQ(fresh.Editor.text(), e.Editor.text());
    EXPECT_EQ(e.Everything(), fresh.Everything()) << e.Editor.text().toStdString() << "\n----\n" << e.Lines() << "\n----\n" << fresh.Lines() << "\n" << e.Folds() << "\n" << fresh.Folds();
    EXPECT_EQ(e.Lines(), fresh.Lines());
}

TEST(ScriptHighlighter, TheHighestLongBracketLevelHoldsAcrossEdits)
{
    // The state a line ends in is kept in two bytes: the highest level a long bracket
    // takes, and a comment of it, must come back out of them whole.
    const ScanModeFor lua(ScanMode::ExactLua);
    KeywordList keywords;
    HighlightedEditor e(keywords);
    const std::string top(255, '='), below(254, '=');
    e.SetText(("x = [" + top + "[\na ]" + below + "] b\n]" + top + "] y = 1\n--[" + top + "[\nc\n]" + top
               + "]\nz = 2\n")
                  .c_str());
    for (const int line : {1, 4, 2}) {
        e.Editor.SendScintilla(Sci::SCI_INSERTTEXT, e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line), "q");
        e.Style();
    }
    HighlightedEditor fresh(keywords);
    fresh.SetText(e.Editor.text().toUtf8().constData());
    EXPECT_EQ(e.Lines(), fresh.Lines());
    EXPECT_EQ(e.Everything(), fresh.Everything());
    EXPECT_EQ(e.Line(1), std::string(e.Line(1).size(), 'S')) << "a lower closer is in the string";
    EXPECT_EQ(e.Line(6), "I_Y_N") << "the text after the comment is code again: " << e.Lines();
}

TEST(ScriptHighlighter, JoinedLinesKeepTheLineEndOfTheLowerLine)
{
    KeywordList keywords;
    HighlightedEditor e(keywords);
    e.SetText("a [[\n]] b\nc");
    EXPECT_EQ(e.Lines(), "I_SS\nSS_I\nI");
    // The joined line ends inside the block as the upper line did, but the line
    // below was styled after the lower one, which did not.
    e.Editor.SendScintilla(Sci::SCI_DELETERANGE, 4, 3);
    e.Style();
    EXPECT_EQ(e.Lines(), "I_SSSS\nS");
}

TEST(ScriptHighlighter, AddedKeywordsAreRestyledBold)
{
    KeywordList keywords;
    keywords.Add("start");
    HighlightedEditor e(keywords);
    HighlightedEditor other(keywords);
    e.SetText("goto Kitchen\nif end then start end");
    other.SetText("Kitchen");
    EXPECT_EQ(e.Lines(), "IIII_IIIIIII\nBB_BBB_BBBB_KKKKK_BBB");
    EXPECT_FALSE(e.Lexer->RestyleIfKeywordsChanged());

    // Room names from the outline, one of them looking like a built-in word.
    keywords.Add("kitchen");
    keywords.Add("End");
    EXPECT_TRUE(e.Lexer->RestyleIfKeywordsChanged());
    EXPECT_EQ(e.Lines(), "IIII_KKKKKKK\nBB_KKK_BBBB_KKKKK_KKK");
    EXPECT_FALSE(e.Lexer->RestyleIfKeywordsChanged());
    // Every editor has its own highlighter over the one list.
    EXPECT_TRUE(other.Lexer->RestyleIfKeywordsChanged());
    EXPECT_EQ(other.Lines(), "KKKKKKK");

    // Refilled with the same words (the Enter-key refresh): nothing to restyle.
    KeywordList same = keywords;
    keywords.Clear();
    keywords = same;
    EXPECT_FALSE(e.Lexer->RestyleIfKeywordsChanged());

    // Words that leave the list are plain again, also when the editor finds out by itself.
    keywords.Clear();
    e.Editor.insertAt(" ", 0, 0);
    e.Style();
    EXPECT_EQ(e.Lines(), "_IIII_IIIIIII\nBB_BBB_BBBB_IIIII_BBB");
}

TEST(ScriptHighlighter, FoldLevelsOfNestedRegions)
{
    KeywordList keywords;
    HighlightedEditor e(keywords);
    e.SetText("function f(n)\n"
              "  if n then\n"
              "    repeat\n"
              "      n = n - 1 -- if\n"
              "    until n == 0\n"
              "    end\n"
              "  end\n"
              "end\n"
              "--[[ Комментарий\n"
              "  for\n"
              "]]\n"
              "x");
    EXPECT_EQ(e.Folds(), "0H 1H 2H 3 3 3 2 1 0H 1 1 0 ");

    // Opening a region above carries the new levels down, once its end is there too.
    e.Editor.insertAt("while x do\n", 0, 0);
    e.Style();
    EXPECT_EQ(e.Folds(), "0 0H 1H 2H 3 3 3 2 1 0H 1 1 0 ");
    e.Editor.append("\nend");
    e.Style();
    EXPECT_EQ(e.Folds(), "0H 1H 2H 3H 4 4 4 3 2 1H 2 2 1 1 ");
}

TEST(ScriptHighlighter, AnOpenerWithoutItsClosingWordFoldsNothing)
{
    struct Case {
        const char* Text;
        const char* Folds;
    } cases[] = {
        // A repeat loop with no end after it, then the rooms of the page.
        {"<lua>\nrepeat\n  n = n + 1\nuntil n == 3\n</lua>\n:сад\n<p>Яблони.</p>\n:дом", "0 0 0 0 0 0 0 0 "},
        // English prose in HTML.
        {"<p>Wait for me if you can.</p>\n:door\n<p>Knock.</p>", "0 0 0 "},
        // A block comment left open.
        {"x = 1\n--[[ note\ny = 2\nz = 3", "0 0 0 0 "},
        // A repeat still folds up to its end where one follows.
        {"repeat\n  x()\nuntil done\nend\nz", "0H 1 1 1 0 "},
        // The repeat takes the end; the function around it has none left and folds nothing.
        {"function f()\n  repeat\n    x()\n  until y\nend\nz", "0 0H 1 1 1 0 "},
        // An unmatched word before a matched block does not shift it.
        {"<p>for you</p>\nif a then\n  b()\nend\nc", "0 0H 1 1 0 "},
    };
    KeywordList keywords;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        HighlightedEditor e(keywords);
        e.SetText(c.Text);
        EXPECT_EQ(e.Folds(), c.Folds);
    }
}

TEST(ScriptHighlighter, AClosingWordTypedFarBelowItsOpenerFoldsTheLinesBetween)
{
    // The opener is matched by what is typed hundreds of lines below it, and loses its
    // region again when that is taken back; the lines below are styled only as far as a
    // window shows them, as the editor asks.
    std::string text = "function f()\n";
    for (int k = 0; k < 400; ++k)
        text += "  x = " + std::to_string(k) + "\n";
    text += "z";
    KeywordList keywords;
    HighlightedEditor e(keywords);
    e.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    e.SetText(text.c_str());
    EXPECT_FALSE(IsFoldHeader(int(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, 0))));
    e.Editor.insertAt("end ", 401, 0);
    e.Style(e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 401));
    e.Style();
    HighlightedEditor fresh(keywords);
    fresh.SetText(e.Editor.text().toUtf8().constData());
    EXPECT_TRUE(IsFoldHeader(int(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, 0))));
    EXPECT_EQ(e.Folds(), fresh.Folds());
    EXPECT_EQ(FoldDepth(int(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, 200))), 1);

    // Folded, then the end taken back: the region goes and its lines are shown again.
    e.Editor.SendScintilla(Sci::SCI_FOLDLINE, 0, long(Sci::SC_FOLDACTION_CONTRACT));
    ASSERT_FALSE(e.Editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, 200));
    e.Editor.undo();
    e.Style();
    EXPECT_EQ(e.Folds().substr(0, 6), "0 0 0 ");
    EXPECT_TRUE(e.Editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, 200));
}

TEST(ScriptHighlighter, EveryNonBlankCharacterIsAWordCharacter)
{
    KeywordList keywords;
    HighlightedEditor e(keywords);
    const std::string chars(e.Lexer->wordCharacters());
    ASSERT_EQ(chars.size(), size_t(255 - 33 + 1));
    EXPECT_EQ(static_cast<unsigned char>(chars.front()), 33);
    EXPECT_EQ(static_cast<unsigned char>(chars.back()), 255);

    e.SetText("say a.b(\"c\"),д[1] next");
    const long inside = 6;
    EXPECT_EQ(e.Editor.SendScintilla(Sci::SCI_WORDSTARTPOSITION, inside, 1), 4);
    EXPECT_EQ(e.Editor.SendScintilla(Sci::SCI_WORDENDPOSITION, inside, 1), 18);
}

TEST(ScriptHighlighter, StylesAndFoldsTheGoldenScriptsAsTheirExpectedFiles)
{
    // The highlighter is the scanner's client in the editor: every character of a golden
    // script carries its token's kind and every line its fold level, whatever its line ends.
    // Each folder with the highlighter set to its mode.
    for (const auto& [folder, mode] : {std::pair{"classic", ScanMode::Classic}, std::pair{"lua", ScanMode::ExactLua}}) {
        for (const std::filesystem::path& path : GoldenScriptsOf(folder)) {
            SCOPED_TRACE(path.string());
            const ScanModeFor scanMode(mode);
            const GoldenScript script = ReadGoldenScript(path);
            const KeywordList keywords = GoldenKeywords(script);
            const std::vector<std::string> styled = SplitAtLf(ReadFileText(path.string() + ".styled"));
            const std::vector<std::string> folded = SplitAtLf(ReadFileText(path.string() + ".folded"));
            ASSERT_EQ(styled.size(), script.Lines.size());
            ASSERT_EQ(folded.size(), script.Lines.size());
            for (const auto& [eol, eolName] : {std::pair<const char*, const char*>{"\n", "LF"}, {"\r\n", "CR LF"}, {"\r", "CR"}}) {
                HighlightedEditor e(keywords);
                e.SetText(Win1251ToUtf8(script.Joined(eol)).c_str());
                for (size_t n = 0; n < script.Lines.size(); ++n) {
                    const std::string styles = e.Line(int(n)), wanted = StyledLineLetters(styled[n]);
                    const int level = int(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, long(n)));
                    const std::string fold = std::to_string(FoldDepth(level)) + (IsFoldHeader(level) ? "H" : "");
                    if (styles != wanted || fold != FoldedLineLevel(folded[n])) {
                        ADD_FAILURE() << "line " << n + 1 << " with " << eolName << " line ends:\n"
                                      << "  expected " << wanted << " " << FoldedLineLevel(folded[n]) << "\n"
                                      << "  got      " << styles << " " << fold;
                        break;
                    }
                }
            }
        }
    }
}

namespace {

// A long script: the golden scripts of a mode over and over, with generated lines between
// that open and close block comments, long brackets and <lua> blocks at many places.
std::string LongScript(const std::string& mode, int lines)
{
    const char* pieces[] = {"--[[ открыт", "]] закрыт", "[[ строка", "]]", "-* блок", "*/", "-/[[", "<lua>",
                            "</lua>", "function f()", "if a then", "end", "for i = 1, 2 do", "while x do",
                            "repeat", "until y", "x = 'кухня' -- if", "<p>Привет, ёж!</p>", "", "  "};
    std::vector<std::string> golden;
    for (const std::filesystem::path& path : GoldenScriptsOf(mode))
        for (const std::string& line : ReadGoldenScript(path).Lines)
            golden.push_back(Win1251ToUtf8(line));
    std::mt19937 random(17);
    std::string text;
    for (int n = 0; n < lines; ++n) {
        if (n % 3 == 0)
            text += pieces[random() % std::size(pieces)];
        else
            text += golden[size_t(n) % golden.size()];
        // Now and then a line ends as a Windows text ends it, or with a lone CR.
        text += n + 1 == lines ? "" : n % 7 == 3 ? "\r\n" : n % 11 == 5 ? "\r" : "\n";
    }
    return text;
}

// The event loop run until the editor has styled and wrapped its whole text.
void LetTheWrapFinish(HighlightedEditor& e)
{
    const long length = e.Editor.SendScintilla(Sci::SCI_GETLENGTH);
    for (int pass = 0; pass < 100000 && e.Styled() < length; ++pass)
        QCoreApplication::processEvents();
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
}

std::vector<long> WrapCounts(const HighlightedEditor& e)
{
    std::vector<long> counts;
    for (int line = 0; line < e.Editor.lines(); ++line)
        counts.push_back(e.Editor.SendScintilla(Sci::SCI_WRAPCOUNT, line));
    return counts;
}

} // namespace

TEST(ScriptHighlighter, TheScreenFarBelowIsStyledFirstAndEveryLineAsIfStyledFromTheTop)
{
    // A find or a jump shows the end of a text just opened: the screen is styled at once,
    // the lines above only read for the state they end in; edits above it and the
    // background wrapping then style every line, and wrap it, as in a text styled whole.
    for (const auto& [folder, mode] : {std::pair{"classic", ScanMode::Classic}, std::pair{"lua", ScanMode::ExactLua}}) {
        SCOPED_TRACE(folder);
        const ScanModeFor scanMode(mode);
        KeywordList keywords;
        keywords.Add(Cp("кухня"));
        // The last screen starts inside a function and a block comment opened far above it,
        // both closed on that screen.
        std::string text = LongScript(folder, 5000) + "\nfunction opened()\n--[[ долгий комментарий";
        for (int line = 5002; line < 5994; ++line)
            text += "\nвнутри if then for while";
        text += "\n]] конец\nx = 1\nend";
        for (int line = 5997; line < 6000; ++line)
            text += "\ny = 2";
        const auto open = [&](HighlightedEditor& h) {
            h.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
            h.Editor.setWrapMode(QsciScintilla::WrapWord);
            h.Editor.show();
            h.Editor.setText(QString::fromUtf8(text.data(), int(text.size())));
        };
        HighlightedEditor fresh(keywords);
        open(fresh);
        LetTheWrapFinish(fresh);

        HighlightedEditor e(keywords);
        open(e);
        const auto showAt = [&](int line) {
            const ScriptHighlighter::ForTheScreen screen(&e.Editor);
            e.Editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, e.Editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
            e.Editor.viewport()->repaint();
        };
        // The last screen: its fold levels know every line below them.
        showAt(5990);
        const int top = int(e.Editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, e.Editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
        ASSERT_GT(top, 5000);
        // Not styled from the top: the component is to ask for the lines above again.
        EXPECT_LT(e.Styled(), e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1000));
        // A lone CR before an empty line ends it as CR LF: the text has a few lines less.
        for (int line = top; line < e.Editor.lines(); ++line) {
            ASSERT_EQ(e.Line(line), fresh.Line(line)) << "line " << line;
            ASSERT_EQ(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line), fresh.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, line))
                << "line " << line;
        }

        // A block opened and closed again in the lines only read, each shown far below.
        const long opener = e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 3000);
        e.Editor.SendScintilla(Sci::SCI_INSERTTEXT, opener, "--[[");
        showAt(5500);
        e.Editor.SendScintilla(Sci::SCI_DELETERANGE, opener, 4L);
        e.Editor.SendScintilla(Sci::SCI_INSERTTEXT, e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 4000), "]]");
        showAt(5950);
        LetTheWrapFinish(e);
        ASSERT_EQ(e.Styled(), e.Editor.SendScintilla(Sci::SCI_GETLENGTH));

        // Against the same text styled and wrapped from the top.
        HighlightedEditor whole(keywords);
        whole.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        whole.Editor.setWrapMode(QsciScintilla::WrapWord);
        whole.Editor.show();
        whole.Editor.setText(e.Editor.text());
        LetTheWrapFinish(whole);
        ASSERT_EQ(whole.Styled(), whole.Editor.SendScintilla(Sci::SCI_GETLENGTH));
        EXPECT_EQ(e.Everything(), whole.Everything());
        EXPECT_EQ(WrapCounts(e), WrapCounts(whole));
    }
}

TEST(ScriptHighlighter, LinesFarAboveTheScreenEndWhereTheEditorEndsThem)
{
    // The lines above a screen far down are only read for the state they end in: each must
    // end where the editor ends it, at a lone CR as at LF and CR LF. A comment that ran on
    // past a lone CR would swallow the long string opened on the next line.
    for (const auto& [ending, mode] : {std::pair{"\r", ScanMode::Classic}, std::pair{"\r", ScanMode::ExactLua},
                                       std::pair{"\r\n", ScanMode::Classic}, std::pair{"\n", ScanMode::Classic}}) {
        SCOPED_TRACE(testing::Message() << (mode == ScanMode::Classic ? "classic" : "lua") << ", line ends "
                                         << QByteArray(ending).toHex().constData());
        const ScanModeFor scanMode(mode);
        KeywordList keywords;
        std::string text = std::string("x = 1 -- c") + ending + "[[ строка";
        for (int line = 2; line < 4000; ++line)
            text += std::string(ending) + "a = 1";
        const auto open = [&](HighlightedEditor& h) {
            h.Editor.show();
            h.Editor.setText(QString::fromUtf8(text.data(), int(text.size())));
        };
        HighlightedEditor whole(keywords);
        open(whole);
        whole.Style();
        HighlightedEditor e(keywords);
        open(e);
        {
            const ScriptHighlighter::ForTheScreen screen(&e.Editor);
            e.Editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 3980);
            e.Editor.viewport()->repaint();
        }
        // Read, not styled, from the top.
        ASSERT_LT(e.Styled(), e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1000));
        ASSERT_EQ(e.Editor.lines(), 4000);
        for (int line = 3985; line < 4000; ++line)
            ASSERT_EQ(e.Line(line), whole.Line(line)) << "line " << line;
        EXPECT_EQ(whole.Line(3990), "SSSSS"); // the long string runs on to the end
    }
}

TEST(ScriptHighlighter, FoldLevelsAfterTheBackgroundWrapAreThoseOfATextStyledWhole)
{
    // Regions opened and closed far apart, and one left open to the end: once the wrap
    // styles the last lines, most lines of the text take other levels at once.
    std::string text = "<lua>\nfunction opened()\n--[[ долгий комментарий";
    int line = 3;
    const auto add = [&](const char* what, int until) {
        for (; line < until; ++line)
            text += std::string("\n") + what;
    };
    add("внутри if then for while", 9000);
    add("]] конец", 9001);
    for (; line < 14000; line += 3)
        text += "\nif a then\n  x = 'кухня'\nend";
    add("</lua>", line + 1);
    add("<p>Привет, ёж!</p>", 16000);
    add("<lua>", 16001);
    add("while x do", 16002);
    add("  y = 2", 20000);
    const QString whole = QString::fromUtf8(text.data(), int(text.size()));

    KeywordList keywords;
    HighlightedEditor fresh(keywords);
    fresh.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    fresh.Editor.setText(whole);
    fresh.Editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);

    const auto levels = [](QsciScintilla& editor) {
        std::vector<int> all;
        for (int l = 0; l < editor.lines(); ++l)
            all.push_back(int(editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, l)));
        return all;
    };
    const auto visible = [](QsciScintilla& editor) {
        std::string lines;
        for (int l = 0; l < editor.lines(); ++l)
            lines += editor.SendScintilla(Sci::SCI_GETLINEVISIBLE, l) ? '1' : '0';
        return lines;
    };
    // Shown and wrapped from the top, up to the turn that styles the last lines.
    const auto openAndStyleToTheEnd = [&](QsciScintilla& editor) {
        editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        editor.setWrapMode(QsciScintilla::WrapWord);
        editor.show();
        editor.setText(whole);
        const long length = editor.SendScintilla(Sci::SCI_GETLENGTH);
        for (int pass = 0; pass < 100000 && editor.SendScintilla(Sci::SCI_GETENDSTYLED) < length; ++pass)
            QCoreApplication::processEvents();
        ASSERT_EQ(editor.SendScintilla(Sci::SCI_GETENDSTYLED), length);
    };

    {
        SCOPED_TRACE("the event loop left to run");
        HighlightedEditor e(keywords);
        openAndStyleToTheEnd(e.Editor);
        for (int pass = 0; pass < 1000 && levels(e.Editor) != levels(fresh.Editor); ++pass)
            QCoreApplication::processEvents();
        EXPECT_EQ(levels(e.Editor), levels(fresh.Editor));
    }
    {
        SCOPED_TRACE("a screen far below painted at once");
        HighlightedEditor e(keywords);
        openAndStyleToTheEnd(e.Editor);
        e.Editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, e.Editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, 12000UL));
        const long onScreen = e.Editor.SendScintilla(Sci::SCI_LINESONSCREEN);
        const auto screenAsInTheWholeText = [&](HighlightedEditor& whole) {
            e.Editor.viewport()->repaint();
            const std::vector<int> ours = levels(e.Editor), theirs = levels(whole.Editor);
            const long top = e.Editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, e.Editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
            for (size_t l = size_t(top); l < size_t(top + onScreen) + 1; ++l)
                ASSERT_EQ(ours[l], theirs[l]) << "line " << l;
        };
        screenAsInTheWholeText(fresh);
        // Lines added above, and a screen further below painted before the change is reported done.
        e.Editor.SendScintilla(Sci::SCI_INSERTTEXT, 0UL, "x = 1\nx = 2\n");
        e.Editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, e.Editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, 6000UL));
        HighlightedEditor edited(keywords);
        edited.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        edited.Editor.setText(e.Editor.text());
        edited.Editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
        screenAsInTheWholeText(edited);
    }
    {
        SCOPED_TRACE("a fold in the margin at once");
        HighlightedEditor e(keywords);
        openAndStyleToTheEnd(e.Editor);
        // Folding the comment on screen hides the lines it hides in the text styled whole.
        long x = 0;
        for (int m = 0; m < 2; ++m)
            x += e.Editor.SendScintilla(Sci::SCI_GETMARGINWIDTHN, (unsigned long)m);
        x += e.Editor.SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2UL) / 2;
        const long y = e.Editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 2))
            + e.Editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 2UL) / 2;
        QTest::mouseClick(e.Editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
        fresh.Editor.SendScintilla(Sci::SCI_TOGGLEFOLD, 2UL);
        EXPECT_NE(visible(fresh.Editor).find('0'), std::string::npos);
        EXPECT_EQ(visible(e.Editor), visible(fresh.Editor));
        fresh.Editor.SendScintilla(Sci::SCI_TOGGLEFOLD, 2UL);
    }
    {
        SCOPED_TRACE("everything folded at once");
        UnfoldAllEditor e;
        e.setUtf8(true);
        e.resize(600, 400);
        e.setLexer(new ScriptHighlighter(keywords, &e));
        openAndStyleToTheEnd(e);
        e.foldAll(false);
        fresh.Editor.foldAll(false);
        EXPECT_EQ(visible(e), visible(fresh.Editor));
        EXPECT_EQ(levels(e), levels(fresh.Editor));
    }
}

TEST(ScriptHighlighter, ALineOnlyReadFarAboveTheScreenThatClosesARegionRelevelsTheLinesAboveIt)
{
    // An opener at the top with no closing word below it heads nothing; a line far below
    // it, edited while the screen is far below both, comes to close it (and open another)
    // without changing the state it ends in: the opener heads a region from then on.
    std::string text = "<lua>\nif a then";
    for (int line = 2; line < 12000; ++line)
        text += "\nx = 1";
    KeywordList keywords;
    HighlightedEditor e(keywords);
    e.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    e.Editor.show();
    e.Editor.setText(QString::fromUtf8(text.data(), int(text.size())));
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents(); // the first screen painted
    const auto showAt = [&](int line) {
        const ScriptHighlighter::ForTheScreen screen(&e.Editor);
        e.Editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, e.Editor.SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, line));
        e.Editor.viewport()->repaint();
    };
    // The last screen reaches the end: every line below it is read too.
    e.Editor.SendScintilla(Sci::SCI_SETENDATLASTLINE, 0UL);
    int shownAt = 11990;
    showAt(shownAt);
    ASSERT_FALSE(IsFoldHeader(int(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, 1))));

    // Closed and opened again, then back to a plain line: the opener heads a region, then nothing.
    for (const char* edit : {"end if b then", "x = 2"}) {
        SCOPED_TRACE(edit);
        e.Editor.SendScintilla(Sci::SCI_SETTARGETRANGE, e.Editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 6000),
                               e.Editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, 6000));
        e.Editor.SendScintilla(Sci::SCI_REPLACETARGET, -1L, edit);
        showAt(shownAt -= 5); // a scroll, for the paint to style
        ScriptHighlighter::SettleFoldLevels(&e.Editor);

        HighlightedEditor whole(keywords);
        whole.Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        whole.Editor.setText(e.Editor.text());
        whole.Editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
        const long top = e.Editor.SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, e.Editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
        ASSERT_GT(top, 6000);
        // The lines styled: the first screen and the last.
        for (const auto& [from, to] : {std::pair{0L, 20L}, std::pair{top, 12000L}})
            for (long l = from; l < to; ++l)
                ASSERT_EQ(e.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, l), whole.Editor.SendScintilla(Sci::SCI_GETFOLDLEVEL, l))
                    << "line " << l;
    }
}
