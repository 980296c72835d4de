#pragma once
// Which words of a script line the spelling check looks at: runs of Cyrillic letters
// (Ё and ё included, a hyphen inside a word joining its parts) in the quest's prose, that
// is HTML text outside tags and the strings of Lua code. Comments count only when asked
// for; tags, room lines, Lua code outside strings, words holding Latin letters, digits or
// "_" (code), and the words of room and function names never do. Toolkit-free.
#include "editor/core/WordColumn.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

// The state a line ends in: the scanner's block bits (ScanState) and two of our own.
namespace SpellState {
constexpr int InLua = 0x4; // between <lua> and </lua>
constexpr int InTag = 0x8; // inside a tag that did not close on its line
} // namespace SpellState

// One word to check: a byte range of the line.
struct SpellWord {
    int Start = 0;
    int Length = 0;
    bool operator==(const SpellWord& other) const { return Start == other.Start && Length == other.Length; }
};

// The words of the project's room and function names, compared without regard to case: a
// name of several words ("старый маяк") spares each of them.
class SpellNames {
public:
    void Assign(const WordColumn& names);
    bool Contains(const char* word, size_t length) const;
    bool Empty() const { return Words.empty(); }

private:
    std::unordered_set<std::string> Words; // lower case
};

// A Cyrillic letter of Windows-1251: А..я, Ё, ё.
inline bool IsCyrillicLetter(unsigned char c)
{
    return c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

// Appends the words of one line (with or without its line end) to words and returns the
// state at its end, to start the next line from (0 for the first line).
int FindSpellWords(const char* text, size_t length, int state, const SpellNames& names, bool comments,
                   std::vector<SpellWord>& words);

inline int FindSpellWords(const std::string& line, int state, const SpellNames& names, bool comments,
                          std::vector<SpellWord>& words)
{
    return FindSpellWords(line.data(), line.size(), state, names, comments, words);
}
