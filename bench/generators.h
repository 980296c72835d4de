#pragma once
// Inputs for the benchmarks: quest scripts, XML documents, word lists and a whole
// project on disk. Every text is Windows-1251 bytes, like the model's; every
// generator is deterministic (its own small random source), so runs compare.
#include "support/TempDir.h"
#include "text/TextFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// A small, portable random source (the library's distributions differ between
// implementations, this one gives the same numbers everywhere).
class Random {
public:
    explicit Random(uint64_t seed) : State(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next();
    // 0 .. n-1
    int Below(int n) { return int(Next() % uint32_t(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint64_t State;
};

// A Russian word from a fixed pool, Windows-1251.
const std::string& RussianWord(Random& random);
// A sentence of Russian words with punctuation.
std::string RussianSentence(Random& random, int words);

// The name of room i: "комната_<i>" and similar, Windows-1251.
std::string RoomName(int i);
// n distinct room names in a shuffled order (they are added as a text is read, not sorted).
std::vector<std::string> DistinctRoomNames(size_t n, uint64_t seed);

// A quest script of about lineCount lines: rooms (":name"), HTML, Lua blocks with
// calls, conditions and numbers, function definitions, line and block comments,
// long bracket blocks over several lines, Russian text throughout.
LineList Script(size_t lineCount, uint64_t seed);
// The lines joined with LF, as the editor holds them (still Windows-1251).
std::string JoinLf(const LineList& lines);
// The lines joined with CR LF between them (no final line end), as find and replace
// see an editor's text.
std::string JoinCrLfBetween(const LineList& lines);

// A script text of at least bytes bytes (Windows-1251), built of Script blocks.
LineList ScriptOfSize(size_t bytes, uint64_t seed);

// The same script with pattern written into it exactly `occurrences` times, one
// line in `linesPerOccurrence` holding one; the pattern occurs nowhere else.
LineList ScriptWithOccurrences(size_t occurrences, size_t linesPerOccurrence,
                               const std::string& pattern, uint64_t seed);

// An XML document of at least bytes bytes, Windows-1251 with its declaration:
// many elements with attributes (entities among their values), each element's
// text on lines of its own, nested exit elements, comments.
std::string XmlDocument(size_t bytes, uint64_t seed);

// The completion lists: n entries (rooms, functions, engine words with numbered
// variants), item and insert list parallel as the outline makes them.
struct CompletionEntries {
    std::vector<std::string> Items;
    std::vector<std::string> Inserts;
};
CompletionEntries CompletionLists(size_t n, uint64_t seed);

// A project on disk: the project file, its main file and modules of linesPerModule
// lines each, a few of them in a subfolder named with a backslash as Windows
// projects store it. Removed with the object.
class ScaleProject {
public:
    // distinctRooms: each file's rooms named after it ("_m<module>", the main file's
    // "_main"), so that no two files share a room name, as in a real project.
    ScaleProject(int modules, size_t linesPerModule, uint64_t seed, bool distinctRooms = false);

    TempDir Dir;
    std::string Folder;             // Dir's path, ending with '/'
    std::string ProjectPath;        // the project file
    std::vector<std::string> Files; // every file the project lists, project file first, as disk paths
    size_t TotalBytes = 0;
    size_t TotalLines = 0;
};

} // namespace gen
