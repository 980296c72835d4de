#pragma once
// The highlighter's keyword list: sorted, compared without regard to case
// (Windows-1251 letters, Cyrillic included), duplicates dropped.
#include <set>
#include <string>
#include <vector>

// Lower case of one Windows-1251 byte (Latin and Cyrillic letters).
unsigned char Win1251Lower(unsigned char c);

struct Win1251CaseLess {
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
};

class KeywordList {
public:
    // Adds a word unless an equal one (ignoring case) is present.
    void Add(const std::string& word);
    bool Contains(const char* word, size_t length) const;
    bool Contains(const std::string& word) const { return Contains(word.data(), word.size()); }
    void Clear();
    size_t Count() const { return Words.size(); }
    // The words in sorted order.
    std::vector<std::string> Items() const { return {Words.begin(), Words.end()}; }
    // Changes whenever the list changes, so that editors know to restyle.
    unsigned Version() const { return Changes; }

    KeywordList() = default;
    KeywordList(const KeywordList& other) : Words(other.Words) {}
    KeywordList& operator=(const KeywordList& other);

private:
    std::set<std::string, Win1251CaseLess> Words;
    unsigned Changes = 0;
};
