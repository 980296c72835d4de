#pragma once
// Fold levels that look ahead: a region opens only where its closing text follows.
// Per line it keeps the depths the line's own fold gave (FoldLine) and its floor,
// the lowest depth any line below it reaches; an opener at or under the floor is
// never closed. A line's change moves the floors of the lines above it only as far
// as they differ, so typing a character that opens and closes nothing re-pairs
// nothing, and typing an "end" far below its opener re-levels just the lines between.
#include "editor/core/FoldRegions.h"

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
    // Eight bytes a line: depths and floors are at most NoFloor, well within 15 bits.
    struct Record {
        std::uint16_t Before = 0;
        std::uint16_t Lowest = 0;
        std::uint16_t After = 0;
        std::uint16_t Floor : 15;
        std::uint16_t Header : 1; // the level the editor took last heads a region
        Record() : Floor(0), Header(0) {}
    };
    static_assert(NoFloor < (1 << 15), "a floor takes 15 bits");
    static int BelowOf(const Record& r) { return std::min(int(r.Lowest), int(r.Floor)); }
    static int LevelOf(const Record& r);

    std::vector<Record> Records;
};

// The fold level of every line of a whole text from its lines' folds.
std::vector<int> MatchedFoldLevels(const std::vector<LineFold>& folds);
