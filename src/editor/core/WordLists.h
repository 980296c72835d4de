#pragma once
// The completion pop-up's two parallel lists and the highlighter's keyword list.
#include "editor/core/KeywordList.h"
#include "editor/core/OutlineScan.h"

#include <string>
#include <vector>

struct WordLists {
    std::vector<std::string> ItemList;   // what is matched and inserted
    std::vector<std::string> InsertList; // what is drawn, entry i for entry i
    KeywordList KeyWords;
};

// Takes a landmark's words into the lists (its texts are moved): a room or a function is
// matched, drawn and coloured from then on.
void TakeLandmarkWords(WordLists& lists, OutlineStep& step);
// The same for every step of a scanned text, in order.
void TakeLandmarkWords(WordLists& lists, std::vector<OutlineStep>& steps);
