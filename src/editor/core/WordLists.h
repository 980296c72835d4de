#pragma once
// The completion pop-up's two parallel lists and the highlighter's keyword list.
#include "editor/core/KeywordList.h"
#include "editor/core/OutlineScan.h"
#include "editor/core/WordColumn.h"

#include <string>
#include <vector>

struct WordLists {
    WordColumn ItemList;   // what is matched and inserted
    WordColumn InsertList; // what is drawn, entry i for entry i
    KeywordList KeyWords;
};

// Takes a landmark's words into the lists (its texts are moved): a room or a function is
// matched, drawn and coloured from then on.
void TakeLandmarkWords(WordLists& lists, OutlineStep& step);
// The same for every step of a scanned text, in order.
void TakeLandmarkWords(WordLists& lists, std::vector<OutlineStep>& steps);

// The words a text's landmarks give the lists, entry i of each column for the i-th room or
// function: a few blocks a text instead of four strings a landmark, so that the reading
// threads hand over little and keep no scattered room behind once it is taken.
struct LandmarkWords {
    WordColumn Items;
    WordColumn Inserts;
    WordColumn Keywords;
};
LandmarkWords PackLandmarkWords(const std::vector<OutlineStep>& steps);

// Takes the landmark words of many texts one after another, as a project is read: the lists
// are grown to what the texts still to come are likely to add, guessed from those taken so
// far, instead of doubled again and again (at 20,000 rooms a dozen copies into fresh pages).
class LandmarkWordsIntake {
public:
    // texts: how many texts at most will be taken.
    LandmarkWordsIntake(WordLists& lists, size_t texts) : Lists(lists), Left(texts) {}
    // Gives back the room grown for words that did not come.
    ~LandmarkWordsIntake();
    LandmarkWordsIntake(const LandmarkWordsIntake&) = delete;
    LandmarkWordsIntake& operator=(const LandmarkWordsIntake&) = delete;
    void Take(std::vector<OutlineStep>& steps);
    // The same, packed: what TakeLandmarkWords of their steps would add.
    void Take(const LandmarkWords& words);

private:
    // Room for a text's entries, here of them with their items' and inserts' bytes.
    void MakeRoom(size_t here, size_t itemBytes, size_t insertBytes);
    void Counted(size_t here);

    WordLists& Lists;
    size_t Left;      // texts still to come, the next one among them
    size_t Taken = 0; // texts taken
    size_t Words = 0; // entries they added
};
