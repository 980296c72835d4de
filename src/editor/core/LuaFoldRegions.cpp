/*
 * Turns the tokens of one Lua line into fold depths. The walk starts at the depth the line above
 * handed down, goes up at opening words and down at closing ones, and notes the lowest point on
 * the way. The depth it ends at is the next line's carry, so lines have to be folded in order from
 * the top. The scanner's states tell whether a string or comment goes on across a line end.
 */
#include "editor/core/LuaFoldRegions.h"

#include "editor/core/LuaScanner.h"

#include <algorithm>
#include <cstring>

namespace {

bool Is(const char* text, const ScriptToken& t, const char* word, size_t n)
{
    // Comparing lengths first keeps "end" from matching "ending" and memcmp inside the token.
    return size_t(t.Length) == n && std::memcmp(text + t.Start, word, n) == 0;
}

bool InLongBracket(int state)
{
    const int block = LuaScanState::Block(state);
    return block == LuaScanState::LongString || block == LuaScanState::LongComment;
}

} // namespace

LineFold FoldLuaLine(const char* text, const std::vector<ScriptToken>& tokens, int stateBefore,
                     int stateAfter, int carry)
{
    const int before = std::min(carry & FoldCarry::DepthMask, FoldCarry::MaxDepth);
    int depth = before;
    int lowest = before;
    const auto open = [&] { depth = std::min(depth + 1, FoldCarry::MaxDepth); };
    const auto close = [&] {
        // A stray "end" at depth 0 is ignored; the depth never goes negative.
        if (depth > 0)
            --depth;
        // The low point can lie below both ends: "end if x then" entered at depth 2 gives Before
        // 2, Lowest 1, Carry 2.
        lowest = std::min(lowest, depth);
    };

    // The one long bracket that may stay open is the line's last non-blank token.
    size_t lastSolid = tokens.size();
    for (size_t k = tokens.size(); k-- > 0;)
        if (tokens[k].Kind != TokenKind::Blank) {
            lastSolid = k;
            break;
        }
    const bool startsInside = InLongBracket(stateBefore);
    const bool endsInside = InLongBracket(stateAfter);

    for (size_t k = 0; k < tokens.size(); ++k) {
        const ScriptToken& t = tokens[k];
        switch (t.Kind) {
        case TokenKind::Identifier:
        case TokenKind::BuiltIn:
        case TokenKind::Keyword:
            if (Is(text, t, "function", 8) || Is(text, t, "if", 2) || Is(text, t, "do", 2)
                || Is(text, t, "repeat", 6))
                open();
            else if (Is(text, t, "end", 3) || Is(text, t, "until", 5))
                close();
            break;
        case TokenKind::String:
        case TokenKind::Comment: {
            const bool staysOpen = k == lastSolid && endsInside;
            // Token 0 must be the line's first, so tokens may hold this line only. In "]] x = [["
            // token 0 closes the old region and the last token opens a new one.
            if (k == 0 && startsInside) {
                // The rest of a long bracket from the lines above: its region closes with it.
                if (!staysOpen)
                    close();
            } else if (staysOpen) {
                open();
            }
            break;
        }
        default:
            break;
        }
    }

    LineFold fold;
    fold.Before = before;
    fold.Lowest = lowest;
    fold.Carry = depth;
    return fold;
}
