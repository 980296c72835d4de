#pragma once
// The golden scripts of tests/golden/ (its README describes the files): finding and reading
// them, the keywords they are scanned with, and reading their expected files back.
// Toolkit-free, for the scanner's test and the highlighter's.
#include "editor/core/KeywordList.h"

#include <filesystem>
#include <string>
#include <vector>

// The folder that holds one folder of scripts per highlighting mode.
std::filesystem::path GoldenRoot();

// The scripts (.pua) of a mode's folder, in name order.
std::vector<std::filesystem::path> GoldenScriptsOf(const std::string& mode);

// A script as the editor holds it: its lines, and whether the last one ends in a line end.
struct GoldenScript {
    std::vector<std::string> Lines;
    bool FinalLineEnd = false;
    // The text again, every line end made eol.
    std::string Joined(const std::string& eol) const;
};

GoldenScript ReadGoldenScript(const std::filesystem::path& path);

// The keywords the editor has once the script is open: the word list read at start and
// the script's own rooms and functions.
KeywordList GoldenKeywords(const GoldenScript& script);

// A line of a .styled file as one kind letter per character (UTF-8 characters), the form
// the highlighter's tests compare styles in: "{B}if{_} {I}x" is "BB_I".
std::string StyledLineLetters(const std::string& styledLine);

// A line of a .folded file as its depth and "H" when it heads a region: " 1 +   if" is "1H".
std::string FoldedLineLevel(const std::string& foldedLine);

std::string ReadFileText(const std::filesystem::path& path);
std::vector<std::string> SplitAtLf(const std::string& text);
