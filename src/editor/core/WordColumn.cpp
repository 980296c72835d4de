/*
 * Changes Bytes and Ends in step, so that word i runs from Ends[i - 1] (0 for the first) to
 * Ends[i]. Offsets are 32-bit, so the methods that add bytes check the new total before touching
 * either buffer, and throw std::length_error with the list as it was. A change of content ends by
 * taking a new stamp; methods that only adjust room leave it alone.
 */
#include "editor/core/WordColumn.h"

#include <algorithm>

#include <atomic>
#include <stdexcept>

std::uint64_t WordColumn::NewStamp()
{
    // One counter for all columns, atomic so that two threads never draw the same stamp; relaxed
    // order is enough, since only uniqueness counts.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

WordColumn::WordColumn(const std::vector<std::string>& words)
{
    *this = words;
}

WordColumn::WordColumn(std::initializer_list<std::string_view> words)
{
    *this = words;
}

WordColumn& WordColumn::operator=(const std::vector<std::string>& words)
{
    clear();
    size_t bytes = 0;
    for (const std::string& word : words)
        bytes += word.size();
    reserve(words.size(), bytes);
    for (const std::string& word : words)
        push_back(word);
    return *this;
}

WordColumn& WordColumn::operator=(std::initializer_list<std::string_view> words)
{
    clear();
    for (std::string_view word : words)
        push_back(word);
    return *this;
}

void WordColumn::push_back(std::string_view word)
{
    if (Bytes.size() + word.size() > UINT32_MAX)
        throw std::length_error("Список слов длиннее 4 ГБ");
    Bytes.append(word.data(), word.size());
    Ends.push_back(std::uint32_t(Bytes.size()));
    StampValue = NewStamp();
}

void WordColumn::push_back(std::string_view head, std::string_view tail)
{
    if (Bytes.size() + head.size() + tail.size() > UINT32_MAX)
        throw std::length_error("Список слов длиннее 4 ГБ");
    Bytes.append(head.data(), head.size());
    Bytes.append(tail.data(), tail.size());
    Ends.push_back(std::uint32_t(Bytes.size()));
    StampValue = NewStamp();
}

void WordColumn::Append(const WordColumn& other)
{
    Append(other, 0, other.size());
}

void WordColumn::Append(const WordColumn& other, size_t from, size_t to)
{
    const std::uint32_t begin = from == 0 ? 0 : other.Ends[from - 1];
    const std::uint32_t end = to <= from ? begin : other.Ends[to - 1];
    if (Bytes.size() + (end - begin) > UINT32_MAX)
        throw std::length_error("Список слов длиннее 4 ГБ");
    // May wrap below zero; adding an end wraps it back. With 3 bytes held and words taken from
    // begin 10 that end at 14 and 18, the new ends are 7 and 11.
    const std::uint32_t base = std::uint32_t(Bytes.size()) - begin; // modulo the word size
    Bytes.append(other.Bytes, begin, end - begin);
    Ends.reserve(Ends.size() + (to > from ? to - from : 0));
    for (size_t i = from; i < to; ++i)
        Ends.push_back(base + other.Ends[i]);
    StampValue = NewStamp();
}

void WordColumn::reserve(size_t words, size_t bytes)
{
    Ends.reserve(words);
    Bytes.reserve(bytes);
}

void WordColumn::ShrinkToFit()
{
    Bytes.shrink_to_fit();
    Ends.shrink_to_fit();
}

void WordColumn::Refit(size_t words, size_t bytes)
{
    // The words are copied into buffers reserved at the wanted size, because a vector's reserve
    // never shrinks it; after the swap the old blocks are freed on return.
    std::string refitBytes;
    refitBytes.reserve(std::max(bytes, Bytes.size()));
    refitBytes = Bytes;
    std::vector<std::uint32_t> refitEnds;
    refitEnds.reserve(std::max(words, Ends.size()));
    refitEnds = Ends;
    Bytes.swap(refitBytes);
    Ends.swap(refitEnds);
}

void WordColumn::resize(size_t n)
{
    if (n < size()) {
        // With ends 3, 5, 9 and n = 2, the bytes are cut to 5.
        Bytes.resize(n == 0 ? 0 : Ends[n - 1]);
        Ends.resize(n);
    } else {
        // Added words all end where the bytes end, which makes their length 0.
        Ends.resize(n, std::uint32_t(Bytes.size()));
    }
    StampValue = NewStamp();
}

void WordColumn::clear()
{
    Bytes.clear();
    Ends.clear();
    StampValue = NewStamp();
}

std::vector<std::string> WordColumn::ToList() const
{
    std::vector<std::string> words;
    words.reserve(size());
    for (std::string_view word : *this)
        words.emplace_back(word);
    return words;
}

bool operator==(const WordColumn& a, const std::vector<std::string>& b)
{
    return SameEntries(a, b);
}
