#include "editor/core/LandmarkCache.h"

#include <algorithm>

const std::vector<OutlineStep>& LandmarkCache::Of(const TextLines& lines)
{
    auto it = Kept.find(lines.Stamp());
    if (it == Kept.end())
        it = Kept.emplace(lines.Stamp(), Entry{ScanLandmarks(lines), true}).first;
    it->second.Used = true;
    return it->second.Steps;
}

void LandmarkCache::Replacing(const TextLines& before, const TextLines& after)
{
    const auto old = Kept.find(before.Stamp());
    if (old == Kept.end() || Kept.count(after.Stamp()))
        return;
    const size_t n = before.size(), m = after.size();
    size_t head = 0;
    while (head < n && head < m && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && before[n - 1 - tail] == after[m - 1 - tail])
        ++tail;
    // A line's landmark is its own: the lines alike keep theirs, moved with their line.
    const std::vector<OutlineStep>& was = old->second.Steps;
    std::vector<OutlineStep> steps;
    steps.reserve(was.size() + 4);
    auto k = was.begin();
    for (; k != was.end() && k->Line < head; ++k)
        steps.push_back(*k);
    for (OutlineStep& step : ScanLandmarks(after, head, m - tail))
        steps.push_back(std::move(step));
    k = std::find_if(k, was.end(), [&](const OutlineStep& step) { return step.Line >= n - tail; });
    for (; k != was.end(); ++k) {
        steps.push_back(*k);
        steps.back().Line = k->Line + m - n; // modulo the word size: the sum is a line of after
    }
    Kept.emplace(after.Stamp(), Entry{std::move(steps), old->second.Used});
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
