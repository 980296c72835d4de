#pragma once
// The lines of a text kept in one block of bytes: the lines one after another, each
// followed by its line end, and where each line's text ends. A project's texts are held
// this way; a line is read as a view into the block, so holding or copying a text
// allocates twice, not once per line, and a file's bytes become its lines where they
// were read.
#include "text/IndexedViews.h"
#include "text/LineEnds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using LineList = std::vector<std::string>;

class TextLines {
public:
    using const_iterator = IndexedViewIterator<TextLines>;
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = size_t;

    TextLines() = default;
    TextLines(const LineList& lines); // NOLINT: a list of lines is a text
    TextLines(std::initializer_list<std::string> lines);

    // Splits bytes at CR, LF or CR LF, reusing their block. A line end at the very end
    // adds no empty line unless finalEndStartsLine (then the text "a\n" is "a" and "").
    static TextLines Split(std::string bytes, bool finalEndStartsLine = false);
    // The same over bytes that read(at, room) puts into the block, until it gives 0;
    // expected is a first guess of their count.
    static TextLines Read(const std::function<size_t(char* at, size_t room)>& read, size_t expected,
                          bool finalEndStartsLine = false);

    // The first head lines of outer, then the lines of middle, then the last tail lines of
    // outer (head + tail at most outer's size), copied a block at a time.
    static TextLines Spliced(const TextLines& outer, size_t head, const TextLines& middle, size_t tail);
    // Lines [first, last) become the lines of middle (another text), in place: the lines and
    // bytes that Spliced(*this, first, middle, size() - last) gives, without a second block
    // of the whole text. The bytes after them move; the block grows only past its room.
    void Replace(size_t first, size_t last, const TextLines& middle);

    size_t size() const { return Ends.size(); }
    bool empty() const { return Ends.empty(); }
    std::string_view operator[](size_t i) const
    {
        const size_t begin = i == 0 ? 0 : NextStart(Ends[i - 1]);
        return std::string_view(Block.get() + begin, Ends[i] - begin);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Bytes of all lines, line ends not counted.
    size_t ByteCount() const { return Size - LineEndBytes; }
    // The whole block: every line followed by its line end (none after a last line that
    // had none), so a search can run over a text in one pass.
    std::string_view Bytes() const { return std::string_view(Block.get(), Size); }
    // The line whose text holds the byte at offset into Bytes() (for a byte of a line end,
    // the line it ends or the next); size() for an offset past the last line's text.
    size_t LineAt(size_t offset) const;
    // Where line i begins in Bytes().
    size_t LineStart(size_t i) const { return i == 0 ? 0 : NextStart(Ends[i - 1]); }

    // Who holds the same lines: a copy keeps its original's stamp, any change of the lines
    // gives a stamp never given before. So what was learnt of a text is known to hold while
    // its stamp is the same, without looking at the lines.
    std::uint64_t Stamp() const { return StampValue; }

    void push_back(std::string_view line);
    void clear();
    void reserve(size_t lines, size_t bytes);

    LineList ToList() const;
    operator LineList() const { return ToList(); } // NOLINT: for code that keeps its own strings

    TextLines(const TextLines& other);
    TextLines& operator=(const TextLines& other);
    TextLines(TextLines&& other) noexcept;
    TextLines& operator=(TextLines&& other) noexcept;

    friend bool operator==(const TextLines& a, const TextLines& b);
    friend bool operator!=(const TextLines& a, const TextLines& b) { return !(a == b); }
    friend bool operator==(const TextLines& a, const LineList& b);
    friend bool operator==(const LineList& a, const TextLines& b) { return b == a; }
    friend bool operator!=(const TextLines& a, const LineList& b) { return !(a == b); }
    friend bool operator!=(const LineList& a, const TextLines& b) { return !(b == a); }

private:
    // Where the line after the one whose text ends at end begins: past its line end, CR LF
    // or a single CR or LF (lines added one by one get an LF, a CR LF after a lone CR).
    size_t NextStart(size_t end) const
    {
        return end + 1 + size_t(Block[end] == '\r' && end + 1 < Size && Block[end + 1] == '\n');
    }
    void Append(const char* bytes, size_t n);
    void AppendLineEnd();
    // Appends the lines [begin, end) of from.
    void AppendLines(const TextLines& from, size_t begin, size_t end);
    void Grow(size_t atLeast);
    void IndexLines(bool finalEndStartsLine);

    // Not a std::string: a block read from a file is never filled with zeros first.
    std::unique_ptr<char[]> Block;
    size_t Size = 0;
    size_t Capacity = 0;
    size_t LineEndBytes = 0;
    LineEnds Ends; // where each line's text ends in the block
    std::uint64_t StampValue = NewStamp();

    static std::uint64_t NewStamp();
};
