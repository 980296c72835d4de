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

TEST(FoldMatching, LinesKeepTheirEndsAndLevelsAsPlainRecordsWould)
{
    // Every state either scanner ends a line in, carries and depths up to the deepest, set,
    // inserted and taken out at random: each line answers as a record of plain fields does,
    // and its level is the one its depths and the lowest depth below it give.
    struct Plain {
        int State = FoldMatcher::NoEnd, Carry = FoldMatcher::NoEnd;
        LineFold Fold;
    };
    std::mt19937 random(3);
    const auto anyState = [&] {
        if (random() % 2)
            return int(random() % 3); // the script scanner's blocks
        return int(random() % 5) | (int(random() % 256) << LuaScanState::LevelShift);
    };
    const auto anyDepth = [&] {
        const int d = int(random() % 4);
        return d == 3 ? FoldCarry::MaxDepth - int(random() % 3) : d;
    };
    FoldMatcher matcher;
    std::vector<Plain> plain(30);
    matcher.Reset(plain.size());
    for (int round = 0; round < 3000; ++round) {
        const size_t at = random() % plain.size();
        switch (random() % 4) {
        case 0:
            matcher.Insert(at, 2);
            plain.insert(plain.begin() + long(at), 2, Plain());
            break;
        case 1:
            if (plain.size() > 3) {
                matcher.Erase(at, 1);
                plain.erase(plain.begin() + long(at));
            }
            break;
        default: {
            Plain& p = plain[at];
            const int before = anyDepth(), after = anyDepth();
            p.Fold.Before = before;
            p.Fold.Lowest = std::min(before, after) - (std::min(before, after) > 0 ? int(random() % 2) : 0);
            p.Fold.Carry = after | (random() % 2 ? FoldCarry::InCommentFlag : 0);
            p.State = anyState();
            p.Carry = p.Fold.Carry;
            matcher.SetEnd(at, p.State, p.Fold);
            break;
        }
        }
        ASSERT_EQ(matcher.Lines(), plain.size());
        for (size_t n = 0; n < plain.size(); ++n) {
            ASSERT_EQ(matcher.EndState(n), plain[n].State) << round << " " << n;
            ASSERT_EQ(matcher.EndCarry(n), plain[n].Carry) << round << " " << n;
        }
    }
    matcher.Settle(0, plain.size() - 1, [](size_t, int, bool) { return true; });
    int floor = NoFloor;
    for (size_t n = plain.size(); n-- > 0;) {
        EXPECT_EQ(matcher.Level(n), FoldLevelOf(plain[n].Fold, floor)) << n;
        floor = std::min(floor, plain[n].Fold.Lowest);
    }
}
