#pragma once
// The exact Lua mode's line scanner ("Точная подсветка Lua"): Lua as its own lexer reads
// it. Strings end at their own quote and know their escapes, long brackets and comments
// have levels ("[==[ ... ]==]"), "#" is an operator, numbers take Lua's decimal and
// hexadecimal forms; Lua's words, matched with case, come before the keyword list.
// The same contract as ScanLine: (line bytes in Windows-1251, state at its start) ->
// (tokens, state at its end), several lines scanning as the lines one by one.
#include "editor/core/ScriptScanner.h"

#include <cstddef>
#include <string>
#include <vector>

class KeywordList;

// The state a line ends in, packed into an int: which block the line end is inside,
// and for a long bracket its level (the count of "=" between its brackets).
namespace LuaScanState {
constexpr int BlockMask = 0x7;
constexpr int Normal = 0x0;
constexpr int LongString = 0x1;   // inside "[[" or "[=[", shown as a string
constexpr int LongComment = 0x2;  // inside "--[[" or "--[=["
constexpr int DoubleQuoted = 0x3; // inside a "..." string that "\z" or "\" took past its line end
constexpr int SingleQuoted = 0x4; // the same for '...'
constexpr int LevelShift = 8;
constexpr int MaxLevel = 0xFF; // a long bracket with more "=" is no long bracket
constexpr int LevelMask = MaxLevel << LevelShift;

constexpr int Block(int state)
{
    return state & BlockMask;
}
constexpr int Level(int state)
{
    return (state & LevelMask) >> LevelShift;
}
constexpr int InLongBracket(int block, int level)
{
    return block | (level << LevelShift);
}
} // namespace LuaScanState

int ScanLuaLine(const char* text, size_t length, int state, const KeywordList& keywords,
                std::vector<ScriptToken>& tokens);

inline int ScanLuaLine(const std::string& text, int state, const KeywordList& keywords,
                       std::vector<ScriptToken>& tokens)
{
    return ScanLuaLine(text.data(), text.size(), state, keywords, tokens);
}

// One of Lua's 22 reserved words, spelt as Lua spells it.
bool IsLuaWord(const char* word, size_t length);
