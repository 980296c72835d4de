#pragma once
// The word list files read at start-up (completion items, their display
// texts, highlighter keywords): Windows-1251 bytes, one entry a line.
// Toolkit-free.
#include <string>
#include <vector>

struct WordListFile {
    bool Found = false;             // the file could be opened and read
    std::vector<std::string> Lines; // empty when not found
};

// The entries of a file's content: everything up to the first NUL byte, cut at
// CR, LF or CR LF; a final line end adds no empty entry; lines are not trimmed.
std::vector<std::string> SplitWordList(const std::string& bytes);

// Reads the file at a disk path. A file that is missing or cannot be read
// gives Found false and no lines, so that the caller may look elsewhere.
WordListFile ReadWordListFile(const std::string& path);
