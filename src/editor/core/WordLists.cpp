#include "editor/core/WordLists.h"

#include <algorithm>

namespace {
bool IsEntry(const OutlineStep& step)
{
    return step.Kind == LandmarkKind::Room || step.Kind == LandmarkKind::Function;
}

// How many of the steps give words, and the bytes of their words, so that the lists are
// made room for once.
struct EntrySizes {
    size_t Entries = 0, ItemBytes = 0, InsertBytes = 0, KeywordBytes = 0;
};

EntrySizes EntrySizesOf(const std::vector<OutlineStep>& steps)
{
    EntrySizes sizes;
    for (const OutlineStep& step : steps) {
        if (!IsEntry(step))
            continue;
        ++sizes.Entries;
        sizes.ItemBytes += step.Item.size();
        sizes.InsertBytes += step.Insert.size();
        sizes.KeywordBytes += step.Keyword.size();
    }
    return sizes;
}
} // namespace

void TakeLandmarkWords(WordLists& lists, OutlineStep& step)
{
    if (!IsEntry(step))
        return;
    lists.ItemList.push_back(step.Item);
    lists.InsertList.push_back(step.Insert);
    lists.KeyWords.Add(step.Keyword);
}

void TakeLandmarkWords(WordLists& lists, std::vector<OutlineStep>& steps)
{
    for (OutlineStep& step : steps)
        TakeLandmarkWords(lists, step);
}

LandmarkWords PackLandmarkWords(const std::vector<OutlineStep>& steps)
{
    LandmarkWords words;
    const EntrySizes sizes = EntrySizesOf(steps);
    words.Items.reserve(sizes.Entries, sizes.ItemBytes);
    words.Inserts.reserve(sizes.Entries, sizes.InsertBytes);
    words.Keywords.reserve(sizes.Entries, sizes.KeywordBytes);
    for (const OutlineStep& step : steps) {
        if (!IsEntry(step))
            continue;
        words.Items.push_back(step.Item);
        words.Inserts.push_back(step.Insert);
        words.Keywords.push_back(step.Keyword);
    }
    return words;
}

void LandmarkWordsIntake::MakeRoom(size_t here, size_t itemBytes, size_t insertBytes)
{
    const size_t size = Lists.ItemList.size();
    const size_t capacity = Lists.ItemList.capacity();
    const auto bytesShort = [](const WordColumn& list, size_t bytesHere) {
        return list.ByteCount() + bytesHere > list.ByteCapacity();
    };
    if (size + here <= capacity && !bytesShort(Lists.ItemList, itemBytes) && !bytesShort(Lists.InsertList, insertBytes))
        return;
    const size_t perText = (Words + here) / (Taken + 1) + 1;
    const size_t guess = size + here + perText * (Left > 1 ? Left - 1 : 0);
    // A guess that falls short still grows the lists by half at least.
    const size_t room = std::max(guess, size + here + capacity / 2);
    // Their bytes as many as the entries so far have each, and half as many again at least.
    const auto bytesFor = [&](const WordColumn& list, size_t bytesHere) {
        const size_t needed = list.ByteCount() + bytesHere;
        const size_t perWord = (needed + size + here - 1) / std::max<size_t>(size + here, 1);
        return std::max(perWord * room, needed + list.ByteCapacity() / 2);
    };
    Lists.ItemList.reserve(room, bytesFor(Lists.ItemList, itemBytes));
    Lists.InsertList.reserve(room, bytesFor(Lists.InsertList, insertBytes));
}

LandmarkWordsIntake::~LandmarkWordsIntake()
{
    // The guess of what the texts still to come would add grows the lists by half at least,
    // and they are kept while the project is open: what is left over beyond a quarter more
    // is given back, at the cost of one copy of them. Less room would not do: opening the
    // project's texts in editors adds their words again, and a list grown past its room
    // doubles.
    for (WordColumn* list : {&Lists.ItemList, &Lists.InsertList}) {
        const size_t words = list->size() + list->size() / 4, bytes = list->ByteCount() + list->ByteCount() / 4;
        if (list->capacity() > words + words / 8 || list->ByteCapacity() > bytes + bytes / 8)
            list->Refit(words, bytes);
    }
    Lists.KeyWords.ShrinkToFit();
}

void LandmarkWordsIntake::Counted(size_t here)
{
    Words += here;
    ++Taken;
    if (Left > 0)
        --Left;
}

void LandmarkWordsIntake::Take(std::vector<OutlineStep>& steps)
{
    const EntrySizes sizes = EntrySizesOf(steps);
    const size_t here = sizes.Entries;
    MakeRoom(here, sizes.ItemBytes, sizes.InsertBytes);
    TakeLandmarkWords(Lists, steps);
    Counted(here);
}

void LandmarkWordsIntake::Take(const LandmarkWords& words)
{
    const size_t here = words.Items.size();
    MakeRoom(here, words.Items.ByteCount(), words.Inserts.ByteCount());
    Lists.ItemList.Append(words.Items);
    Lists.InsertList.Append(words.Inserts);
    std::string keyword;
    for (std::string_view word : words.Keywords) {
        keyword.assign(word);
        Lists.KeyWords.Add(keyword);
    }
    Counted(here);
}
