#pragma once
// The byte classes both script scanners read lines by.
#include <cstddef>

inline bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

inline bool IsHexDigit(unsigned char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes 1 to 32: what the scanners skip between tokens (NUL is text).
inline bool IsBlank(unsigned char c)
{
    return c >= 1 && c <= 32;
}

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The first place in [from, end) where one of the two-character closers starts, or end
// when there is none. Closers are looked for only after an opener's own characters, so
// "-*/" or "[*)" do not close themselves.
inline size_t FindCloser(const char* text, size_t from, size_t end, const char* a, const char* b,
                         const char* c = nullptr)
{
    for (size_t k = from; k + 1 < end; ++k) {
        const char x = text[k], y = text[k + 1];
        if ((x == a[0] && y == a[1]) || (x == b[0] && y == b[1]) || (c && x == c[0] && y == c[1]))
            return k;
    }
    return end;
}
