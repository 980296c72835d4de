/*
 * Ranks names by how well a pattern's letters occur in them in order, gaps allowed. SetNames folds
 * the names' case once; Filter folds the pattern the same way, scores it against each name and
 * returns positions in the list SetNames was given, best first. FuzzyScore compares bytes exactly,
 * so its callers must fold both sides beforehand.
 */
#include "editor/core/FuzzyFilter.h"

#include "editor/core/ScriptScanner.h"
#include "text/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {
bool WordByte(unsigned char c)
{
    // These two are Ё and ё, which lie apart from the other Russian letters in Windows-1251.
    return IsScriptWordChar(c) || c == 0xA8 || c == 0xB8;
}
} // namespace

std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = char(Win1251Lower(static_cast<unsigned char>(c)));
    return folded;
}

namespace {
// Returns -1 once a letter is not found. With atWordStart, "ab" in "xa ab" takes the a at 3: 1 + 6
// - 3 = 4, then b adds 1 + 8, giving 13. Without it the a at 1 gives 1 - 1 = 0 and the distant b
// adds 1.
int Score(std::string_view pattern, std::string_view text, bool atWordStart)
{
    // The first letter is looked for where a word begins, then anywhere; the rest greedily.
    int score = 0;
    size_t t = 0;
    size_t previous = std::string_view::npos;
    for (size_t p = 0; p < pattern.size(); ++p) {
        const char want = pattern[p];
        size_t found = std::string_view::npos;
        if (previous == std::string_view::npos && atWordStart) {
            for (size_t k = 0; k < text.size(); ++k)
                if (text[k] == want && (k == 0 || !WordByte(static_cast<unsigned char>(text[k - 1])))) {
                    found = k;
                    break;
                }
        }
        // Also reached for the first letter when no word begins with it.
        if (found == std::string_view::npos) {
            const void* at = t < text.size() ? std::memchr(text.data() + t, want, text.size() - t) : nullptr;
            if (!at)
                return -1;
            found = size_t(static_cast<const char*>(at) - text.data());
        }
        score += 1;
        if (previous != std::string_view::npos && found == previous + 1)
            score += 8; // letters that follow each other
        if (found == 0 || !WordByte(static_cast<unsigned char>(text[found - 1])))
            score += 6; // a word's first letter
        if (p == 0)
            score -= int(std::min<size_t>(found, 20)); // the earlier, the better
        previous = found;
        t = found + 1;
    }
    return score;
}
} // namespace

int FuzzyScore(std::string_view pattern, std::string_view text)
{
    if (pattern.empty())
        return 0;
    // Begun where a word begins, the rest may not follow: then from the leftmost letter.
    const int score = Score(pattern, text, true);
    // In "xab a" the word-start pass takes the last a and finds no b after it; the second pass
    // takes "ab" at 1 and scores 9.
    return score >= 0 ? score : Score(pattern, text, false);
}

void FuzzyFilter::SetNames(const std::vector<std::string>& names)
{
    Folded.clear();
    Folded.reserve(names.size());
    for (const std::string& name : names)
        Folded.push_back(FoldCase(name));
}

std::vector<size_t> FuzzyFilter::Filter(std::string_view pattern, size_t limit) const
{
    const std::string folded = FoldCase(pattern);
    // With nothing typed, the names keep their given order, up to limit.
    if (folded.empty()) {
        std::vector<size_t> first(std::min(limit, Folded.size()));
        for (size_t k = 0; k < first.size(); ++k)
            first[k] = k;
        return first;
    }
    struct Hit {
        int Score;
        size_t Index;
    };
    std::vector<Hit> hits;
    for (size_t k = 0; k < Folded.size(); ++k) {
        const int score = FuzzyScore(folded, Folded[k]);
        if (score >= 0)
            hits.push_back({score, k});
    }
    const auto better = [this](const Hit& a, const Hit& b) {
        if (a.Score != b.Score)
            return a.Score > b.Score;
        if (Folded[a.Index].size() != Folded[b.Index].size())
            return Folded[a.Index].size() < Folded[b.Index].size();
        // partial_sort does not keep equal elements in order, so the index settles the last ties
        // and the result is repeatable.
        return a.Index < b.Index;
    };
    // Sorting past the end would be undefined, hence the clamp; hits beyond n stay unordered and
    // are dropped.
    const size_t n = std::min(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + long(n), hits.end(), better);
    std::vector<size_t> out;
    out.reserve(n);
    for (size_t k = 0; k < n; ++k)
        out.push_back(hits[k].Index);
    return out;
}
