#pragma once
// The completion pop-up's two parallel lists and the highlighter's keyword list.
#include "editor/core/KeywordList.h"

#include <string>
#include <vector>

struct WordLists {
    std::vector<std::string> ItemList;   // what is matched and inserted
    std::vector<std::string> InsertList; // what is drawn, entry i for entry i
    KeywordList KeyWords;
};
