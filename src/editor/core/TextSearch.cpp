#include "editor/core/TextSearch.h"

#include "text/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
using ByteTable = std::array<unsigned char, 256>;

ByteTable MakeLowerTable()
{
    ByteTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = Win1251Lower(static_cast<unsigned char>(c));
    return t;
}

std::array<bool, 256> MakeWordTable()
{
    std::array<bool, 256> t{};
    // A letter is a byte that has a lower case of its own, or is that lower case.
    for (int c = 0; c < 256; ++c) {
        unsigned char lower = Win1251Lower(static_cast<unsigned char>(c));
        if (lower != c) {
            t[c] = true;
            t[lower] = true;
        }
    }
    for (int c = '0'; c <= '9'; ++c)
        t[c] = true;
    t['_'] = true;
    return t;
}

// Built on first use: the case table they come from is another unit's static.
const ByteTable& LowerTable()
{
    static const ByteTable table = MakeLowerTable();
    return table;
}
const std::array<bool, 256>& WordTable()
{
    static const std::array<bool, 256> table = MakeWordTable();
    return table;
}

// The capital of each small letter; every other byte maps to itself.
const ByteTable& OtherCaseTable()
{
    static const ByteTable table = [] {
        ByteTable t{};
        for (int c = 0; c < 256; ++c)
            t[c] = static_cast<unsigned char>(c);
        for (int c = 0; c < 256; ++c)
            if (LowerTable()[c] != c)
                t[LowerTable()[c]] = static_cast<unsigned char>(c);
        return t;
    }();
    return table;
}

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// The substring search without word borders: the library's search when case matters;
// otherwise the two case forms of the first byte are looked for with memchr, and each
// candidate is compared case-folded.
class Searcher {
public:
    Searcher(std::string_view pattern, bool matchCase)
        : Pattern(pattern), MatchCase(matchCase), Lower(LowerTable())
    {
        if (MatchCase || Pattern.empty())
            return;
        Folded.resize(Pattern.size());
        for (size_t i = 0; i < Pattern.size(); ++i)
            Folded[i] = static_cast<char>(Lower[Byte(Pattern[i])]);
        First[0] = Folded[0];
        First[1] = static_cast<char>(OtherCaseTable()[Byte(Folded[0])]);
    }

    size_t Find(std::string_view text, size_t from) const
    {
        const size_t m = Pattern.size();
        const size_t n = text.size();
        if (m == 0 || from > n || n - from < m)
            return NotFound;
        if (MatchCase) {
            // The C library's memmem skips ahead by the pattern (two-way search); the
            // string's own find tries every place its first byte stands.
            const void* at = ::memmem(text.data() + from, n - from, Pattern.data(), m);
            return at ? size_t(static_cast<const char*>(at) - text.data()) : NotFound;
        }
        const char* t = text.data();
        const size_t lastStart = n - m; // the last offset a match can start at
        for (size_t pos = from; pos <= lastStart;) {
            pos = NextFirst(t, pos, lastStart);
            if (pos == NotFound)
                return NotFound;
            if (RestEquals(t + pos))
                return pos;
            ++pos;
        }
        return NotFound;
    }

    // Equal bytes, under this searcher's case rule.
    bool Equals(std::string_view text, size_t pos) const
    {
        const size_t m = Pattern.size();
        if (pos > text.size() || text.size() - pos < m)
            return false;
        if (MatchCase)
            return text.compare(pos, m, Pattern) == 0;
        return Lower[Byte(text[pos])] == Byte(Folded[0]) && RestEquals(text.data() + pos);
    }

private:
    // The first offset in [from, lastStart] that holds either case form of the first
    // byte, or NotFound. Both forms are looked for block by block, so that a form that
    // is rare (a capital, say) costs no scan to the end of the text at every call.
    size_t NextFirst(const char* t, size_t from, size_t lastStart) const
    {
        constexpr size_t kBlock = 4096;
        for (size_t begin = from; begin <= lastStart; begin += kBlock) {
            const size_t length = std::min(kBlock, lastStart - begin + 1);
            const void* a = std::memchr(t + begin, First[0], length);
            const size_t limit = a ? size_t(static_cast<const char*>(a) - (t + begin)) : length;
            const void* b = First[1] == First[0] ? nullptr : std::memchr(t + begin, First[1], limit);
            if (b)
                return size_t(static_cast<const char*>(b) - t);
            if (a)
                return size_t(static_cast<const char*>(a) - t);
        }
        return NotFound;
    }

    // The bytes after the first, case-folded.
    bool RestEquals(const char* at) const
    {
        for (size_t i = 1; i < Folded.size(); ++i)
            if (Lower[Byte(at[i])] != Byte(Folded[i]))
                return false;
        return true;
    }

    std::string_view Pattern;
    bool MatchCase;
    const ByteTable& Lower;
    std::string Folded;
    char First[2] = {0, 0};
};

// left: the byte before pos, or -1 at the start of the text.
bool BordersAt(std::string_view text, size_t pos, size_t length, int left)
{
    const std::array<bool, 256>& word = WordTable();
    if (left >= 0 && word[left] && word[Byte(text[pos])])
        return false;
    const size_t end = pos + length;
    if (end < text.size() && word[Byte(text[end - 1])] && word[Byte(text[end])])
        return false;
    return true;
}

// The first occurrence at from or later; leftOfFrom stands for the byte before from
// (it differs from the text's own byte when the text before from has been replaced).
size_t FindFrom(const Searcher& searcher, std::string_view text, std::string_view pattern,
                size_t from, bool wholeWord, int leftOfFrom)
{
    for (size_t p = from;;) {
        const size_t q = searcher.Find(text, p);
        if (q == NotFound || !wholeWord)
            return q;
        const int left = q == from ? leftOfFrom : (q > 0 ? Byte(text[q - 1]) : -1);
        if (BordersAt(text, q, pattern.size(), left))
            return q;
        p = q + 1;
    }
}
} // namespace

bool IsWin1251WordChar(unsigned char c)
{
    return WordTable()[c];
}

size_t FindText(std::string_view text, std::string_view pattern, size_t from,
                const SearchOptions& options)
{
    if (pattern.empty() || from > text.size())
        return NotFound;
    const Searcher searcher(pattern, options.MatchCase);
    const int left = from > 0 ? Byte(text[from - 1]) : -1;
    return FindFrom(searcher, text, pattern, from, options.WholeWord, left);
}

bool IsOccurrenceAt(std::string_view text, size_t pos, std::string_view pattern,
                    const SearchOptions& options)
{
    if (pattern.empty())
        return false;
    const Searcher searcher(pattern, options.MatchCase);
    if (!searcher.Equals(text, pos))
        return false;
    return !options.WholeWord
           || BordersAt(text, pos, pattern.size(), pos > 0 ? Byte(text[pos - 1]) : -1);
}

std::vector<size_t> ReplaceAllPositions(std::string_view text, std::string_view pattern,
                                        std::string_view replacement,
                                        const SearchOptions& options)
{
    std::vector<size_t> positions;
    if (pattern.empty())
        return positions;
    const Searcher searcher(pattern, options.MatchCase);
    size_t from = 0;
    int left = -1; // the byte before from in the text as replaced so far; -1: its start
    for (;;) {
        const size_t q = FindFrom(searcher, text, pattern, from, options.WholeWord, left);
        if (q == NotFound)
            return positions;
        positions.push_back(q);
        if (!replacement.empty())
            left = Byte(replacement.back());
        else if (q != from)
            left = Byte(text[q - 1]);
        from = q + pattern.size();
    }
}

ReplaceAllResult ReplaceAll(std::string_view text, std::string_view pattern,
                            std::string_view replacement, const SearchOptions& options)
{
    const std::vector<size_t> positions = ReplaceAllPositions(text, pattern, replacement, options);
    ReplaceAllResult result;
    result.Count = positions.size();
    if (positions.empty()) {
        result.Text.assign(text);
        return result;
    }
    result.Text.reserve(text.size() - positions.size() * pattern.size()
                        + positions.size() * replacement.size());
    size_t copied = 0;
    for (size_t q : positions) {
        result.Text.append(text.substr(copied, q - copied));
        result.Text.append(replacement);
        copied = q + pattern.size();
    }
    result.Text.append(text.substr(copied));
    return result;
}
