#pragma once
// Filtering a list of names as one types: a name matches when the typed letters occur in
// it in order, without regard to case (Windows-1251 letters, Cyrillic and Ё included).
// Better matches first: letters that follow each other, that begin words, that come early.
// The names are folded once when the list is set, so a keystroke only walks them.
// Toolkit-free.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The match's score, higher is better; -1 when pattern is not in text. Both folded to lower case.
int FuzzyScore(std::string_view foldedPattern, std::string_view foldedText);
std::string FoldCase(std::string_view text);

class FuzzyFilter {
public:
    void SetNames(const std::vector<std::string>& names);
    size_t Count() const { return Folded.size(); }
    // The indexes of the best matches, at most limit of them, best first (equal scores:
    // the shorter name, then the list's order). An empty pattern gives the list's first ones.
    std::vector<size_t> Filter(std::string_view pattern, size_t limit) const;

private:
    std::vector<std::string> Folded;
};
