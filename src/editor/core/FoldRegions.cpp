#include "editor/core/FoldRegions.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsWord(const char* text, const ScriptToken& t, const char* word)
{
    const size_t n = std::strlen(word);
    return size_t(t.Length) == n && std::memcmp(text + t.Start, word, n) == 0;
}

bool IsOpener(const char* text, const ScriptToken& t)
{
    return IsWord(text, t, "repeat") || IsWord(text, t, "if") || IsWord(text, t, "for")
        || IsWord(text, t, "while") || IsWord(text, t, "function");
}

} // namespace

LineFold FoldLine(const char* text, const std::vector<ScriptToken>& tokens, int stateBefore,
                  int stateAfter, int carry)
{
    const int before = std::min(carry & FoldCarry::DepthMask, FoldCarry::MaxDepth);
    bool inComment = (carry & FoldCarry::InCommentFlag) != 0
        && (stateBefore & ScanState::BlockMask) == ScanState::BlockComment;
    int depth = before;
    int lowest = before;

    // The one block comment token that may stay open is the line's last non-blank one.
    size_t lastSolid = tokens.size();
    for (size_t k = tokens.size(); k-- > 0;)
        if (tokens[k].Kind != TokenKind::Blank) {
            lastSolid = k;
            break;
        }
    const bool endsInComment = (stateAfter & ScanState::BlockMask) == ScanState::BlockComment;
    const bool startsInComment = (stateBefore & ScanState::BlockMask) == ScanState::BlockComment;

    auto close = [&] {
        if (depth > 0)
            --depth;
        lowest = std::min(lowest, depth);
    };

    for (size_t k = 0; k < tokens.size(); ++k) {
        const ScriptToken& t = tokens[k];
        switch (t.Kind) {
        case TokenKind::Identifier:
        case TokenKind::BuiltIn:
        case TokenKind::Keyword:
            if (IsOpener(text, t))
                depth = std::min(depth + 1, FoldCarry::MaxDepth);
            else if (IsWord(text, t, "end"))
                close();
            break;
        case TokenKind::Comment: {
            const bool staysOpen = k == lastSolid && endsInComment;
            if (k == 0 && startsInComment) {
                // The rest of a block comment from the lines above: the region
                // closes where the comment does.
                if (inComment && !staysOpen) {
                    inComment = false;
                    close();
                }
            } else if (staysOpen && t.Length >= 4 && std::memcmp(text + t.Start, "--[[", 4) == 0) {
                // A "--[[" comment closed on its own line is no region.
                inComment = true;
                depth = std::min(depth + 1, FoldCarry::MaxDepth);
            }
            break;
        }
        default:
            break;
        }
    }
    if (!endsInComment)
        inComment = false;

    LineFold fold;
    fold.Before = before;
    fold.Lowest = lowest;
    fold.Carry = depth | (inComment ? FoldCarry::InCommentFlag : 0);
    return fold;
}

int FoldLevelOf(const LineFold& fold, int floor)
{
    // Depths counted from the floor: what lies under it stays open to the end of the text.
    const int after = fold.After();
    floor = std::min(floor, after);
    const int under = std::min(fold.Lowest, floor);
    const int before = std::max(fold.Before - under, 0);
    const int lowest = std::max(fold.Lowest - under, 0);
    // A line that opens more than it has closed is a header; one that closes first
    // ("end if ... then") heads the next region at its lowest depth.
    const bool header = after - floor > lowest;
    return (FoldLevelBase + (header ? lowest : before)) | (header ? FoldLevelHeaderFlag : 0);
}
