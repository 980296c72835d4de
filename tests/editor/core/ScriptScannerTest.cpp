/*
 * Checks ScanLine, which cuts Windows-1251 text into tokens and returns the state the next line
 * starts in. Tables written in UTF-8 go through RunCases, which converts and scans each line and
 * compares its tokens as rendered text, while Covers checks that no byte is lost. Long brackets
 * and block comments run on over line ends, so the returned state has to be handed to the next
 * call in line order. Later tests require one scan of a whole text to equal the scan line by line,
 * and try every byte value in each state.
 */
#include "editor/core/KeywordList.h"
#include "editor/core/ScriptScanner.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Token offsets count bytes, and the scanner's rules are about Windows-1251 codes, so a line is
// converted before it is scanned.
std::string Cp(const std::string& utf8)
{
    return QStringToWin1251(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

char KindLetter(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Blank: return '_';
    case TokenKind::Comment: return 'C';
    case TokenKind::Identifier: return 'I';
    case TokenKind::Keyword: return 'K';
    case TokenKind::BuiltIn: return 'B';
    case TokenKind::Number: return 'N';
    case TokenKind::String: return 'S';
    case TokenKind::Symbol: return 'Y';
    }
    return '?';
}

// Every byte belongs to exactly one token, in order, and only blanks hold a line end.
::testing::AssertionResult Covers(const std::string& text, const std::vector<ScriptToken>& tokens)
{
    // Where the next token must start. A later start is a gap and an earlier one an overlap, so
    // one comparison finds both.
    int at = 0;
    for (const ScriptToken& t : tokens) {
        if (t.Start != at || t.Length <= 0)
            return ::testing::AssertionFailure() << "gap or empty token at " << at;
        for (int k = t.Start; k < t.Start + t.Length; ++k)
            if ((text[k] == '\r' || text[k] == '\n') && t.Kind != TokenKind::Blank)
                return ::testing::AssertionFailure() << "line end inside a token at " << k;
        at += t.Length;
    }
    // Catches a tail that no token covers. An empty text passes with no tokens.
    if (at != int(text.size()))
        return ::testing::AssertionFailure() << "tokens end at " << at << " of " << text.size();
    return ::testing::AssertionSuccess();
}

// The tokens as "K(text)" items; blanks are left out (coverage is checked instead).
std::string Render(const std::string& text, const std::vector<ScriptToken>& tokens)
{
    // The text "a = 1" gives "I(a) Y(=) N(1)". Tokens are cut out first and converted to UTF-8
    // after, because their offsets are in Windows-1251 bytes.
    std::string out;
    for (const ScriptToken& t : tokens) {
        if (t.Kind == TokenKind::Blank)
            continue;
        if (!out.empty())
            out += ' ';
        out += KindLetter(t.Kind);
        out += '(';
        out += Win1251ToQString(text.substr(size_t(t.Start), size_t(t.Length))).toStdString();
        out += ')';
    }
    return out;
}

struct Scan {
    std::string Tokens;
    int End;
};

Scan ScanUtf8(const std::string& utf8, int state, const KeywordList& keywords)
{
    const std::string text = Cp(utf8);
    std::vector<ScriptToken> tokens;
    int end = ScanLine(text, state, keywords, tokens);
    // EXPECT and not ASSERT, because the fatal form compiles only in functions that return void.
    EXPECT_TRUE(Covers(text, tokens)) << utf8;
    return {Render(text, tokens), end};
}

const char* StateName(int state)
{
    switch (state) {
    case ScanState::Normal: return "normal";
    case ScanState::LongBracket: return "long bracket";
    case ScanState::BlockComment: return "block comment";
    }
    return "?";
}

struct Case {
    const char* Line;
    int Start;
    const char* Tokens;
    int End;
};

void RunCases(const std::vector<Case>& cases, const KeywordList& keywords = KeywordList())
{
    for (const Case& c : cases) {
        Scan got = ScanUtf8(c.Line, c.Start, keywords);
        EXPECT_EQ(got.Tokens, c.Tokens) << "line: " << c.Line;
        // Compares the characters of the names; EXPECT_EQ on two const char* would compare
        // addresses.
        EXPECT_STREQ(StateName(got.End), StateName(c.End)) << "line: " << c.Line;
    }
}

// Short names for the state columns of the tables. Inside the token strings the same letters are
// KindLetter's: N( is a number and C( a comment.
constexpr int N = ScanState::Normal;
constexpr int L = ScanState::LongBracket;
constexpr int C = ScanState::BlockComment;

} // namespace

TEST(ScriptScanner, WordsNumbersAndSymbols)
{
    // A number takes what it can from the left and never gives it back: "1else" is 1e and lse. No
    // sign is taken after an E, so "2E-3" is 2E, a minus and 3. A single dot joins the number in
    // "7.", but both dots of "1..2" are symbols. Hex needs a small x: "0X1" is 0 and the word X1.
    RunCases({
        {"if x then y = 1 end", N, "B(if) I(x) B(then) I(y) Y(=) N(1) B(end)", N},
        {"IF If iF elseif endl ENDL", N, "B(IF) B(If) B(iF) B(elseif) B(endl) B(ENDL)", N},
        // Not built in: repeat, until, local; and no prefix or extension of a built-in word.
        {"repeat until local ifx end_ _end", N, "I(repeat) I(until) I(local) I(ifx) I(end_) I(_end)", N},
        {"комната_2 Привет", N, "I(комната_2) I(Привет)", N},
        // Ё and ё lie below code 192: they are symbols that split a word.
        {"Ёлка ёж", N, "Y(Ё) I(лка) Y(ё) I(ж)", N},
        {"1..2", N, "N(1) Y(.) Y(.) N(2)", N},
        {"3.14e5 2E-3 7. 12e", N, "N(3.14e5) N(2E) Y(-) N(3) N(7.) N(12e)", N},
        {"1else 9abc", N, "N(1e) I(lse) N(9) I(abc)", N},
        {"0x1Fg 0xz 1.5x2.5 0X1", N, "N(0x1F) I(g) N(0x) I(z) N(1.5x2) Y(.) N(5) N(0) I(X1)", N},
        {"$FFz $ $1", N, "N($FF) I(z) N($) N($1)", N},
        {"#12a # #x", N, "S(#12) I(a) S(#) S(#) I(x)", N},
        {"a[.b a[1] [", N, "I(a) Y([.) I(b) I(a) Y([) N(1) Y(]) Y([)", N},
        {"-x a-b ;{(/}§№", N, "Y(-) I(x) I(a) Y(-) I(b) Y(;) Y({) Y(() Y(/) Y(}) Y(§) Y(№)", N},
    });
}

TEST(ScriptScanner, KeywordTestComesFirstAndIgnoresCase)
{
    // The word "end" is built in too, yet comes out as K because the keyword list is asked first.
    // Whole words are matched, so "gone" stays an identifier, and Cyrillic letters fold their case
    // as well.
    KeywordList keywords;
    keywords.Add(Cp("Кухня"));
    keywords.Add("end");
    keywords.Add("Go");
    RunCases({{"кухня КУХНЯ END go gone кухня1", N, "K(кухня) K(КУХНЯ) K(END) K(go) I(gone) I(кухня1)", N}},
             keywords);
}

TEST(ScriptScanner, Strings)
{
    // Either quote closes a string, whichever opened it. An equal pair right after the opening
    // quote is stepped over, so three apostrophes leave the string open, while two before a blank
    // are an empty string. An open string stops at the line's end and the state stays Normal.
    RunCases({
        {"a = 'one' .. \"two\"", N, "I(a) Y(=) S('one') Y(.) Y(.) S(\"two\")", N},
        // A double-quoted string ends at the apostrophe; the closing quote opens a
        // new string that runs to the line's end.
        {"say(\"it's fine\") x", N, "I(say) Y(() S(\"it') I(s) I(fine) S(\") x)", N},
        {"'a\" b", N, "S('a\") I(b)", N},
        // Two equal quotes right after the opening one do not end it.
        {"'''a' b", N, "S('''a') I(b)", N},
        {"\"''x\" y", N, "S(\"''x\") I(y)", N},
        {"'\"\"' z", N, "S('\"\"') I(z)", N},
        {"'' z", N, "S('') I(z)", N},
        {"'\"' z", N, "S('\") S(' z)", N},
        {"x = '''", N, "I(x) Y(=) S(''')", N},
        {"'open", N, "S('open)", N},
    });
}

TEST(ScriptScanner, Comments)
{
    RunCases({
        {"x = 1 -- note", N, "I(x) Y(=) N(1) C(-- note)", N},
        // A comment after code ends at "]]"; the rest is scanned again.
        {"x = 1 -- note ]] y 'z'", N, "I(x) Y(=) N(1) C(-- note ]]) I(y) S('z')", N},
        {"-/ slash ]]+", N, "C(-/ slash ]]) Y(+)", N},
        {"--]]x", N, "C(--]]) I(x)", N},
        {"-- [[ not a block", N, "C(-- [[ not a block)", N},
        {"--[[ block ]] b", N, "C(--[[ block ]]) I(b)", N},
        {"--[[]]b", N, "C(--[[]]) I(b)", N},
        {"--[[ open", N, "C(--[[ open)", C},
        // On its opening line only "]]" ends a "--[[" comment.
        {"--[[ a */ b", N, "C(--[[ a */ b)", C},
        {"-/[[ open", N, "C(-/[[ open)", C},
        {"-* a */ b", N, "C(-* a */) I(b)", N},
        {"-*/ b", N, "C(-*/ b)", C},
        {"-* a ]] b", N, "C(-* a ]] b)", C},
        // The lines after: "]]" or "*/" end a block comment.
        {"a */ b", C, "C(a */) I(b)", N},
        {"a ]] b", C, "C(a ]]) I(b)", N},
        {"a *) b", C, "C(a *) b)", C},
        {"", C, "", C},
        {"]]--[[ again", C, "C(]]) C(--[[ again)", C},
    });
}

TEST(ScriptScanner, LongBrackets)
{
    // Both "[[" and "[*" open a block that any of the closers may end. In "[*)" the star belongs
    // to the opener and cannot start "*)" too, so the block stays open. Blanks inside a block are
    // part of the string.
    RunCases({
        {"s = [[text]] x", N, "I(s) Y(=) S([[text]]) I(x)", N},
        {"[*text*) x", N, "S([*text*)) I(x)", N},
        // On its own line "])" ends the block too.
        {"[[text]) x", N, "S([[text])) I(x)", N},
        {"[*)", N, "S([*))", L},
        {"[[open -- not a comment", N, "S([[open -- not a comment)", L},
        // On the lines after, "])" does not end it; "]]" and "*)" do.
        {"a ]) b ]] c", L, "S(a ]) b ]]) I(c)", N},
        {"a *) c", L, "S(a *)) I(c)", N},
        {"a */ c", L, "S(a */ c)", L},
        {"   ", L, "S(   )", L},
    });
}

TEST(ScriptScanner, UnknownStateBitsAreIgnored)
{
    KeywordList none;
    std::vector<ScriptToken> tokens;
    EXPECT_EQ(ScanLine("x", 0x7F0 | ScanState::BlockComment, none, tokens), ScanState::BlockComment);
    tokens.clear();
    // BlockMask passed as a state is read as Normal, so x is an identifier and not the rest of a
    // block.
    EXPECT_EQ(ScanLine("x", ScanState::BlockMask, none, tokens), ScanState::Normal);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].Kind, TokenKind::Identifier);
}

namespace {

// A script and the tokens of each of its lines.
const std::vector<std::pair<std::string, std::string>> kGolden = {
    {":комната", "Y(:) I(комната)"},
    {"function Go(n) -- переход", "B(function) I(Go) Y(() I(n) Y()) C(-- переход)"},
    {"  if n > 0x10 then return 'ok' end", "B(if) I(n) Y(>) N(0x10) B(then) B(return) S('ok') B(end)"},
    {"--[[ длинный", "C(--[[ длинный)"},
    {"   комментарий 'x' \"", "C(   комментарий 'x' \")"},
    {"]] s = [[ строка", "C(]]) I(s) Y(=) S([[ строка)"},
    {"", ""},
    {"  ещё ]) тоже *) x = 1..2", "S(  ещё ]) тоже *)) I(x) Y(=) N(1) Y(.) Y(.) N(2)"},
    {"-* звёздочка", "C(-* звёздочка)"},
    {"*/ print(\"it's\")", "C(*/) I(print) Y(() S(\"it') I(s) S(\"))"},
    {"end", "B(end)"},
};

// Feeds each line's end state to the next and moves the tokens to offsets in the whole text. The
// lines must keep their line ends, or the offsets fall behind those of a single scan.
std::vector<ScriptToken> ScanLines(const std::vector<std::string>& lines, const KeywordList& keywords)
{
    std::vector<ScriptToken> all;
    int state = ScanState::Normal;
    int offset = 0;
    for (const std::string& line : lines) {
        std::vector<ScriptToken> tokens;
        state = ScanLine(line, state, keywords, tokens);
        for (ScriptToken t : tokens) {
            t.Start += offset;
            all.push_back(t);
        }
        offset += int(line.size());
    }
    return all;
}

} // namespace

TEST(ScriptScanner, GoldenScriptLineByLine)
{
    KeywordList none;
    int state = ScanState::Normal;
    for (const auto& [utf8, expected] : kGolden) {
        const std::string line = Cp(utf8);
        std::vector<ScriptToken> tokens;
        // The state passes from row to row, so the order of kGolden matters: the quotes in its
        // fifth row are comment text only because the row before left a block open.
        state = ScanLine(line, state, none, tokens);
        EXPECT_TRUE(Covers(line, tokens));
        EXPECT_EQ(Render(line, tokens), expected) << utf8;
    }
    EXPECT_EQ(state, ScanState::Normal);
}

TEST(ScriptScanner, OnePassEqualsLineByLineForEveryLineEnd)
{
    KeywordList keywords;
    keywords.Add("Go");
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        std::string whole;
        std::vector<std::string> lines;
        for (const auto& golden : kGolden) {
            lines.push_back(Cp(golden.first) + eol);
            whole += lines.back();
        }
        std::vector<ScriptToken> onePass;
        EXPECT_EQ(ScanLine(whole, ScanState::Normal, keywords, onePass), ScanState::Normal);
        EXPECT_TRUE(Covers(whole, onePass));
        // A string left open, as on the print row, must therefore stop at the line end within the
        // single scan too. The message shows 13 for both "\r\n" and "\r".
        EXPECT_EQ(onePass, ScanLines(lines, keywords)) << "line end " << int(eol[0]);
        // The line ends do not change what the lines hold.
        std::string shown = Render(whole, onePass);
        // Two scans could agree and both be wrong, so these look for a keyword and the end of the
        // block comment in the tokens themselves.
        EXPECT_NE(shown.find("K(Go)"), std::string::npos);
        EXPECT_NE(shown.find("C(]])"), std::string::npos);
    }
}

TEST(ScriptScanner, RandomTextsScanTheSameInOnePassAndLineByLine)
{
    // Texts made of the characters every rule looks at, cut into lines at each line end.
    const std::string alphabet = "-/*[]).'\"$#x0e1 \t\r\n\r\nаbЁ;\x98";
    std::mt19937 random(12345);
    KeywordList keywords;
    keywords.Add("b");
    for (int round = 0; round < 3000; ++round) {
        std::string whole;
        // From 0 to 39 bytes. An empty text makes no lines, so ScanLine must return its start
        // state unchanged.
        const int length = int(random() % 40);
        for (int k = 0; k < length; ++k)
            whole += alphabet[random() % alphabet.size()];
        std::vector<std::string> lines;
        std::string current;
        for (size_t k = 0; k < whole.size(); ++k) {
            current += whole[k];
            // A "\r" right before "\n" does not cut the line yet, which keeps "\r\n" together as
            // one line end.
            const bool crlf = whole[k] == '\r' && k + 1 < whole.size() && whole[k + 1] == '\n';
            if ((whole[k] == '\n' || whole[k] == '\r') && !crlf) {
                lines.push_back(current);
                current.clear();
            }
        }
        if (!current.empty())
            lines.push_back(current);
        const int state = int(random() % 3);
        std::vector<ScriptToken> onePass;
        const int end = ScanLine(whole, state, keywords, onePass);
        ASSERT_TRUE(Covers(whole, onePass)) << whole;
        std::vector<ScriptToken> byLines;
        int lineState = state, offset = 0;
        for (const std::string& line : lines) {
            std::vector<ScriptToken> tokens;
            lineState = ScanLine(line, lineState, keywords, tokens);
            for (ScriptToken t : tokens) {
                t.Start += offset;
                byLines.push_back(t);
            }
            offset += int(line.size());
        }
        ASSERT_EQ(onePass, byLines) << whole;
        ASSERT_EQ(end, lineState) << whole;
    }
}

TEST(ScriptScanner, EveryByteScansInEveryState)
{
    KeywordList keywords;
    keywords.Add("a");
    for (int state : {N, L, C}) {
        for (int b = 0; b < 256; ++b) {
            // Built with a length, so that byte 0 is a text of one byte and not an empty one.
            const std::string c(1, char(b));
            for (const std::string& text : {c, c + c, "-" + c, "--" + c, "[" + c, "'" + c, "1" + c,
                                            "$" + c, "#" + c, "a" + c, c + "]]"}) {
                std::vector<ScriptToken> tokens;
                const int end = ScanLine(text, state, keywords, tokens);
                // Covers also requires "\r" and "\n" to be blanks here, even inside a block or
                // after an opening quote.
                ASSERT_TRUE(Covers(text, tokens)) << "byte " << b << " state " << state;
                ASSERT_TRUE(end == N || end == L || end == C);
            }
        }
    }
}
