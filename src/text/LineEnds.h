#pragma once
// Where each line of a text ends in its block of bytes, kept in two bytes a line: the lines
// in groups of 64, each group the end of its first line in four bytes and each line's
// distance from it in two. A text with a group wider than two bytes reach (lines of some
// kilobytes each) keeps every end in four bytes instead. A project's index of its lines
// is held for every line of every text, so a line must cost little; reading an end is an
// addition more than reading it from a plain array.
#include <cstddef>
#include <cstdint>
#include <vector>

class LineEnds {
public:
    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    uint32_t operator[](size_t i) const
    {
        return Wide ? Full[i] : Bases[i >> kGroupBits] + Offsets[i];
    }
    uint32_t back() const { return (*this)[Count - 1]; }

    // Room for that many ends in all, made at once (a text that turns out too wide for two
    // bytes takes it again in four).
    void reserve(size_t lines);
    size_t capacity() const { return Wide ? Full.capacity() : Offsets.capacity(); }
    // Ends are added in order, each at or after the one before.
    void push_back(uint32_t end)
    {
        if (!Wide) {
            if ((Count & kGroupMask) == 0) {
                Bases.push_back(end);
                Offsets.push_back(0);
                ++Count;
                return;
            }
            if (end - Bases.back() <= 0xFFFFu) {
                Offsets.push_back(uint16_t(end - Bases.back()));
                ++Count;
                return;
            }
            Widen();
        }
        Full.push_back(end);
        ++Count;
    }
    // The first count ends of from, in place of these.
    void AssignFirst(const LineEnds& from, size_t count);
    void clear();

private:
    static constexpr unsigned kGroupBits = 6;
    static constexpr size_t kGroupMask = (size_t(1) << kGroupBits) - 1;
    void Widen();

    std::vector<uint16_t> Offsets; // each line's end past its group's first
    std::vector<uint32_t> Bases;   // each group's first line's end
    std::vector<uint32_t> Full;    // every end, for a text too wide for the two bytes
    size_t Count = 0;
    bool Wide = false;
};
