#pragma once
// The highlighter's keyword list: sorted, compared without regard to case
// (Windows-1251 letters, Cyrillic included), duplicates dropped.
#include <string>
#include <vector>

class KeywordList {
public:
    // Adds a word unless an equal one (ignoring case) is present.
    void Add(const std::string& word);
    bool Contains(const char* word, size_t length) const;
    bool Contains(const std::string& word) const { return Contains(word.data(), word.size()); }
    void Clear();
    size_t Count() const { return Words.size(); }
    const std::vector<std::string>& Items() const { return Words; }
    // Changes whenever the list changes, so that editors know to restyle.
    unsigned Version() const { return Changes; }

    KeywordList& operator=(const KeywordList& other);
    KeywordList() = default;
    KeywordList(const KeywordList& other) : Words(other.Words) {}

private:
    std::vector<std::string> Words;
    unsigned Changes = 0;
};
