#include "editor/core/FoldMatching.h"
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Fold levels of the lines, each as its depth with "H" for a header, then
// "|" and the depth carried past the last line.
std::string Folds(const std::vector<std::string>& lines, const KeywordList& keywords = KeywordList())
{
    std::vector<LineFold> folds;
    int state = ScanState::Normal;
    int carry = FoldCarry::Start;
    for (const std::string& line : lines) {
        std::vector<ScriptToken> tokens;
        const int after = ScanLine(line, state, keywords, tokens);
        folds.push_back(FoldLine(line.data(), tokens, state, after, carry));
        state = after;
        carry = folds.back().Carry;
    }
    std::string out;
    for (int level : MatchedFoldLevels(folds))
        out += std::to_string(FoldDepth(level)) + (IsFoldHeader(level) ? "H " : " ");
    return out + "|" + std::to_string(carry & FoldCarry::DepthMask);
}

} // namespace

TEST(FoldRegions, NestedBlocksFoldToTheirEnd)
{
    EXPECT_EQ(Folds({"function f(x)", "  if x then", "    for i = 1, 3 do", "      y()", "    end",
                     "  end", "  while x do x = x - 1 end", "end", "z()"}),
              "0H 1H 2H 3 3 2 1 1 0 |0");
    // The "end" line belongs to the region it closes; the next line does not.
    EXPECT_EQ(Folds({"if a then", "end", "b"}), "0H 1 0 |0");
}

TEST(FoldRegions, RepeatFoldsToTheMatchingEnd)
{
    EXPECT_EQ(Folds({"repeat", "  x()", "until done", "y()", "end", "z"}), "0H 1 1 1 1 0 |0");
}

TEST(FoldRegions, LineThatClosesThenOpensHeadsTheNextRegion)
{
    EXPECT_EQ(Folds({"if a then", "  x", "end if b then", "  y", "end"}), "0H 1 0H 1 1 |0");
    EXPECT_EQ(Folds({"if a then b() end", "function f() return 1 end"}), "0 0 |0");
    EXPECT_EQ(Folds({"function f() if x then", "y", "end end"}), "0H 2 2 |0");
}

TEST(FoldRegions, OnlyCaseSensitiveWholeWordsOfCodeCount)
{
    EXPECT_EQ(Folds({"IF x THEN", "End", "ending functions elseif endl", "x.if_ = forx"}), "0 0 0 0 |0");
    // Words in comments, strings and long brackets are text, not code.
    EXPECT_EQ(Folds({"-- if you like", "s = 'end' .. \"for\"", "t = [[while", "function ]]",
                     "-* repeat */ x"}),
              "0 0 0 0 0 |0");
    // A room or function name on the keyword list is still a whole word of code.
    KeywordList keywords;
    keywords.Add("if");
    EXPECT_EQ(Folds({"if x then", "end"}, keywords), "0H 1 |0");
}

TEST(FoldRegions, UnmatchedEndIsIgnored)
{
    EXPECT_EQ(Folds({"end", "end end", "if x then", "end"}), "0 0 0H 1 |0");
}

TEST(FoldRegions, BlockCommentOpenedByDashDashBrackets)
{
    EXPECT_EQ(Folds({"--[[ note", "if x then", "]]", "x"}), "0H 1 1 0 |0");
    EXPECT_EQ(Folds({"--[[ one line ]] if x then", "end"}), "0H 1 |0");
    // The region closes where the comment does, also at "*/".
    EXPECT_EQ(Folds({"--[[ a", "b */ c"}), "0H 1 |0");
    // A comment that closes and a region that opens on the same line.
    EXPECT_EQ(Folds({"--[[ a", "]] if x then", "end"}), "0H 0H 1 |0");
    // Inside a function; a comment left open to the end of the text folds nothing.
    EXPECT_EQ(Folds({"function f()", "--[[", "x", "]]", "end", "--[[ open", "y"}), "0H 1H 2 2 1 0 0 |1");
}

TEST(FoldRegions, OtherBlockCommentsAreNoRegion)
{
    EXPECT_EQ(Folds({"-* a", "if", "]]", "x"}), "0 0 0 0 |0");
    EXPECT_EQ(Folds({"-/[[ a", "b ]]"}), "0 0 |0");
    EXPECT_EQ(Folds({"-- x --[[", "y ]]"}), "0 0 |0");
    // "]]" of a "-*" comment inside a "--[[" region closes nothing.
    EXPECT_EQ(Folds({"--[[ a ]]", "-* b", "]]"}), "0 0 0 |0");
}

TEST(FoldRegions, DepthIsClampedToWhatTheEditorHolds)
{
    std::vector<std::string> lines(FoldCarry::MaxDepth + 5, "if x then");
    lines.insert(lines.end(), FoldCarry::MaxDepth + 5, "end");
    std::vector<LineFold> folds;
    int state = ScanState::Normal, carry = FoldCarry::Start;
    KeywordList none;
    for (const std::string& line : lines) {
        std::vector<ScriptToken> tokens;
        const int after = ScanLine(line, state, none, tokens);
        folds.push_back(FoldLine(line.data(), tokens, state, after, carry));
        state = after;
        carry = folds.back().Carry;
    }
    EXPECT_EQ(folds[FoldCarry::MaxDepth + 4].After(), FoldCarry::MaxDepth);
    int deepest = 0;
    for (int level : MatchedFoldLevels(folds)) {
        EXPECT_LE(level & FoldLevelNumberMask, FoldLevelNumberMask);
        deepest = std::max(deepest, FoldDepth(level));
    }
    EXPECT_EQ(deepest, FoldCarry::MaxDepth);
}
