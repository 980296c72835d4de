/*
 * Holds CarryScriptLine to the results of ScanLine followed by FoldLine: for the same line and the
 * same start, the end state and the three fold numbers must agree. The first reads UTF-8 and the
 * other two read Windows-1251, so each test supplies both forms of a line. Whole scripts are
 * chained, each line starting from what the one above handed down, while the last two tests try
 * single lines from chosen or random starts.
 */
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"
#include "editor/core/LineCarry.h"
#include "editor/core/ScriptScanner.h"
#include "support/GoldenScripts.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What the highlighter's own way gives for one line: its tokens scanned, then folded.
LineCarry Scanned(const std::string& line, int state, int carry, const KeywordList& keywords)
{
    // The order is fixed: FoldLine needs the tokens and the end state that ScanLine produces. Only
    // this way takes keywords, so agreement also shows that they have no effect on what is handed
    // down.
    std::vector<ScriptToken> tokens;
    LineCarry c;
    c.State = ScanLine(line, state, keywords, tokens);
    c.Fold = FoldLine(line.data(), tokens, state, c.State, carry);
    return c;
}

// Comparing text instead of fields puts all four numbers into the failure message.
std::string Shown(const LineCarry& c)
{
    return "state " + std::to_string(c.State) + ", before " + std::to_string(c.Fold.Before) + ", lowest "
        + std::to_string(c.Fold.Lowest) + ", carry " + std::to_string(c.Fold.Carry);
}

// Every line read from what the line above handed down, both ways; the first difference.
std::string FirstDifference(const std::vector<std::string>& lines, const KeywordList& keywords)
{
    int state = ScanState::Normal, carry = FoldCarry::Start;
    for (size_t n = 0; n < lines.size(); ++n) {
        const LineCarry want = Scanned(lines[n], state, carry, keywords);
        const std::string utf8 = Win1251ToUtf8(lines[n]);
        const LineCarry got = CarryScriptLine(utf8.data(), utf8.size(), state, carry);
        if (Shown(got) != Shown(want))
            return "line " + std::to_string(n + 1) + " \"" + Win1251ToQString(lines[n]).toStdString()
                + "\": " + Shown(got) + " instead of " + Shown(want);
        // Taking want or got makes no difference here, because a line on which they differ has
        // already returned.
        state = want.State;
        carry = want.Fold.Carry;
    }
    // An empty string means that no line differed; the callers compare with it.
    return "";
}

} // namespace

TEST(LineCarry, HandsDownWhatTheScannerAndTheFoldsGiveOverTheGoldenScripts)
{
    for (const std::filesystem::path& path : GoldenScriptsOf("classic")) {
        SCOPED_TRACE(path.string());
        const GoldenScript script = ReadGoldenScript(path);
        EXPECT_EQ(FirstDifference(script.Lines, GoldenKeywords(script)), "");
    }
}

TEST(LineCarry, HandsDownWhatTheScannerAndTheFoldsGiveOverGeneratedLines)
{
    // Pieces that open and close blocks and regions, or look as if they did.
    const char* pieces[] = {"--[[", "]]", "[[", "[*", "*)", "])", "-*", "*/", "-/[[", "--", "-/",
                            "--[", "'", "\"", "''", "\"\"", "if", "end", "for", "while", "repeat",
                            "function", "If", "END", "endif", "end_", "x", "1if", "0x1fend", "1..end",
                            "1e5", "$ffend", "#12if", "[.", "[", "-", "*", ".", " ", "  ", "\t", "ё",
                            "Кухня", "фор", "then", "do", "until", "(", ")", "=", "<lua>", "</lua>"};
    // The keyword is in small letters while the piece below has a capital, so it is matched only
    // by ignoring case.
    KeywordList keywords;
    keywords.Add(QStringToWin1251(QStringLiteral("кухня")));
    std::mt19937 random(11);
    for (int text = 0; text < 300; ++text) {
        // From 1 to 40 lines of 0 to 11 pieces, so empty lines occur too. Pieces are joined
        // without a separator, and neighbours can merge: "end" followed by "if" becomes the single
        // word "endif".
        std::vector<std::string> lines(size_t(1 + random() % 40));
        for (std::string& line : lines)
            for (int k = int(random() % 12); k > 0; --k)
                line += QStringToWin1251(QString::fromUtf8(pieces[random() % std::size(pieces)]));
        const std::string difference = FirstDifference(lines, keywords);
        ASSERT_EQ(difference, "") << "text " << text;
    }
}

TEST(LineCarry, ReadsAnyStartAsTheScannerDoes)
{
    // Starts the chain of lines never hands down: unknown state bits, depths at the limit,
    // a comment region flagged outside any comment.
    const std::string lines[] = {"]] end", "*/ if x then", "*) function", "end end end", "--[[", "if",
                                 "", "-* open"};
    const int states[] = {ScanState::Normal, ScanState::LongBracket, ScanState::BlockComment, 0x3, 0x7C};
    // Depth and flag share one number, so the flag is tried alone, with a small depth and with the
    // greatest one. Depth 0 together with "end end end" closes more than is open.
    const int carries[] = {0, 1, FoldCarry::InCommentFlag, FoldCarry::InCommentFlag | 2, FoldCarry::MaxDepth,
                           FoldCarry::MaxDepth | FoldCarry::InCommentFlag, FoldCarry::DepthMask};
    const KeywordList keywords;
    // 8 lines, 5 states and 7 carries give 280 combinations, and the trace names the one that
    // fails.
    for (const std::string& line : lines)
        for (const int state : states)
            for (const int carry : carries) {
                SCOPED_TRACE(line + " from state " + std::to_string(state) + ", carry " + std::to_string(carry));
                const std::string utf8 = Win1251ToUtf8(line);
                EXPECT_EQ(Shown(CarryScriptLine(utf8.data(), utf8.size(), state, carry)),
                          Shown(Scanned(line, state, carry, keywords)));
            }
}

TEST(LineCarry, ReadsTheEditorsBytesAsTheScannersConversionDoes)
{
    // UTF-8 the code page cannot hold, malformed sequences and stray bytes beside the code:
    // each character is what the conversion for the scanners makes of it.
    const char* pieces[] = {"if", "end", "for", " ", "--[[", "]]", "'", "-*", "*/", "\xC3\xA9", "\xE4\xB8\x80",
                            "\xF0\x9F\x98\x80", "\xD0", "\x80", "\xBF", "\xE2\x82", "\xED\xA0\x80",
                            "\xD0\x96", "\xD1\x91", "\xD0\x81", "\xD1\x8F", "\xC2\x98", "\xF8\x88",
                            "\xE0\xA0\x80", "\xE0\x90\x90", "\xC1\x81", "\xE0\x80\xAD", "x"};
    const KeywordList keywords;
    std::mt19937 random(5);
    int longForms = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string utf8;
        for (int k = int(random() % 10); k > 0; --k)
            utf8 += pieces[random() % std::size(pieces)];
        // The call fills both, but only the converted bytes are used here.
        std::string bytes;
        std::vector<int> starts;
        Utf8ToWin1251ForScan(utf8, bytes, starts);
        const int state = int(random() % 3), carry = int(random() % 3) | (random() % 2 ? FoldCarry::InCommentFlag : 0);
        // The pieces C1 81 and E0 80 AD are such long forms: they spell 'A' (0x41) and '-' (0x2D)
        // in more bytes than needed. Such a text is left out of the comparison and only counted.
        if (Utf8ScanHasLongAscii(utf8)) {
            ++longForms; // read from its bytes instead
            continue;
        }
        ASSERT_EQ(Shown(CarryScriptLine(utf8.data(), utf8.size(), state, carry)),
                  Shown(Scanned(bytes, state, carry, keywords)))
            << QByteArray::fromStdString(utf8).toHex().toStdString();
    }
    // Makes sure the branch that skips was really taken, so the exclusion itself is exercised.
    EXPECT_GT(longForms, 0);
    // The long forms of ASCII characters are the ones told apart.
    EXPECT_TRUE(Utf8ScanHasLongAscii("a\xC0\xAD"));
    // E0 81 BF decodes to 0x7F, the last ASCII code, so this is the upper edge of what must be
    // reported.
    EXPECT_TRUE(Utf8ScanHasLongAscii("\xE0\x81\xBF"));
    // E0 A0 80 is 0x800, the first code that needs three bytes. E0 90 90 is too long for its code
    // 0x410, but that is not ASCII, so it does not count.
    EXPECT_FALSE(Utf8ScanHasLongAscii("\xE0\xA0\x80\xE0\x90\x90\xD0\x96"));
}
