/*
 * Fills one WordLists object from three files below ZIDE_SOURCE_DIR, a path fixed at compile time:
 * two are taken over as lists of lines, the third is added to the key words one by one.
 */
#include "EngineWords.h"

#include "editor/core/WordListFile.h"
#include "editor/core/WordLists.h"

#include <string>

const WordLists& EngineWordLists()
{
    static const WordLists lists = [] {
        WordLists l;
        const std::string folder = ZIDE_SOURCE_DIR "/data/";
        l.ItemList = ReadWordListFile(folder + "itemlist.txt").Lines;
        l.InsertList = ReadWordListFile(folder + "insertlist.txt").Lines;
        for (const std::string& word : ReadWordListFile(folder + "itemlist1.txt").Lines)
            l.KeyWords.Add(word);
        return l;
    }();
    return lists;
}
