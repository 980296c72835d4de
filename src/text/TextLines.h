#pragma once
// The lines of a text kept in one block of bytes: the lines one after another without
// their line ends, and where each one ends. A project's texts are held this way; a
// line is read as a view into the block, so holding or copying a text allocates twice,
// not once per line.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using LineList = std::vector<std::string>;

class TextLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TextLines* lines, size_t index) : Lines(lines), Index(index) {}
        std::string_view operator*() const { return (*Lines)[Index]; }
        std::string_view operator[](difference_type n) const { return (*Lines)[size_t(difference_type(Index) + n)]; }
        const_iterator& operator++() { ++Index; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++Index; return old; }
        const_iterator& operator--() { --Index; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --Index; return old; }
        const_iterator& operator+=(difference_type n) { Index = size_t(difference_type(Index) + n); return *this; }
        const_iterator& operator-=(difference_type n) { Index = size_t(difference_type(Index) - n); return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return difference_type(a.Index) - difference_type(b.Index);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.Index == b.Index; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.Index != b.Index; }
        friend bool operator<(const const_iterator& a, const const_iterator& b) { return a.Index < b.Index; }
        friend bool operator>(const const_iterator& a, const const_iterator& b) { return a.Index > b.Index; }
        friend bool operator<=(const const_iterator& a, const const_iterator& b) { return a.Index <= b.Index; }
        friend bool operator>=(const const_iterator& a, const const_iterator& b) { return a.Index >= b.Index; }

    private:
        const TextLines* Lines = nullptr;
        size_t Index = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    TextLines() = default;
    TextLines(const LineList& lines); // NOLINT: a list of lines is a text
    TextLines(std::initializer_list<std::string> lines);

    // Splits bytes at CR, LF or CR LF, reusing their block. A line end at the very end
    // adds no empty line unless finalEndStartsLine (then the text "a\n" is "a" and "").
    static TextLines Split(std::string bytes, bool finalEndStartsLine = false);

    size_t size() const { return Ends.size(); }
    bool empty() const { return Ends.empty(); }
    std::string_view operator[](size_t i) const
    {
        const size_t begin = i == 0 ? 0 : Ends[i - 1];
        return std::string_view(Data.data() + begin, Ends[i] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Bytes of all lines, line ends not counted.
    size_t ByteCount() const { return Data.size(); }

    void push_back(std::string_view line);
    void clear();
    void reserve(size_t lines, size_t bytes);

    LineList ToList() const;
    operator LineList() const { return ToList(); } // NOLINT: for code that keeps its own strings

    friend bool operator==(const TextLines& a, const TextLines& b) { return a.Ends == b.Ends && a.Data == b.Data; }
    friend bool operator!=(const TextLines& a, const TextLines& b) { return !(a == b); }
    friend bool operator==(const TextLines& a, const LineList& b);
    friend bool operator==(const LineList& a, const TextLines& b) { return b == a; }
    friend bool operator!=(const TextLines& a, const LineList& b) { return !(a == b); }
    friend bool operator!=(const LineList& a, const TextLines& b) { return !(b == a); }

private:
    std::string Data;
    std::vector<uint32_t> Ends; // where each line ends in Data
};
