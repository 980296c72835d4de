/*
 * Cuts script text into tokens that cover it without gaps and carries the block state from line to
 * line. ScanLine splits the text at line ends and hands the lines in turn to LineScanner, which
 * first finishes a block left open, then picks tokens by their first characters, and last adds the
 * line end as a blank. The state changes only where a block opens without a closer on its line, or
 * where a later line closes it.
 */
#include "editor/core/ScriptScanner.h"

#include "editor/core/KeywordList.h"
#include "editor/core/ScanChars.h"

#include <cstring>

namespace {

// Lower case and 2 to 8 letters long: IsBuiltInWord relies on both. A longer word here needs a
// larger table, buffer and length limit there.
const char* const kBuiltInWords[] = {
    "if",  "then", "else", "elseif", "break", "exit",  "do",    "while", "for",    "in",      "to",
    "end", "endl", "or",   "and",    "not",   "nil",   "false", "true",  "return", "function",
};

class LineScanner {
public:
    LineScanner(const char* text, const KeywordList& keywords, std::vector<ScriptToken>& tokens)
        : Text(text), Keywords(keywords), Tokens(tokens)
    {
    }

    // Scans [begin, lineEnd) and the line end [lineEnd, next); returns the end state.
    int Scan(size_t begin, size_t lineEnd, size_t next, int state)
    {
        size_t i = begin;
        if (state == ScanState::LongBracket)
            i = ContinueBlock(i, lineEnd, "]]", "*)", TokenKind::String, state);
        else if (state == ScanState::BlockComment)
            i = ContinueBlock(i, lineEnd, "]]", "*/", TokenKind::Comment, state);
        while (i < lineEnd)
            i = Token(i, lineEnd, state);
        AppendLineEnd(Tokens, begin, lineEnd, next);
        return state;
    }

private:
    void Push(size_t from, size_t to, TokenKind kind)
    {
        // Offsets count from the start of the whole text, not of the line.
        Tokens.push_back(ScriptToken{int(from), int(to - from), kind});
    }

    // Finishes a block opened on an earlier line. With the closer at 3 the token ends at 5, past
    // both its characters, and the state turns Normal; with none, the rest of the line is the
    // token and the state stays for the next line.
    size_t ContinueBlock(size_t i, size_t lineEnd, const char* a, const char* b, TokenKind kind,
                         int& state)
    {
        size_t q = FindCloser(Text, i, lineEnd, a, b);
        size_t j = q < lineEnd ? q + 2 : lineEnd;
        if (q < lineEnd)
            state = ScanState::Normal;
        // An empty line inside a block gives no token of its own, only its line end.
        if (j > i)
            Push(i, j, kind);
        return j;
    }

    // Pushes the token that starts at i and returns its end, at least i + 1, so the loop in Scan
    // moves on. At the line's last byte next is 0, so no two-character opener matches there.
    size_t Token(size_t i, size_t lineEnd, int& state)
    {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        const unsigned char next = i + 1 < lineEnd ? static_cast<unsigned char>(Text[i + 1]) : 0;
        size_t j = i + 1;
        TokenKind kind = TokenKind::Symbol;

        if (IsBlank(c)) {
            while (j < lineEnd && IsBlank(static_cast<unsigned char>(Text[j])))
                ++j;
            kind = TokenKind::Blank;
        } else if (IsScriptWordChar(c) && !IsDigit(c)) {
            while (j < lineEnd && IsScriptWordChar(static_cast<unsigned char>(Text[j])))
                ++j;
            // The keyword test comes first: a room named like a built-in word is bold.
            if (Keywords.Contains(Text + i, j - i))
                kind = TokenKind::Keyword;
            else if (IsBuiltInWord(Text + i, j - i))
                kind = TokenKind::BuiltIn;
            else
                kind = TokenKind::Identifier;
        } else if (IsDigit(c)) {
            j = NumberEnd(i + 1, lineEnd);
            kind = TokenKind::Number;
        } else if (c == '$') {
            while (j < lineEnd && IsHexDigit(static_cast<unsigned char>(Text[j])))
                ++j;
            kind = TokenKind::Number;
        } else if (c == '#') {
            // A "#" without digits is still a one-byte string.
            while (j < lineEnd && IsDigit(static_cast<unsigned char>(Text[j])))
                ++j;
            kind = TokenKind::String;
        } else if (c == '"' || c == '\'') {
            // Two equal quotes right after the opening one do not end the string;
            // otherwise either kind of quote ends it, whichever opened it.
            if (j + 1 < lineEnd && (Text[j] == '"' || Text[j] == '\'') && Text[j + 1] == Text[j])
                j += 2;
            // An unclosed string stops at the line's end and leaves the state alone. Two quotes
            // followed by nothing make an empty string, since the test above needs a third
            // character.
            while (j < lineEnd && Text[j] != '"' && Text[j] != '\'')
                ++j;
            if (j < lineEnd)
                ++j;
            kind = TokenKind::String;
        } else if (c == '-' && (next == '-' || next == '/')) {
            const size_t a = i + 2;
            // Only this form can run on to the next line. FindCloser returns lineEnd only when it
            // finds nothing, so that value tells an open block.
            if (a + 1 < lineEnd && Text[a] == '[' && Text[a + 1] == '[') {
                size_t q = FindCloser(Text, a + 2, lineEnd, "]]", "]]");
                j = q < lineEnd ? q + 2 : lineEnd;
                if (q == lineEnd)
                    state = ScanState::BlockComment;
            } else {
                // A one-line comment ends early at "]]" too: in "--a]]b" it takes five bytes and
                // "b" becomes an identifier.
                size_t q = FindCloser(Text, a, lineEnd, "]]", "]]");
                j = q < lineEnd ? q + 2 : lineEnd;
            }
            kind = TokenKind::Comment;
        } else if (c == '-' && next == '*') {
            size_t q = FindCloser(Text, i + 2, lineEnd, "*/", "*/");
            j = q < lineEnd ? q + 2 : lineEnd;
            if (q == lineEnd)
                state = ScanState::BlockComment;
            kind = TokenKind::Comment;
        } else if (c == '[' && (next == '[' || next == '*')) {
            // On its own line "])" also closes the block; on the lines after, only "]]" and "*)".
            size_t q = FindCloser(Text, i + 2, lineEnd, "]]", "*)", "])");
            j = q < lineEnd ? q + 2 : lineEnd;
            if (q == lineEnd)
                state = ScanState::LongBracket;
            kind = TokenKind::String;
        } else if (c == '[' && next == '.') {
            // The two bytes make one symbol.
            j = i + 2;
        }
        Push(i, j, kind);
        return j;
    }

    // Digits, "e", "E" and "." continue a number, but ".." does not; an "x"
    // switches to hexadecimal digits, which end it.
    size_t NumberEnd(size_t j, size_t lineEnd) const
    {
        // "1..5" gives the number "1", two dots as symbols and the number "5"; "0x1F.5" stops
        // after "0x1F". Only a small "x" counts, so "0X1F" is "0" and the identifier "X1F".
        while (j < lineEnd) {
            const unsigned char ch = static_cast<unsigned char>(Text[j]);
            if (IsDigit(ch) || ch == 'e' || ch == 'E') {
                ++j;
            } else if (ch == '.') {
                if (j + 1 < lineEnd && Text[j + 1] == '.')
                    break;
                ++j;
            } else if (ch == 'x') {
                ++j;
                while (j < lineEnd && IsHexDigit(static_cast<unsigned char>(Text[j])))
                    ++j;
                break;
            } else {
                break;
            }
        }
        return j;
    }

    // All three are borrowed from the caller of ScanLine; the scanner lives no longer than that
    // call.
    const char* Text;
    const KeywordList& Keywords;
    std::vector<ScriptToken>& Tokens;
};

} // namespace

bool IsBuiltInWord(const char* word, size_t length)
{
    // The built-in words by length, looked for among those of the word's length only.
    struct Word {
        const char* Text;
        size_t Length;
    };
    // Built once, on the first call. The index is the word's length, hence nine slots for 0 to 8.
    static const auto byLength = [] {
        std::vector<std::vector<Word>> t(9);
        for (const char* w : kBuiltInWords)
            t[std::strlen(w)].push_back(Word{w, std::strlen(w)});
        return t;
    }();
    // Must come before the copy and the lookup: it keeps both lower and byLength within bounds.
    if (length < 2 || length > 8)
        return false;
    char lower[8];
    for (size_t k = 0; k < length; ++k) {
        char ch = word[k];
        // Only A to Z are folded; other bytes stay as they are and match no built-in word.
        lower[k] = (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
    }
    for (const Word& w : byLength[length])
        if (std::memcmp(w.Text, lower, length) == 0)
            return true;
    return false;
}

int ScanLine(const char* text, size_t length, int state, const KeywordList& keywords,
             std::vector<ScriptToken>& tokens)
{
    // Higher bits are dropped, so 0x5 becomes LongBracket; the unused value 3 becomes Normal.
    state &= ScanState::BlockMask;
    if (state != ScanState::LongBracket && state != ScanState::BlockComment)
        state = ScanState::Normal;
    LineScanner scanner(text, keywords, tokens);
    size_t pos = 0;
    while (pos < length) {
        size_t lineEnd = pos;
        while (lineEnd < length && !IsLineEnd(text[lineEnd]))
            ++lineEnd;
        size_t next = lineEnd;
        // CR LF is one line end of two bytes, a lone CR or LF one of one byte. An empty line thus
        // still moves pos forward.
        if (next < length)
            next += (text[next] == '\r' && next + 1 < length && text[next + 1] == '\n') ? 2 : 1;
        state = scanner.Scan(pos, lineEnd, next, state);
        pos = next;
    }
    return state;
}

void AppendLineEnd(std::vector<ScriptToken>& tokens, size_t begin, size_t lineEnd, size_t next)
{
    if (lineEnd >= next)
        return;
    // The test against begin keeps lines apart: in "a\n\n" the first line end is a blank at 1 that
    // reaches 2, where the second line begins, and without the test the two would merge. In "a \n"
    // the blank at 1 grows to length 2.
    if (!tokens.empty() && tokens.back().Kind == TokenKind::Blank && size_t(tokens.back().Start) >= begin
        && size_t(tokens.back().Start + tokens.back().Length) == lineEnd)
        tokens.back().Length += int(next - lineEnd);
    else
        tokens.push_back(ScriptToken{int(lineEnd), int(next - lineEnd), TokenKind::Blank});
}
