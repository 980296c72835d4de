#pragma once
// The room and function steps of one text, packed for keeping: a text of a million lines
// has some 60,000 landmarks, which as steps of four strings each held 152 bytes apiece.
// Here each keeps its caption in one column of bytes, its line, and how much of the
// caption is its name; the other texts follow from these two. Toolkit-free.
#include "editor/core/OutlineScan.h"
#include "editor/core/WordColumn.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class LandmarkSteps {
public:
    // One step, its texts views into the steps' bytes: valid until the steps change.
    struct Step {
        LandmarkKind Kind = LandmarkKind::Room;
        size_t Line = 0;
        std::string_view Caption; // tree and navigation text
        std::string_view Name;    // completion item and highlighter keyword
        // The completion list's drawn text is InsertHead() and then the caption: a room's
        // name in navy, a function's caption.
        std::string_view InsertHead() const;
    };

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Step;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Step;

        const_iterator(const LandmarkSteps* steps, size_t index) : Steps(steps), Index(index) {}
        Step operator*() const { return (*Steps)[Index]; }
        const_iterator& operator++()
        {
            ++Index;
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.Index == b.Index; }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.Index != b.Index; }

    private:
        const LandmarkSteps* Steps;
        size_t Index;
    };

    size_t size() const { return Lines.size(); }
    bool empty() const { return Lines.empty(); }
    Step operator[](size_t i) const;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    // The bytes of every caption.
    size_t CaptionBytes() const { return Captions.ByteCount(); }
    size_t RoomCount() const { return Rooms; }

    // A room or function step as the landmark scan makes it (a room's item, insert and
    // keyword its caption's, a function's item and keyword the start of its caption, its
    // insert the caption); steps of other kinds carry no words and are passed over. Steps
    // come in line order.
    void push_back(const OutlineStep& step);
    // The steps [from, to) of other after these, their lines moved on by shift (modulo the
    // word size, so that a shift down is a shift by its complement).
    void Append(const LandmarkSteps& other, size_t from, size_t to, size_t shift);
    // The first step on line or below it; size() when there is none.
    size_t FirstAtOrBelow(size_t line) const;
    void reserve(size_t steps, size_t captionBytes);
    void ShrinkToFit();

private:
    WordColumn Captions;
    std::vector<std::uint32_t> Lines;
    // A function's name is the first NameLengths[i] bytes of its caption (a line holds at
    // most MaxSplitLineLength bytes); 0 marks a room, whose name is its caption.
    std::vector<std::uint16_t> NameLengths;
    size_t Rooms = 0;
};

// The landmark steps of the lines [begin, end), as ScanLandmarks gives them, appended to
// steps. Scanned a slice of lines at a time, so that no more than a slice's steps are held
// as strings at once.
void AppendLandmarks(const TextLines& lines, size_t begin, size_t end, LandmarkSteps& steps);
