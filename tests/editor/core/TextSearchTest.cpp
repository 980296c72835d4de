/*
 * Checks searching and replacing in Windows-1251 text, mostly against tables of cases. Literals
 * are written in UTF-8 and pass through W, so expected offsets count bytes of the converted text,
 * one to a letter. The same whole-word and case rules are tried on the search, on the test of one
 * given position and on the replacements. Replacing is checked both by its resulting text and by
 * the positions it reports, which must agree in number.
 */
#include "editor/core/TextSearch.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

namespace {
// Windows-1251 bytes of a UTF-8 literal.
std::string W(const char* utf8)
{
    // In "кот и кошка" the match "кош" is expected at 6, its place in Windows-1251; in UTF-8 it
    // would be at 10.
    return QStringToWin1251(QString::fromUtf8(utf8));
}

SearchOptions Opt(bool wholeWord, bool matchCase)
{
    SearchOptions o;
    o.WholeWord = wholeWord;
    o.MatchCase = matchCase;
    return o;
}

// The first flag is whole word, the second match case, so kPlain and kWord are case-sensitive.
const SearchOptions kPlain = Opt(false, true);
const SearchOptions kWord = Opt(true, true);
const SearchOptions kNoCase = Opt(false, false);
const SearchOptions kWordNoCase = Opt(true, false);
} // namespace

TEST(TextSearch, FindTextCases)
{
    struct Case {
        const char* what;
        const char* text;
        const char* pattern;
        // May lie past the end of the text: 9 in the two bytes of "ab" gives NotFound, not an
        // error.
        size_t from;
        SearchOptions options;
        // Whole-word example: in "скот котик кот" the match at 1 follows a letter and the one at 5
        // is followed by one, so 11 is the answer. A border is asked just where the pattern's edge
        // is a word character: ".б" is found in "а.б" although а stands before the dot.
        size_t expected;
    } cases[] = {
        {"plain substring", "кот и кошка", "кош", 0, kPlain, 6},
        {"first of several", "ab ab ab", "ab", 0, kPlain, 0},
        {"search from an offset onward", "ab ab ab", "ab", 1, kPlain, 3},
        {"a match exactly at from", "ab ab ab", "ab", 3, kPlain, 3},
        {"nothing after from", "ab ab ab", "ab", 7, kPlain, NotFound},
        {"from at the end", "ab", "b", 2, kPlain, NotFound},
        {"from past the end", "ab", "b", 9, kPlain, NotFound},
        {"not found", "абвгд", "вгде", 0, kPlain, NotFound},
        {"pattern longer than text", "аб", "абв", 0, kPlain, NotFound},
        {"empty pattern", "абв", "", 0, kPlain, NotFound},
        {"empty text", "", "а", 0, kPlain, NotFound},
        {"across a line end", "конец\r\nначало", "ц\r\nн", 0, kPlain, 4},
        // Whole word: letters of both alphabets, digits and '_' continue a word.
        {"whole word at text start", "кот сидит", "кот", 0, kWord, 0},
        {"whole word at text end", "сидит кот", "кот", 0, kWord, 6},
        {"whole word skips inside a Cyrillic word", "скот котик кот", "кот", 0, kWord, 11},
        {"whole word, only inside words", "скотина", "кот", 0, kWord, NotFound},
        {"same without whole word", "скотина", "кот", 0, kPlain, 1},
        {"whole word next to Ё and ё", "Ёкот котё кот", "кот", 0, kWord, 10},
        {"whole word next to digit and underscore", "кот1 _кот кот", "кот", 0, kWord, 10},
        {"whole word between punctuation", "(кот),", "кот", 0, kWord, 1},
        {"whole word at a line end", "пёс\r\nкот\r\nёж", "кот", 0, kWord, 5},
        {"whole word, Latin neighbour", "akot kot", "kot", 0, kWord, 5},
        {"pattern edge that is no letter", "а.б", ".б", 0, kWord, 1},
        {"whole word from inside the first word", "кот кот", "кот", 1, kWord, 4},
        // Case.
        {"match case skips other cases", "Кот КОТ кот", "кот", 0, kPlain, 8},
        {"match case off finds Cyrillic capitals", "Кот КОТ кот", "кот", 0, kNoCase, 0},
        {"match case off, Ё against ё", "ЁЖИК", "ёжик", 0, kNoCase, 0},
        {"match case on, Ё against ё", "ЁЖИК", "ёжик", 0, kPlain, NotFound},
        {"match case off, Ukrainian Ї", "ЇЖАК", "їжак", 0, kNoCase, 0},
        {"match case off, Latin", "Hello", "hELLO", 0, kNoCase, 0},
        {"match case off, a repeated letter", "ааБАба", "аба", 0, kNoCase, 1},
        {"match case off from an offset", "Аб аб АБ", "аб", 1, kNoCase, 3},
        {"match case off with whole word", "скОТ КОТ", "кот", 0, kWordNoCase, 5},
        {"no folding of non-letters", "a[b", "A{B", 0, kNoCase, NotFound},
    };
    // The last case guards the case folding: [ and { differ by 0x20, as A and a do, yet must not
    // be taken for one another.
    for (const Case& c : cases) {
        EXPECT_EQ(FindText(W(c.text), W(c.pattern), c.from, c.options), c.expected) << c.what;
    }
}

TEST(TextSearch, IsOccurrenceAtAppliesTheSameRules)
{
    // The space is at 4 and the second word at 5 to 7. Three letters from offset 6 would end at 9
    // in a text of 8, so that call must give false.
    const std::string text = W("Скот кот");
    EXPECT_TRUE(IsOccurrenceAt(text, 5, W("кот"), kWord));
    EXPECT_FALSE(IsOccurrenceAt(text, 1, W("кот"), kWord));      // inside a word
    EXPECT_TRUE(IsOccurrenceAt(text, 1, W("кот"), kPlain));
    EXPECT_FALSE(IsOccurrenceAt(text, 0, W("скот"), kPlain));    // case differs
    EXPECT_TRUE(IsOccurrenceAt(text, 0, W("скот"), kWordNoCase));
    EXPECT_FALSE(IsOccurrenceAt(text, 6, W("кот"), kPlain));     // runs past the end
    EXPECT_FALSE(IsOccurrenceAt(text, 0, "", kPlain));
}

TEST(TextSearch, ReplaceAllCases)
{
    struct Case {
        const char* what;
        const char* text;
        const char* pattern;
        const char* replacement;
        SearchOptions options;
        const char* expected;
        // How many replacements are made. Searching goes on after the inserted text, so "кот"
        // turned into "котокот" counts 1 and does not feed on itself. In "xa.a." the first "a."
        // follows x and stays, while the second follows a dot and is removed, leaving "xa.".
        size_t count;
    } cases[] = {
        {"every occurrence", "кот и кот", "кот", "пёс", kPlain, "пёс и пёс", 2},
        {"replacement holds the pattern", "a a a", "a", "aa", kPlain, "aa aa aa", 3},
        {"replacement is the pattern twice over", "кот", "кот", "котокот", kPlain, "котокот", 1},
        {"replacement equals the pattern", "ab ab", "ab", "ab", kPlain, "ab ab", 2},
        {"non-overlapping from the top", "aaaa", "aa", "b", kPlain, "bb", 2},
        {"odd overlap leaves the tail", "aaa", "aa", "b", kPlain, "ba", 1},
        {"empty replacement", "x-x-x", "-", "", kPlain, "xxx", 2},
        {"not found leaves the text", "абв", "где", "x", kPlain, "абв", 0},
        {"empty pattern replaces nothing", "абв", "", "x", kPlain, "абв", 0},
        {"whole word only", "кот скот кот", "кот", "пёс", kWord, "пёс скот пёс", 2},
        {"case-insensitive", "Кот кот КОТ", "кот", "пёс", kNoCase, "пёс пёс пёс", 3},
        {"across a line end", "а\r\nб а\r\nб", "а\r\nб", "аб", kPlain, "аб аб", 2},
        // The next search sees the text as replaced so far: a replacement ending in a
        // letter glues onto a following occurrence, which then is no whole word.
        {"replacement ending in a letter", "a.a.", "a.", "b", kWord, "ba.", 1},
        {"replacement ending in a non-letter", "a.a.", "a.", "-", kWord, "--", 2},
        {"removal keeps the border before it", "a.a.", "a.", "", kWord, "", 2},
        {"removal after a letter", "xa.a.", "a.", "", kWord, "xa.", 1},
    };
    for (const Case& c : cases) {
        const ReplaceAllResult r = ReplaceAll(W(c.text), W(c.pattern), W(c.replacement), c.options);
        EXPECT_EQ(r.Text, W(c.expected)) << c.what;
        EXPECT_EQ(r.Count, c.count) << c.what;
        EXPECT_EQ(ReplaceAllPositions(W(c.text), W(c.pattern), W(c.replacement), c.options).size(),
                  c.count)
            << c.what;
    }
}

TEST(TextSearch, ReplaceAllPositionsAreOffsetsIntoTheOriginal)
{
    // Places before any replacement: each one adds 4 bytes, so in the result they would be 0, 8
    // and 17.
    const std::vector<size_t> expected{0, 4, 9};
    EXPECT_EQ(ReplaceAllPositions(W("кот кот, кот"), W("кот"), W("кот кот"), kPlain), expected);
}

TEST(TextSearch, ReplaceAllOverManyOccurrencesKeepsTheRest)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += W("строка кот\r\n");
    // The replacement holds "кот" as a whole word again; a search that went back over inserted
    // text would find it without end.
    const ReplaceAllResult r = ReplaceAll(text, W("кот"), W("котёнок кот"), kWord);
    EXPECT_EQ(r.Count, 20000u);
    std::string expected;
    for (int i = 0; i < 20000; ++i)
        expected += W("строка котёнок кот\r\n");
    EXPECT_EQ(r.Text, expected);
}

TEST(TextSearch, WordCharactersOfWindows1251)
{
    // Each literal becomes one byte, so the first byte is the whole character. The cast matters
    // where char is signed: Cyrillic bytes would otherwise be negative.
    for (const char* letter : {"a", "Z", "а", "Я", "ё", "Ё", "ї", "Ў", "џ", "5", "_"})
        EXPECT_TRUE(IsWin1251WordChar(static_cast<unsigned char>(W(letter)[0]))) << letter;
    // €, §, « and № also lie above 0x7F, so a high byte alone does not make a letter.
    for (const char* other : {" ", "-", ".", "«", "№", "\r", "€", "§"})
        EXPECT_FALSE(IsWin1251WordChar(static_cast<unsigned char>(W(other)[0]))) << other;
}
