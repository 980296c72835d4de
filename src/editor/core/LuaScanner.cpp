/*
 * Cuts Windows-1251 script text into Lua tokens and carries unfinished strings and comments from
 * line to line in one int. ScanLuaLine cleans the incoming state, finds the line ends and hands
 * each line to the scanner class. There Scan first finishes whatever the state says is still open,
 * then takes tokens one after another until the line is used up, and returns the state for the
 * next line. Tokens are appended to the caller's list with offsets into the whole text, so lines
 * have to be scanned in order, each with the state the previous one returned.
 */
#include "editor/core/LuaScanner.h"

#include "editor/core/KeywordList.h"
#include "editor/core/ScanChars.h"

#include <cstring>

namespace {

namespace St = LuaScanState;

class LuaLineScanner {
public:
    LuaLineScanner(const char* text, const KeywordList& keywords, std::vector<ScriptToken>& tokens)
        : Text(text), Keywords(keywords), Tokens(tokens)
    {
    }

    // Scans [begin, lineEnd) and the line end [lineEnd, next); returns the end state.
    int Scan(size_t begin, size_t lineEnd, size_t next, int state)
    {
        // The helpers below stop at End, so it has to be set before any of them runs.
        End = lineEnd;
        size_t i = begin;
        switch (St::Block(state)) {
        case St::LongString:
        case St::LongComment: {
            bool closed = false;
            const size_t j = LongBracketEnd(i, St::Level(state), closed);
            // An empty line inside the bracket gives j == i; no zero-length token is made for it.
            if (j > i)
                Push(i, j, St::Block(state) == St::LongString ? TokenKind::String : TokenKind::Comment);
            // When the bracket stays open, the state keeps its block and level unchanged for the
            // next line.
            if (closed)
                state = St::Normal;
            i = j;
            break;
        }
        case St::DoubleQuoted:
        case St::SingleQuoted: {
            const char quote = St::Block(state) == St::DoubleQuoted ? '"' : '\'';
            const size_t j = QuotedEnd(i, quote, state);
            if (j > i)
                Push(i, j, TokenKind::String);
            i = j;
            break;
        }
        default:
            state = St::Normal;
            break;
        }
        // Token returns a position past i, so the loop ends. A token that leaves a string or
        // comment open reaches End, so no later token on the line can overwrite its state.
        while (i < End)
            i = Token(i, state);
        AppendLineEnd(Tokens, begin, lineEnd, next);
        return state;
    }

private:
    void Push(size_t from, size_t to, TokenKind kind)
    {
        // Offsets are narrowed to int, so the text has to be shorter than 2 GB.
        Tokens.push_back(ScriptToken{int(from), int(to - from), kind});
    }

    // The level of a long bracket opener "[", "=" * level, "[" at i, or -1.
    int OpenerLevel(size_t i) const
    {
        size_t j = i + 1;
        while (j < End && Text[j] == '=')
            ++j;
        const size_t level = j - i - 1;
        // For "[==[" at 0, j stops at 3 and the level is 3 - 0 - 1 = 2. The level is checked
        // before the cast because it must fit the state's eight level bits; with 256 "=" the "["
        // is a plain symbol.
        if (j < End && Text[j] == '[' && level <= size_t(St::MaxLevel))
            return int(level);
        return -1;
    }

    // Where the long bracket of this level closes at or after i: just past its "]=...=]"
    // (closed), or the line's end.
    size_t LongBracketEnd(size_t i, int level, bool& closed) const
    {
        closed = false;
        // k moves on by one byte after a failed match, since the "]" that ended one attempt may
        // begin the real closer: in "]=]==]" at level 2 the match starts at the second "]".
        for (size_t k = i; k < End; ++k) {
            if (Text[k] != ']')
                continue;
            size_t j = k + 1;
            while (j < End && Text[j] == '=' && int(j - k - 1) < level)
                ++j;
            if (int(j - k - 1) == level && j < End && Text[j] == ']') {
                closed = true;
                return j + 1;
            }
        }
        return End;
    }

    // The end of a quoted string's text from i: past its closing quote, or the line's end.
    // An escape takes the character after the backslash; "\z" also the blanks after it.
    // When "\z" or a lone "\" reaches the line's end, the string goes on (state says so).
    size_t QuotedEnd(size_t i, char quote, int& state)
    {
        // Cleared up front, so a string with neither a closing quote nor a continuation ends with
        // its line and a forgotten quote does not colour the lines below.
        state = St::Normal;
        size_t j = i;
        while (j < End) {
            const char c = Text[j];
            if (c == quote)
                return j + 1;
            if (c != '\\') {
                ++j;
                continue;
            }
            if (j + 1 == End) {
                state = quote == '"' ? St::DoubleQuoted : St::SingleQuoted;
                return End;
            }
            if (Text[j + 1] == 'z') {
                j += 2;
                while (j < End && IsBlank(static_cast<unsigned char>(Text[j])))
                    ++j;
                if (j == End)
                    state = quote == '"' ? St::DoubleQuoted : St::SingleQuoted;
                continue;
            }
            // Skipping both bytes keeps an escaped quote or backslash from being taken for the
            // end: "a\"b" is one string. The check for a lone backslash above guarantees that the
            // second byte exists.
            j += 2;
        }
        return End;
    }

    size_t Digits(size_t j, bool hex) const
    {
        while (j < End && (hex ? IsHexDigit(static_cast<unsigned char>(Text[j])) : IsDigit(static_cast<unsigned char>(Text[j]))))
            ++j;
        return j;
    }

    // A numeral as Lua reads it: decimal with a fraction and an exponent, or "0x"/"0X"
    // with hexadecimal digits, a fraction and a binary exponent ("p"). ".." ends it.
    size_t NumberEnd(size_t i) const
    {
        bool hex = false;
        size_t j = i;
        if (Text[j] == '0' && j + 1 < End && (Text[j + 1] == 'x' || Text[j + 1] == 'X')) {
            hex = true;
            j += 2;
        }
        j = Digits(j, hex);
        // The point belongs to the number unless another follows: "5." is taken whole, while
        // "1..2" stops after the 1.
        if (j < End && Text[j] == '.' && !(j + 1 < End && Text[j + 1] == '.'))
            j = Digits(j + 1, hex);
        // "e" is itself a hexadecimal digit, so "0xe+1" is the number 0xe, a "+" and a 1; only "p"
        // starts an exponent there.
        if (j < End && (hex ? (Text[j] == 'p' || Text[j] == 'P') : (Text[j] == 'e' || Text[j] == 'E'))) {
            size_t k = j + 1;
            if (k < End && (Text[k] == '+' || Text[k] == '-'))
                ++k;
            // The exponent counts only if a digit follows its optional sign. In "1e+" the number
            // is just "1" and "e" becomes a word. Exponent digits are decimal even after "0x".
            if (k < End && IsDigit(static_cast<unsigned char>(Text[k])))
                j = Digits(k, false);
        }
        return j;
    }

    // Reads the token at i, which must be below End and outside any open string or comment, pushes
    // it and returns the position after it. A byte that fits no other case becomes a one-byte
    // symbol.
    size_t Token(size_t i, int& state)
    {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        // 0 stands for "nothing follows on this line" and matches none of the tests below.
        const unsigned char next = i + 1 < End ? static_cast<unsigned char>(Text[i + 1]) : 0;
        size_t j = i + 1;
        TokenKind kind = TokenKind::Symbol;

        if (IsBlank(c)) {
            while (j < End && IsBlank(static_cast<unsigned char>(Text[j])))
                ++j;
            kind = TokenKind::Blank;
        } else if (IsScriptWordChar(c) && !IsDigit(c)) {
            while (j < End && IsScriptWordChar(static_cast<unsigned char>(Text[j])))
                ++j;
            // Lua's own words come first: no name of a room or function is one of them.
            if (IsLuaWord(Text + i, j - i))
                kind = TokenKind::BuiltIn;
            else if (Keywords.Contains(Text + i, j - i))
                kind = TokenKind::Keyword;
            else
                kind = TokenKind::Identifier;
        } else if (IsDigit(c) || (c == '.' && IsDigit(next) && !(i > 0 && Text[i - 1] == '.'))) {
            // ".." before digits is the concatenation, not a number's point.
            j = NumberEnd(i);
            kind = TokenKind::Number;
        } else if (c == '"' || c == '\'') {
            j = QuotedEnd(i + 1, char(c), state);
            kind = TokenKind::String;
        } else if (c == '-' && next == '-') {
            kind = TokenKind::Comment;
            // Without a valid opener right after the dashes, as in "--[x" or "-- [[", the comment
            // simply runs to the line's end.
            const int level = i + 2 < End && Text[i + 2] == '[' ? OpenerLevel(i + 2) : -1;
            if (level >= 0) {
                bool closed = false;
                // The search starts behind the opener: "--[=[" has level 1 and is 2 + 1 + 2 = 5
                // bytes long.
                j = LongBracketEnd(i + 2 + size_t(level) + 2, level, closed);
                if (!closed)
                    state = St::InLongBracket(St::LongComment, level);
            } else {
                j = End;
            }
        } else if (c == '[') {
            // At level -1, as in "a[1]", the bracket stays a one-byte symbol.
            const int level = OpenerLevel(i);
            if (level >= 0) {
                bool closed = false;
                j = LongBracketEnd(i + size_t(level) + 2, level, closed);
                if (!closed)
                    state = St::InLongBracket(St::LongString, level);
                kind = TokenKind::String;
            }
        }
        Push(i, j, kind);
        return j;
    }

    const char* Text;
    const KeywordList& Keywords;
    std::vector<ScriptToken>& Tokens;
    size_t End = 0; // the end of the line being scanned
};

} // namespace

bool IsLuaWord(const char* word, size_t length)
{
    static const char* const words[] = {"and",   "break", "do",       "else", "elseif", "end",
                                        "false", "for",   "function", "goto", "if",     "in",
                                        "local", "nil",   "not",      "or",   "repeat", "return",
                                        "then",  "true",  "until",    "while"};
    // The shortest words have 2 letters and the longest, "function", has 8, so other lengths skip
    // the table.
    if (length < 2 || length > 8)
        return false;
    for (const char* w : words)
        if (std::strlen(w) == length && std::memcmp(w, word, length) == 0)
            return true;
    return false;
}

int ScanLuaLine(const char* text, size_t length, int state, const KeywordList& keywords,
                std::vector<ScriptToken>& tokens)
{
    // Bits without meaning are dropped, so that equal situations give equal states. Blocks above
    // SingleQuoted become Normal, and a level is kept only for long brackets: 0x203 becomes 0x3,
    // while 0x201, a long string of level 2, stays as it is.
    const int block = St::Block(state);
    if (block > St::SingleQuoted)
        state = St::Normal;
    else if (block != St::LongString && block != St::LongComment)
        state = block;
    else
        state &= St::BlockMask | St::LevelMask;
    LuaLineScanner scanner(text, keywords, tokens);
    size_t pos = 0;
    while (pos < length) {
        size_t lineEnd = pos;
        while (lineEnd < length && !IsLineEnd(text[lineEnd]))
            ++lineEnd;
        size_t next = lineEnd;
        // "\r\n" is one line end; taken as two, it would make an extra empty line between them.
        if (next < length)
            next += (text[next] == '\r' && next + 1 < length && text[next + 1] == '\n') ? 2 : 1;
        state = scanner.Scan(pos, lineEnd, next, state);
        pos = next;
    }
    return state;
}
