#include "text/LineEnds.h"

#include <algorithm>

void LineEnds::reserve(size_t lines)
{
    if (Wide) {
        Full.reserve(lines);
        return;
    }
    Offsets.reserve(lines);
    Bases.reserve((lines + kGroupMask) >> kGroupBits);
}

void LineEnds::Widen()
{
    // Made at the room reserved for the compact ends, so that a text being indexed at its
    // counted size does not grow again.
    std::vector<uint32_t> full;
    full.reserve(std::max(Offsets.capacity(), Count + 1));
    for (size_t i = 0; i < Count; ++i)
        full.push_back((*this)[i]);
    Full = std::move(full);
    std::vector<uint16_t>().swap(Offsets);
    std::vector<uint32_t>().swap(Bases);
    Wide = true;
}

void LineEnds::AssignFirst(const LineEnds& from, size_t count)
{
    clear();
    if (!from.Wide) {
        // Whole groups at once, the ends after them one by one.
        const size_t groups = count >> kGroupBits;
        Offsets.assign(from.Offsets.begin(), from.Offsets.begin() + long(groups << kGroupBits));
        Bases.assign(from.Bases.begin(), from.Bases.begin() + long(groups));
        Count = groups << kGroupBits;
    }
    for (size_t i = Count; i < count; ++i)
        push_back(from[i]);
}

void LineEnds::clear()
{
    Offsets.clear();
    Bases.clear();
    Full.clear();
    Count = 0;
    Wide = false;
}
