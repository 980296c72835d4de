#pragma once
// The byte classes both script scanners read lines by.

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
