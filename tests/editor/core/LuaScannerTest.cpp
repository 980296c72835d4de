#include "editor/core/KeywordList.h"
#include "editor/core/LuaScanner.h"

#include <gtest/gtest.h>

namespace {

// The kinds of the tokens of lines scanned one after another, one letter each, with
// "|" between lines, and the state the last one ended in.
std::pair<std::string, int> Scan(const std::vector<std::string>& lines, int state = LuaScanState::Normal)
{
    KeywordList none;
    std::string kinds;
    for (const std::string& line : lines) {
        std::vector<ScriptToken> tokens;
        state = ScanLuaLine(line, state, none, tokens);
        if (!kinds.empty())
            kinds += '|';
        for (const ScriptToken& t : tokens)
            kinds += "_CIKBNSY"[int(t.Kind)];
    }
    return {kinds, state};
}

} // namespace

TEST(LuaScanner, ALongBracketClosesOnlyAtItsOwnLevelOnAnyLaterLine)
{
    using namespace LuaScanState;
    const auto [kinds, state] = Scan({"s = [==[ a", "]] ]=] ]===]", "b ]==] x"});
    EXPECT_EQ(kinds, "I_Y_S|S|S_I");
    EXPECT_EQ(state, Normal);
    // The level is carried in the line-end state.
    EXPECT_EQ(Scan({"--[===[ c"}).second, InLongBracket(LongComment, 3));
    EXPECT_EQ(Level(InLongBracket(LongString, MaxLevel)), MaxLevel);
    const std::string widest = "[" + std::string(MaxLevel, '=') + "[";
    EXPECT_EQ(Scan({widest}).second, InLongBracket(LongString, MaxLevel));
    // One "=" more than the state holds is no long bracket.
    EXPECT_EQ(Scan({"[=" + widest.substr(1)}).second, Normal);
}

TEST(LuaScanner, AQuotedStringGoesOnPastItsLineOnlyAfterZOrABackslash)
{
    using namespace LuaScanState;
    EXPECT_EQ(Scan({"s = \"a \\z   ", "   b\" x"}), std::make_pair(std::string("I_Y_S|S_I"), int(Normal)));
    EXPECT_EQ(Scan({"s = 'a \\", "b' x"}).first, "I_Y_S|S_I");
    EXPECT_EQ(Scan({"s = 'a \\"}).second, SingleQuoted);
    EXPECT_EQ(Scan({"s = \"a \\z"}).second, DoubleQuoted);
    // Unclosed with nothing to take it on, a string ends with its line.
    EXPECT_EQ(Scan({"s = \"a", "b\""}), std::make_pair(std::string("I_Y_S|IS"), int(Normal)));
}

TEST(LuaScanner, BitsOfAStateNoLuaLineEndsInAreIgnored)
{
    using namespace LuaScanState;
    EXPECT_EQ(Scan({"x ]]"}, 0x7 | (3 << LevelShift)).second, Normal);
    // A level on a state that is no long bracket is dropped.
    EXPECT_EQ(Scan({"x"}, DoubleQuoted | (3 << LevelShift)), std::make_pair(std::string("S"), int(Normal)));
}
