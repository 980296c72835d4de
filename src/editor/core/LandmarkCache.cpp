/*
 * Keeps the landmark steps of each text under the stamp of its lines, so that Of scans a whole
 * text only on a miss. When a text changes, Replacing builds the new entry from the old one, given
 * the counts of lines alike at both ends, which AlikeEnds can supply; called before Of, it spares
 * the full scan. Entries carry a mark of use that KeepOnlyUsed reads and clears, so a text not
 * asked for again goes at the next call.
 */
#include "editor/core/LandmarkCache.h"

#include <algorithm>

void LandmarkCache::FollowScanMode()
{
    if (Mode == CurrentScanMode())
        return;
    Mode = CurrentScanMode();
    Kept.clear();
}

// The reference outlives additions for other texts, since a rehash moves no element, but not the
// erasing of its own entry.
const LandmarkSteps& LandmarkCache::Of(const TextLines& lines)
{
    FollowScanMode();
    auto it = Kept.find(lines.Stamp());
    if (it == Kept.end()) {
        it = Kept.emplace(lines.Stamp(), Entry()).first;
        LandmarkSteps& steps = it->second.Steps;
        AppendLandmarks(lines, 0, lines.size(), steps);
        steps.ShrinkToFit();
    }
    it->second.Used = true;
    return it->second.Steps;
}

void AlikeEnds(const TextLines& a, const TextLines& b, size_t& head, size_t& tail)
{
    const size_t n = a.size(), m = b.size();
    head = std::min({head, n, m});
    while (head < n && head < m && a[head] == b[head])
        ++head;
    // Only lines past head are counted, so that none counts twice: three equal lines against two
    // give head 2 and tail 0.
    tail = std::min({tail, n - head, m - head});
    while (tail < n - head && tail < m - head && a[n - 1 - tail] == b[m - 1 - tail])
        ++tail;
}

void LandmarkCache::Replacing(const TextLines& before, const TextLines& after, size_t head, size_t tail)
{
    Replacing(before.Stamp(), before.size(), after, head, tail);
}

void LandmarkCache::Replacing(std::uint64_t beforeStamp, size_t beforeLines, const TextLines& after, size_t head,
                              size_t tail)
{
    FollowScanMode();
    const auto old = Kept.find(beforeStamp);
    if (old == Kept.end() || Kept.count(after.Stamp()))
        return;
    const size_t n = beforeLines, m = after.size();
    head = std::min({head, n, m});
    tail = std::min({tail, n - head, m - head});
    // A line's landmark is its own: the lines alike keep theirs, moved with their line.
    // The text replaced goes with this; another copy of its lines would be scanned again.
    const LandmarkSteps was = std::move(old->second.Steps);
    Kept.erase(old);
    LandmarkSteps middle;
    AppendLandmarks(after, head, m - tail, middle);
    const size_t above = was.FirstAtOrBelow(head), below = was.FirstAtOrBelow(n - tail);
    LandmarkSteps steps;
    steps.reserve(above + middle.size() + (was.size() - below), was.CaptionBytes() + middle.CaptionBytes());
    steps.Append(was, 0, above, 0);
    steps.Append(middle, 0, middle.size(), 0);
    steps.Append(was, below, was.size(), m - n); // modulo the word size: the sum is a line of after
    Kept.emplace(after.Stamp(), Entry{std::move(steps), true});
}

void LandmarkCache::KeepOnlyUsed()
{
    for (auto it = Kept.begin(); it != Kept.end();) {
        if (it->second.Used) {
            it->second.Used = false;
            ++it;
        } else {
            it = Kept.erase(it);
        }
    }
}
