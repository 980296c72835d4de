#include "editor/core/WordLists.h"

#include <algorithm>

namespace {
bool IsEntry(const OutlineStep& step)
{
    return step.Kind == LandmarkKind::Room || step.Kind == LandmarkKind::Function;
}
} // namespace

void TakeLandmarkWords(WordLists& lists, OutlineStep& step)
{
    if (!IsEntry(step))
        return;
    lists.ItemList.push_back(std::move(step.Item));
    lists.InsertList.push_back(std::move(step.Insert));
    lists.KeyWords.Add(step.Keyword);
}

void TakeLandmarkWords(WordLists& lists, std::vector<OutlineStep>& steps)
{
    for (OutlineStep& step : steps)
        TakeLandmarkWords(lists, step);
}

void LandmarkWordsIntake::Take(std::vector<OutlineStep>& steps)
{
    size_t here = 0;
    for (const OutlineStep& step : steps)
        here += IsEntry(step);
    const size_t size = Lists.ItemList.size();
    const size_t capacity = Lists.ItemList.capacity();
    if (size + here > capacity) {
        const size_t perText = (Words + here) / (Taken + 1) + 1;
        const size_t guess = size + here + perText * (Left > 1 ? Left - 1 : 0);
        // A guess that falls short still grows the lists by half at least.
        const size_t room = std::max(guess, size + here + capacity / 2);
        Lists.ItemList.reserve(room);
        Lists.InsertList.reserve(room);
    }
    TakeLandmarkWords(Lists, steps);
    Words += here;
    ++Taken;
    if (Left > 0)
        --Left;
}
