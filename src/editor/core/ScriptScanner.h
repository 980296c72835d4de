#pragma once
// The script highlighter's line scanner: a pure function of (line bytes in
// Windows-1251, state at line start) -> (tokens, state at line end).
#include <cstddef>
#include <string>
#include <vector>

class KeywordList;

// The state a line ends in, packed into an int. Only the block bits are used
// today; any other bits of a state handed in are ignored.
namespace ScanState {
constexpr int BlockMask = 0x3;    // which block the text is inside
constexpr int Normal = 0x0;       // outside any block
constexpr int LongBracket = 0x1;  // inside "[[" / "[*", shown as a string
constexpr int BlockComment = 0x2; // inside "--[[", "-/[[" or "-*"
} // namespace ScanState

enum class TokenKind : unsigned char {
    Blank,
    Comment,
    Identifier,
    Keyword,
    BuiltIn,
    Number,
    String,
    Symbol,
};

// One token: a byte range of the scanned text and its kind.
struct ScriptToken {
    int Start = 0;
    int Length = 0;
    TokenKind Kind = TokenKind::Blank;
    bool operator==(const ScriptToken& other) const
    {
        return Start == other.Start && Length == other.Length && Kind == other.Kind;
    }
};

// Appends the tokens of text to tokens and returns the state at its end.
// The text is one line, with or without its line end; it may also hold several
// lines (CR, LF or CR LF), which scans exactly as the lines one by one, each
// started from the state the previous one ended in. A line end is a blank and
// belongs to the blank run before it; no token but a blank one crosses it.
// The tokens cover every byte, in order; token starts are offsets into text.
// The line end [lineEnd, next) of the line that began at begin, as a blank token: it joins
// a blank run of that line that reaches it. Both scanners end their lines so.
void AppendLineEnd(std::vector<ScriptToken>& tokens, size_t begin, size_t lineEnd, size_t next);

int ScanLine(const char* text, size_t length, int state, const KeywordList& keywords,
             std::vector<ScriptToken>& tokens);

inline int ScanLine(const std::string& text, int state, const KeywordList& keywords,
                    std::vector<ScriptToken>& tokens)
{
    return ScanLine(text.data(), text.size(), state, keywords, tokens);
}

// One of the 21 built-in words ("if", "then", ... "function"), in any case.
bool IsBuiltInWord(const char* word, size_t length);

// A character of the scanner's words: A-Z, a-z, digits, "_" and codes 192 to 255.
inline bool IsScriptWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c >= 192;
}
