#pragma once
// Fold levels that look ahead: a region opens only where its closing text follows.
// Per line it keeps the depths the line's own fold gave (FoldLine) and its floor,
// the lowest depth any line below it reaches; an opener at or under the floor is
// never closed. A line's change moves the floors of the lines above it only as far
// as they differ, so typing a character that opens and closes nothing re-pairs
// nothing, and typing an "end" far below its opener re-levels just the lines between.
#include "editor/core/FoldRegions.h"
#include "editor/core/LuaScanner.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class FoldMatcher {
public:
    // count lines, none folded yet: until a line is set, it reads as reaching depth 0,
    // so the lines above it fold as if what they open were closed there.
    void Reset(size_t count) { Records.assign(count, Record()); }
    void Reserve(size_t count) { Records.reserve(count); }
    size_t Lines() const { return Records.size(); }
    // Lines inserted before line at, and lines [at, at + count) taken out; the records
    // of the other lines go with them.
    void Insert(size_t at, size_t count);
    void Erase(size_t at, size_t count);

    // The depths of one line, as FoldLine gave them.
    void Set(size_t line, const LineFold& fold);

    // Each line also keeps the scanner state it ended in and its whole carry, for the
    // highlighter: one record of eight bytes a line in place of two records.
    // The depths, end state and carry of one line; the line has ended from then on.
    // Returns whether any of them differs from what the line held.
    bool SetEnd(size_t line, int state, const LineFold& fold);
    // NoEnd for both where the line has not ended since it was made (or the lines reset).
    static constexpr int NoEnd = 0xFFFF;
    int EndState(size_t line) const;
    int EndCarry(size_t line) const;

    // Once the lines [first, last] were set: gives every line whose fold level may have
    // changed to changed(line, level, lostHeader), lostHeader telling that the level last
    // taken for the line headed a region and this one does not: the lines of the range, and the lines above as far
    // as their floors change. They are given top down, so that a region that goes still
    // holds its lines while its header is told (the editor shows a folded region's lines
    // again when its header goes).
    template <class Changed>
    void Settle(size_t first, size_t last, Changed&& changed)
    {
        if (last >= Records.size())
            return;
        int floor = last + 1 < Records.size() ? BelowOf(Records[last + 1]) : NoFloor;
        size_t top = last + 1;
        while (top-- > 0) {
            Record& r = Records[top];
            if (top < first && r.Floor == floor) {
                ++top;
                break;
            }
            r.Floor = std::uint16_t(floor);
            floor = std::min(floor, int(r.Lowest));
            if (top == 0)
                break;
        }
        for (size_t line = top; line <= last; ++line) {
            Record& r = Records[line];
            const int level = LevelOf(r);
            const bool header = IsFoldHeader(level);
            // changed(line, level, lostHeader) says whether the editor took the level.
            if (changed(line, level, r.Header && !header))
                r.Header = header;
        }
    }

    int Level(size_t line) const { return LevelOf(Records[line]); }

    // The level of a line whose level Settle gave and the editor did not take then, now
    // taken; wasHeader tells whether the level the editor took before headed a region.
    int Take(size_t line, bool& wasHeader)
    {
        Record& r = Records[line];
        const int level = LevelOf(r);
        wasHeader = r.Header;
        r.Header = IsFoldHeader(level);
        return level;
    }

private:
    // Eight bytes a line: depths and floors are at most NoFloor, within 12 bits; a state
    // holds a scanner's block (3 bits) and a long bracket's level (8 bits).
    struct Record {
        std::uint64_t Before : 12;
        std::uint64_t Lowest : 12;
        std::uint64_t After : 12;
        std::uint64_t Floor : 12;
        std::uint64_t Header : 1; // the level the editor took last heads a region
        std::uint64_t InComment : 1; // the carry's flag
        std::uint64_t Ended : 1;
        std::uint64_t State : 11; // block in the low 3 bits, level above
        Record() : Before(0), Lowest(0), After(0), Floor(0), Header(0), InComment(0), Ended(0), State(0) {}
    };
    static_assert(NoFloor < (1 << 12), "a floor takes 12 bits");
    static_assert(FoldCarry::DepthMask < (1 << 12), "a depth takes 12 bits");
    static_assert(ScanState::BlockMask <= 7 && LuaScanState::BlockMask <= 7, "a block takes 3 bits");
    static_assert(LuaScanState::LevelMask >> LuaScanState::LevelShift <= 0xFF, "a level takes 8 bits");
    static int BelowOf(const Record& r) { return std::min(int(r.Lowest), int(r.Floor)); }
    static int LevelOf(const Record& r);

    std::vector<Record> Records;
};

// The fold level of every line of a whole text from its lines' folds.
std::vector<int> MatchedFoldLevels(const std::vector<LineFold>& folds);
