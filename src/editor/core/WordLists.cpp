#include "editor/core/WordLists.h"

void TakeLandmarkWords(WordLists& lists, OutlineStep& step)
{
    if (step.Kind != LandmarkKind::Room && step.Kind != LandmarkKind::Function)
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
