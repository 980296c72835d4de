#pragma once
// A list of words kept one after another in one block of bytes, each found by where it
// ends: the completion lists hold a project's every room and function twice (some 50,000
// entries), which as strings of their own cost 32 bytes each and a block beside for most of
// the drawn ones. Read like a vector of strings, a word as a view into the block, valid
// until the list changes. Toolkit-free; words are Windows-1251 bytes.
#include "text/IndexedViews.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class WordColumn {
public:
    using const_iterator = IndexedViewIterator<WordColumn>;
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    WordColumn() = default;
    WordColumn(const std::vector<std::string>& words); // NOLINT: a list of words is a column
    WordColumn(std::initializer_list<std::string_view> words);
    WordColumn& operator=(const std::vector<std::string>& words);
    WordColumn& operator=(std::initializer_list<std::string_view> words);

    size_t size() const { return Ends.size(); }
    bool empty() const { return Ends.empty(); }
    std::string_view operator[](size_t i) const
    {
        const size_t begin = i == 0 ? 0 : Ends[i - 1];
        return std::string_view(Bytes.data() + begin, Ends[i] - begin);
    }
    // The bytes of all words.
    size_t ByteCount() const { return Bytes.size(); }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void push_back(std::string_view word);
    // The word head + tail, without making it first.
    void push_back(std::string_view head, std::string_view tail);
    // The words of other after these, in their order.
    void Append(const WordColumn& other);
    // The words [from, to) of other after these.
    void Append(const WordColumn& other, size_t from, size_t to);
    // Room for that many words in all, of that many bytes in all.
    void reserve(size_t words, size_t bytes);
    size_t capacity() const { return Ends.capacity(); }
    size_t ByteCapacity() const { return Bytes.capacity(); }
    // Lets go of the room kept for more words; the words and their stamp stay.
    void ShrinkToFit();
    // Room for that many words and bytes in all, no more (never less than held): the words
    // and their stamp stay.
    void Refit(size_t words, size_t bytes);
    // The first n words stay; words added to reach n are empty.
    void resize(size_t n);
    void clear();

    // Who holds the same words: a copy keeps its original's stamp, any change gives a stamp
    // never given before, so that a reader tells whether the words changed without reading.
    std::uint64_t Stamp() const { return StampValue; }

    std::vector<std::string> ToList() const;

    friend bool operator==(const WordColumn& a, const WordColumn& b) { return a.Ends == b.Ends && a.Bytes == b.Bytes; }
    friend bool operator!=(const WordColumn& a, const WordColumn& b) { return !(a == b); }
    friend bool operator==(const WordColumn& a, const std::vector<std::string>& b);
    friend bool operator==(const std::vector<std::string>& a, const WordColumn& b) { return b == a; }
    friend bool operator!=(const WordColumn& a, const std::vector<std::string>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<std::string>& a, const WordColumn& b) { return !(b == a); }

private:
    static std::uint64_t NewStamp();

    std::string Bytes;              // the words one after another
    std::vector<std::uint32_t> Ends; // where each word ends in Bytes
    std::uint64_t StampValue = NewStamp();
};
