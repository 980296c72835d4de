#include "editor/core/LineCarry.h"

#include "editor/core/ScanChars.h"
#include "editor/core/ScriptScanner.h"
#include "text/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

// The words that open a fold region and the one that closes it, matched with case.
bool IsOpenerWord(const char* w, size_t n)
{
    switch (n) {
    case 2: return w[0] == 'i' && w[1] == 'f';
    case 3: return std::memcmp(w, "for", 3) == 0;
    case 5: return std::memcmp(w, "while", 5) == 0;
    case 6: return std::memcmp(w, "repeat", 6) == 0;
    case 8: return std::memcmp(w, "function", 8) == 0;
    }
    return false;
}

bool IsEndWord(const char* w, size_t n)
{
    return n == 3 && w[0] == 'e' && w[1] == 'n' && w[2] == 'd';
}

// Digits, "e", "E" and "." continue a number, but ".." does not; an "x" switches to
// hexadecimal digits, which end it.
size_t NumberEnd(const char* text, size_t j, size_t end)
{
    while (j < end) {
        const unsigned char ch = static_cast<unsigned char>(text[j]);
        if (IsDigit(ch) || ch == 'e' || ch == 'E') {
            ++j;
        } else if (ch == '.') {
            if (j + 1 < end && text[j + 1] == '.')
                break;
            ++j;
        } else if (ch == 'x') {
            ++j;
            while (j < end && IsHexDigit(static_cast<unsigned char>(text[j])))
                ++j;
            break;
        } else {
            break;
        }
    }
    return j;
}

// Whether the character at text[i] (a byte from 0x80 on) is a letter of the scanners'
// words; length is set to its bytes. Every other such character is a symbol of its own:
// only ASCII bytes open, close or end anything.
inline bool IsWordLetter(const char* text, size_t i, size_t end, size_t& length)
{
    // А..я, most of a Russian text, are all letters of a word: told from their two bytes.
    if (i + 1 < end) {
        const auto b = static_cast<unsigned char>(text[i]), c = static_cast<unsigned char>(text[i + 1]);
        if ((b == 0xD0 && c >= 0x90 && c <= 0xBF) || (b == 0xD1 && c >= 0x80 && c <= 0x8F)) {
            length = 2;
            return true;
        }
    }
    return IsScriptWordChar(Utf8ScanByteBeyondAscii(text, end, i, length));
}

} // namespace

LineCarry CarryScriptLine(const char* text, size_t end, int state, int carry)
{
    state &= ScanState::BlockMask;
    if (state != ScanState::LongBracket && state != ScanState::BlockComment)
        state = ScanState::Normal;

    const int before = std::min(carry & FoldCarry::DepthMask, FoldCarry::MaxDepth);
    bool inComment = (carry & FoldCarry::InCommentFlag) != 0 && state == ScanState::BlockComment;
    int depth = before;
    int lowest = before;
    const auto open = [&] { depth = std::min(depth + 1, FoldCarry::MaxDepth); };
    const auto close = [&] {
        if (depth > 0)
            --depth;
        lowest = std::min(lowest, depth);
    };

    size_t i = 0;
    // The rest of a block from the lines above; a block comment's region closes with it.
    if (state == ScanState::LongBracket) {
        const size_t q = FindCloser(text, 0, end, "]]", "*)");
        if (q < end) {
            state = ScanState::Normal;
            i = q + 2;
        } else {
            i = end;
        }
    } else if (state == ScanState::BlockComment) {
        const size_t q = FindCloser(text, 0, end, "]]", "*/");
        if (q < end) {
            state = ScanState::Normal;
            i = q + 2;
            if (inComment) {
                inComment = false;
                close();
            }
        } else {
            i = end;
        }
    }

    while (i < end) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < end ? static_cast<unsigned char>(text[i + 1]) : 0;
        size_t j = i + 1;
        if (IsBlank(c)) {
            while (j < end && IsBlank(static_cast<unsigned char>(text[j])))
                ++j;
        } else if (c >= 0x80) {
            size_t length;
            if (IsWordLetter(text, i, end, length)) {
                // A word with a letter beyond ASCII is none of the fold words.
                j = i + length;
                while (j < end) {
                    const unsigned char w = static_cast<unsigned char>(text[j]);
                    if (w < 0x80 ? IsScriptWordChar(w) : IsWordLetter(text, j, end, length))
                        j += w < 0x80 ? 1 : length;
                    else
                        break;
                }
            } else {
                j = i + length;
            }
        } else if (IsScriptWordChar(c) && !IsDigit(c)) {
            while (j < end) {
                const unsigned char w = static_cast<unsigned char>(text[j]);
                size_t length = 1;
                if (w < 0x80 ? !IsScriptWordChar(w) : !IsWordLetter(text, j, end, length))
                    break;
                j += length;
            }
            if (IsOpenerWord(text + i, j - i))
                open();
            else if (IsEndWord(text + i, j - i))
                close();
        } else if (IsDigit(c)) {
            j = NumberEnd(text, i + 1, end);
        } else if (c == '$') {
            while (j < end && IsHexDigit(static_cast<unsigned char>(text[j])))
                ++j;
        } else if (c == '#') {
            while (j < end && IsDigit(static_cast<unsigned char>(text[j])))
                ++j;
        } else if (c == '"' || c == '\'') {
            if (j + 1 < end && (text[j] == '"' || text[j] == '\'') && text[j + 1] == text[j])
                j += 2;
            while (j < end && text[j] != '"' && text[j] != '\'')
                ++j;
            if (j < end)
                ++j;
        } else if (c == '-' && (next == '-' || next == '/')) {
            const size_t a = i + 2;
            if (a + 1 < end && text[a] == '[' && text[a + 1] == '[') {
                const size_t q = FindCloser(text, a + 2, end, "]]", "]]");
                j = q < end ? q + 2 : end;
                if (q == end) {
                    state = ScanState::BlockComment;
                    // Only "--[[" left open heads a region.
                    if (next == '-') {
                        inComment = true;
                        open();
                    }
                }
            } else {
                const size_t q = FindCloser(text, a, end, "]]", "]]");
                j = q < end ? q + 2 : end;
            }
        } else if (c == '-' && next == '*') {
            const size_t q = FindCloser(text, i + 2, end, "*/", "*/");
            j = q < end ? q + 2 : end;
            if (q == end)
                state = ScanState::BlockComment;
        } else if (c == '[' && (next == '[' || next == '*')) {
            const size_t q = FindCloser(text, i + 2, end, "]]", "*)", "])");
            j = q < end ? q + 2 : end;
            if (q == end)
                state = ScanState::LongBracket;
        } else if (c == '[' && next == '.') {
            j = i + 2;
        }
        i = j;
    }
    if (state != ScanState::BlockComment)
        inComment = false;

    LineCarry result;
    result.State = state;
    result.Fold.Before = before;
    result.Fold.Lowest = lowest;
    result.Fold.Carry = depth | (inComment ? FoldCarry::InCommentFlag : 0);
    return result;
}
