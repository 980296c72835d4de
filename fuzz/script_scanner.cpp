// The highlighter's line scanner and the fold regions over arbitrary text and
// arbitrary start states. Input: four bytes of start state (any bits, as an
// editor might hand back a stale or corrupt value), then the text.
//
// Besides crashes, it checks the scanner's contract:
// - tokens cover every byte once, in order, none empty;
// - no token but a blank one holds a line end;
// - the end state is one of the three states;
// - scanning the whole text gives the same tokens and end state as scanning it
//   line by line, each line (with its line end) started from the state the
//   previous one ended in; and a line's line end does not change its end state;
// and that fold levels and carries stay within their ranges on every line.
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"
#include "editor/core/ScriptScanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* what, size_t at = 0)
{
    std::fprintf(stderr, "script_scanner: %s (at %zu)\n", what, at);
    std::abort();
}

const KeywordList& Keywords()
{
    static const KeywordList list = [] {
        KeywordList k;
        // Engine words, a room named like a built-in word, a Cyrillic room name.
        for (const char* w : {"goto", "pln", "room", "end", "While", "\xEA\xEE\xEC\xED\xE0\xF2\xE0"})
            k.Add(w);
        return k;
    }();
    return list;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

void CheckCover(const std::vector<ScriptToken>& tokens, const char* text, size_t length)
{
    size_t at = 0;
    for (const ScriptToken& t : tokens) {
        if (t.Start < 0 || size_t(t.Start) != at)
            Broken("tokens leave a gap or overlap", at);
        if (t.Length <= 0)
            Broken("empty token", at);
        if (t.Kind > TokenKind::Symbol)
            Broken("token of no kind", at);
        if (t.Kind != TokenKind::Blank)
            for (int k = 0; k < t.Length; ++k)
                if (IsLineEnd(text[t.Start + k]))
                    Broken("a token other than a blank holds a line end", at);
        at += size_t(t.Length);
    }
    if (at != length)
        Broken("tokens do not reach the end of the text", at);
}

bool ValidState(int state)
{
    return state == ScanState::Normal || state == ScanState::LongBracket
        || state == ScanState::BlockComment;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    int startState;
    std::memcpy(&startState, data, 4);
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const KeywordList& keywords = Keywords();

    std::vector<ScriptToken> whole;
    const int endState = ScanLine(text, startState, keywords, whole);
    CheckCover(whole, text.data(), text.size());
    if (!ValidState(endState))
        Broken("end state out of range");

    // Line by line, each with its line end, then the fold level of each line.
    std::vector<ScriptToken> pieces;
    int state = startState;
    int carry = FoldCarry::Start;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && !IsLineEnd(text[end]))
            ++end;
        size_t next = end;
        if (next < text.size())
            next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;

        std::vector<ScriptToken> line;
        const int before = state;
        const int after = ScanLine(text.data() + pos, next - pos, before, keywords, line);
        CheckCover(line, text.data() + pos, next - pos);
        for (ScriptToken t : line) {
            t.Start += int(pos);
            pieces.push_back(t);
        }

        // The line alone, without its line end: same end state; its fold level.
        std::vector<ScriptToken> bare;
        const int bareAfter = ScanLine(text.data() + pos, end - pos, before, keywords, bare);
        if (bareAfter != after)
            Broken("the line end changes the end state", pos);
        const LineFold fold = FoldLine(text.data() + pos, bare, before, bareAfter, carry);
        const int depth = FoldDepth(fold.Level);
        if (depth < 0 || depth > FoldCarry::MaxDepth)
            Broken("fold depth out of range", pos);
        if ((fold.Level & ~(FoldLevelNumberMask | FoldLevelHeaderFlag)) != 0)
            Broken("fold level with stray bits", pos);
        if ((fold.Carry & FoldCarry::DepthMask) > FoldCarry::MaxDepth
            || (fold.Carry & ~(FoldCarry::DepthMask | FoldCarry::InCommentFlag)) != 0)
            Broken("fold carry out of range", pos);
        carry = fold.Carry;

        state = after;
        pos = next;
    }
    if (text.empty())
        state = ScanLine(text, startState, keywords, pieces);
    if (state != endState)
        Broken("line by line ends in another state");
    if (!(pieces == whole))
        Broken("line by line gives other tokens");
    return 0;
}
