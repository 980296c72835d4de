#include "editor/core/KeywordList.h"

#include <array>
#include <cstring>

namespace {
std::array<unsigned char, 256> MakeLowerTable()
{
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) // А..Я
        t[c] = static_cast<unsigned char>(c + 32);
    // The Cyrillic capitals outside the main block and their small letters.
    const unsigned char pairs[][2] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C},
                                      {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2},
                                      {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
                                      {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (const auto& p : pairs)
        t[p[0]] = p[1];
    return t;
}
// Built on first use, so callers that set up their own tables at start-up find it ready.
const std::array<unsigned char, 256>& LowerTable()
{
    static const std::array<unsigned char, 256> table = MakeLowerTable();
    return table;
}

int CompareNoCase(const char* a, size_t na, const char* b, size_t nb)
{
    const auto& lower = LowerTable();
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = lower[static_cast<unsigned char>(a[i])];
        unsigned char y = lower[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}
} // namespace

unsigned char Win1251Lower(unsigned char c)
{
    return LowerTable()[c];
}

bool Win1251CaseLess::operator()(const std::string& a, const std::string& b) const
{
    return CompareNoCase(a.data(), a.size(), b.data(), b.size()) < 0;
}

void KeywordList::Add(const std::string& word)
{
    if (Words.insert(word).second)
        ++Changes;
}

bool KeywordList::Contains(const char* word, size_t length) const
{
    // Probe with a small string; the set compares without regard to case.
    return Words.find(std::string(word, length)) != Words.end();
}

void KeywordList::Clear()
{
    if (!Words.empty())
        ++Changes;
    Words.clear();
}

KeywordList& KeywordList::operator=(const KeywordList& other)
{
    if (this != &other) {
        Words = other.Words;
        ++Changes;
    }
    return *this;
}
