#include "editor/core/FoldMatching.h"
#include "editor/core/KeywordList.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Lines of a text as the highlighter keeps them: each line's fold from the one above.
std::vector<LineFold> FoldsOf(const std::vector<std::string>& lines)
{
    KeywordList none;
    std::vector<LineFold> folds;
    int state = ScanState::Normal, carry = FoldCarry::Start;
    for (const std::string& line : lines) {
        std::vector<ScriptToken> tokens;
        const int after = ScanLine(line, state, none, tokens);
        folds.push_back(FoldLine(line.data(), tokens, state, after, carry));
        state = after;
        carry = folds.back().Carry;
    }
    return folds;
}

} // namespace

TEST(FoldMatching, LevelsKeptAcrossEditsAreThoseOfTheWholeText)
{
    // Lines are changed, inserted and taken out at random; the matcher is told only of
    // the lines that changed and of those below whose depths moved, as the highlighter
    // styles them, and its levels must stay those worked out from the whole text.
    const char* pieces[] = {"if a then", "end", "repeat", "until x", "x = 1", "function f()",
                            "--[[ c", "]]", "end if b then", "for i = 1, 2 do end", ""};
    std::mt19937 random(11);
    std::vector<std::string> lines(40, "x = 1");
    FoldMatcher matcher;
    matcher.Reset(lines.size());
    std::vector<int> given(lines.size(), FoldLevelBase);
    const auto take = [&](size_t line, int level, bool) {
        given[line] = level;
        return true;
    };
    std::vector<LineFold> before = FoldsOf(lines);
    for (size_t n = 0; n < lines.size(); ++n)
        matcher.Set(n, before[n]);
    matcher.Settle(0, lines.size() - 1, take);

    for (int round = 0; round < 2000; ++round) {
        const size_t at = random() % lines.size();
        const std::string piece = pieces[random() % std::size(pieces)];
        switch (random() % 3) {
        case 0:
            lines[at] = piece;
            break;
        case 1:
            lines.insert(lines.begin() + long(at), piece);
            matcher.Insert(at, 1);
            given.insert(given.begin() + long(at), FoldLevelBase);
            before.insert(before.begin() + long(at), LineFold{-1, -1, -1});
            break;
        default:
            if (lines.size() > 1) {
                lines.erase(lines.begin() + long(at));
                matcher.Erase(at, 1);
                given.erase(given.begin() + long(at));
                before.erase(before.begin() + long(at));
            }
            break;
        }
        // The changed line, and on down while a line's depths differ from before.
        const std::vector<LineFold> now = FoldsOf(lines);
        size_t last = std::min(at, lines.size() - 1);
        for (size_t n = last; n < lines.size(); ++n) {
            const bool same = before[n].Before == now[n].Before && before[n].Lowest == now[n].Lowest
                && before[n].Carry == now[n].Carry;
            if (n > at && same)
                break;
            matcher.Set(n, now[n]);
            last = n;
        }
        matcher.Settle(std::min(at, lines.size() - 1), last, take);
        before = now;
        ASSERT_EQ(given, MatchedFoldLevels(now)) << "round " << round;
    }
}
