#include "editor/core/LandmarkCache.h"

#include <algorithm>

void LandmarkCache::FollowScanMode()
{
    if (Mode == CurrentScanMode())
        return;
    Mode = CurrentScanMode();
    Kept.clear();
}

const std::vector<OutlineStep>& LandmarkCache::Of(const TextLines& lines)
{
    FollowScanMode();
    auto it = Kept.find(lines.Stamp());
    if (it == Kept.end())
        it = Kept.emplace(lines.Stamp(), Entry{ScanLandmarks(lines), true}).first;
    it->second.Used = true;
    return it->second.Steps;
}

void AlikeEnds(const TextLines& a, const TextLines& b, size_t& head, size_t& tail)
{
    const size_t n = a.size(), m = b.size();
    head = std::min({head, n, m});
    while (head < n && head < m && a[head] == b[head])
        ++head;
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
    // The text replaced goes with this, so its steps are moved, not copied; another
    // copy of its lines would be scanned again.
    std::vector<OutlineStep> was = std::move(old->second.Steps);
    Kept.erase(old);
    std::vector<OutlineStep> steps;
    steps.reserve(was.size() + 4);
    auto k = was.begin();
    for (; k != was.end() && k->Line < head; ++k)
        steps.push_back(std::move(*k));
    for (OutlineStep& step : ScanLandmarks(after, head, m - tail))
        steps.push_back(std::move(step));
    k = std::find_if(k, was.end(), [&](const OutlineStep& step) { return step.Line >= n - tail; });
    for (; k != was.end(); ++k) {
        steps.push_back(std::move(*k));
        steps.back().Line = steps.back().Line + m - n; // modulo the word size: the sum is a line of after
    }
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
