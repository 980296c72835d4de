/*
 * Pins down how KeywordList treats words that differ only in case and how it shares its storage.
 * The tests use two views of one list: Items gives the words sorted without regard to case,
 * Snapshot gives them in the order added behind a pointer that several lists can share. Contains
 * looks up one word, HoldsExactly compares whole lists by exact spelling but in any order, and
 * Version tells whether anything changed. Each test builds its own lists, so no state passes from
 * one to the next.
 */
#include "editor/core/KeywordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {
// Windows-1251: "Зал", "ЗАЛ", "зал", "Ёлка", "ёЛКА", "Яма", "ант".
const std::string kZal = "\xC7\xE0\xEB", kZalUpper = "\xC7\xC0\xCB", kZalLower = "\xE7\xE0\xEB";
// Zal folds by adding 0x20 to a capital (C7 to E7), but this letter pair is A8 and B8, only 0x10
// apart, so a fold made for the main block alone would miss it.
const std::string kYolka = "\xA8\xEB\xEA\xE0", kYolkaMixed = "\xB8\xCB\xCA\xC0";
const std::string kYama = "\xDF\xEC\xE0", kAnt = "\xE0\xED\xF2";
} // namespace

TEST(KeywordList, KeepsTheFirstSpellingSortedWithoutRegardToCase)
{
    KeywordList list;
    // Twelve words go in and eight stay: "BETA", "alpha" and the two later spellings of kZal are
    // dropped as duplicates.
    for (const std::string& w : {std::string("beta"), kZal, std::string("Alpha"), kYama, std::string("BETA"),
                                 kZalUpper, kAnt, std::string("alpha"), kZalLower, std::string("gamma"),
                                 std::string("Gam"), std::string("")})
        list.Add(w);
    // Latin before Cyrillic by byte; "Gam" before "gamma" as the shorter; the
    // empty word is a word too.
    const std::vector<std::string> expected = {"", "Alpha", "beta", "Gam", "gamma", kAnt, kZal, kYama};
    // By raw bytes kAnt (E0) would follow kZal (C7) and kYama (DF). It comes before them because
    // the order is taken from the folded letters.
    EXPECT_EQ(list.Items(), expected);
    EXPECT_EQ(list.Count(), expected.size());

    // Cyrillic capitals outside the main block fold too.
    list.Add(kYolka);
    list.Add(kYolkaMixed);
    // Two calls of Add, one more word: the second spelling folds to the first.
    EXPECT_EQ(list.Count(), expected.size() + 1);
    EXPECT_TRUE(list.Contains(kYolkaMixed));
}

TEST(KeywordList, ContainsIgnoresCaseAndLooksAtTheWholeWord)
{
    KeywordList list;
    list.Add(kZal);
    list.Add("Room_1");
    // Longer than 255 bytes, so a length squeezed into one byte would show up; the misses of 299
    // and 301 below differ from it by a single character.
    const std::string longWord(300, 'x');
    list.Add(longWord);
    for (const std::string& w : {kZalUpper, kZalLower, std::string("ROOM_1"), std::string("room_1"),
                                 std::string(300, 'X')})
        EXPECT_TRUE(list.Contains(w)) << w;
    // Near misses: one character short, one too many, and the empty word, which is found only if
    // it was added.
    for (const std::string& w : {std::string("Room_"), std::string("Room_12"), std::string(""),
                                 kZal.substr(0, 2), std::string(299, 'x'), std::string(301, 'x')})
        EXPECT_FALSE(list.Contains(w)) << w;
    // A word inside a longer text, by pointer and length.
    const std::string text = "go Room_1 now";
    // The word is followed by a blank, not by a terminator, so only the length passed in ends it:
    // 6 covers "Room_1", 5 stops at "Room_".
    EXPECT_TRUE(list.Contains(text.data() + 3, 6));
    EXPECT_FALSE(list.Contains(text.data() + 3, 5));
}

TEST(KeywordList, ManyWordsAreAllFoundAndNoneMerged)
{
    std::vector<std::string> words;
    // The number makes each word unique even without regard to case. Multiples of 3 get the
    // capital letter CA and the others the small EA, so the stored spellings are mixed.
    for (int k = 0; k < 20000; ++k)
        words.push_back("r" + std::to_string(k) + (k % 3 ? "\xEA" : "\xCA") + "x");
    std::shuffle(words.begin(), words.end(), std::mt19937(3));
    KeywordList list;
    for (const std::string& w : words)
        list.Add(w);
    for (const std::string& w : words)
        list.Add(w.substr(0, w.size() - 1) + "X"); // the same words in other case
    // The second pass must add nothing, and the comparison of the items at the end also proves
    // that it replaced no spelling.
    EXPECT_EQ(list.Count(), words.size());
    for (const std::string& w : words)
        ASSERT_TRUE(list.Contains(w)) << w;
    EXPECT_FALSE(list.Contains("r20000\xEAx"));
    std::vector<std::string> sorted = words;
    // No two words are equal under this order, so the sort has just one possible result and the
    // two vectors can be compared directly.
    std::sort(sorted.begin(), sorted.end(), Win1251CaseLess());
    EXPECT_EQ(list.Items(), sorted);
}

TEST(KeywordList, VersionChangesOnlyWhenTheListDoes)
{
    KeywordList list;
    const unsigned v0 = list.Version();
    list.Clear();
    EXPECT_EQ(list.Version(), v0) << "clearing an empty list";
    list.Add("a");
    // Serves twice: the duplicate must leave this number as it is, and the clearing further down
    // must move away from it.
    const unsigned v1 = list.Version();
    EXPECT_NE(v1, v0);
    list.Add("A");
    EXPECT_EQ(list.Version(), v1) << "a duplicate ignoring case";
    EXPECT_TRUE(list.Contains("a"));

    KeywordList copy(list);
    EXPECT_EQ(copy.Items(), list.Items());
    copy.Add("b");
    EXPECT_FALSE(list.Contains("b")) << "a copy is its own list";

    KeywordList other;
    const unsigned before = other.Version();
    other = list;
    // Assignment counts as a change of the target. The number is compared with the target's own
    // earlier one, not with that of the source.
    EXPECT_NE(other.Version(), before);
    EXPECT_TRUE(other.Contains("A"));

    list.Clear();
    EXPECT_NE(list.Version(), v1);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_FALSE(list.Contains("a"));
    list.Add("a");
    EXPECT_TRUE(list.Contains("A")) << "usable again after clearing";
}

TEST(KeywordList, HoldsExactlyTheSameItemsInAnyOrder)
{
    // Goes through Add, so duplicates are dropped here just as in any other list.
    const auto list = [](std::initializer_list<std::string> words) {
        KeywordList l;
        for (const std::string& w : words)
            l.Add(w);
        return l;
    };
    struct Case {
        KeywordList a, b;
        bool same;
    };
    const Case cases[] = {
        {list({"a", kZal, "b"}), list({"a", kZal, "b"}), true},
        {list({"a", kZal, "b"}), list({"b", "a", kZal}), true},
        {list({"a", kZal, "A"}), list({kZal, "a"}), true},         // a duplicate is no word
        {list({"a", kZal}), list({"a", kZalUpper}), false},        // another spelling
        {list({"a", kZal}), list({"a", kZal, "b"}), false},
        {list({"a", "b"}), list({"a", "c"}), false},
        {KeywordList(), KeywordList(), true},
    };
    for (const Case& c : cases) {
        // The words in the order added, and sorted.
        EXPECT_EQ(c.a.HoldsExactly(*c.b.Snapshot()), c.a.Items() == c.b.Items()) << c.a.Count() << " " << c.b.Count();
        // Asked from both sides, since a check that one list merely contains the other would pass
        // one way for {"a", kZal} against {"a", kZal, "b"}.
        EXPECT_EQ(c.a.HoldsExactly(*c.b.Snapshot()), c.same);
        EXPECT_EQ(c.b.HoldsExactly(*c.a.Snapshot()), c.same);
        EXPECT_EQ(c.a.HoldsExactly(c.b.Items()), c.same);
    }
}

TEST(KeywordList, ASnapshotIsSharedWhileTheWordsAreTheSame)
{
    KeywordList base;
    base.Add("print");
    KeywordList list = base;
    list.Add("hall");
    const auto first = list.Snapshot();
    // Without the star the snapshots are compared by identity, with it by their words. The test
    // needs both: equal words alone would not prove that anything is shared.
    EXPECT_EQ(list.Snapshot(), first);
    EXPECT_EQ(*first, (std::vector<std::string>{"print", "hall"})) << "in the order added";

    // Refilled with the same words, in another order too: the same snapshot.
    list = base;
    list.Add("hall");
    EXPECT_EQ(list.Snapshot(), first);
    list.Clear();
    list.Add("hall");
    list.Add("print");
    EXPECT_EQ(list.Snapshot(), first);
    list = base;
    // Taking this snapshot matters for what follows: it holds "print" alone and takes the place of
    // first as the one later words are compared with.
    EXPECT_NE(list.Snapshot(), first);
    EXPECT_EQ(*first, (std::vector<std::string>{"print", "hall"})) << "a snapshot never changes";
    list.Clear();
    list.Add("hall");
    list.Add("print");
    const auto again = list.Snapshot();
    EXPECT_NE(again, first) << "only the last snapshot is compared with";
    EXPECT_TRUE(list.HoldsExactly(*first));
    list.Add("Hall");
    EXPECT_EQ(list.Snapshot(), again) << "a duplicate changes nothing";
    list.Add("yard");
    EXPECT_EQ(*list.Snapshot(), (std::vector<std::string>{"hall", "print", "yard"}));
}

TEST(KeywordList, SharedWordsAreCopiedOnlyWhenTheyChange)
{
    KeywordList list;
    for (int k = 0; k < 100; ++k)
        list.Add("room_" + std::to_string(k));
    const auto before = list.Snapshot();
    // A separate copy of the words, so that a change made in place behind the snapshot would be
    // noticed.
    const std::vector<std::string> words = before->ToList();
    KeywordList copy = list;
    EXPECT_EQ(copy.Snapshot(), before) << "a copy gives the same words, not a copy of them";

    // Every change of either list leaves the snapshot and the other list as they were.
    copy.Add("yard");
    list.Add("hall");
    list.Add("HALL");
    EXPECT_EQ(*before, words);
    EXPECT_FALSE(list.Contains("yard"));
    EXPECT_FALSE(copy.Contains("hall"));
    EXPECT_TRUE(list.Contains("Hall"));
    // "hall" and "HALL" together add one word.
    EXPECT_EQ(list.Count(), words.size() + 1);
    EXPECT_EQ(copy.Snapshot()->back(), "yard");
    list.Clear();
    EXPECT_EQ(*before, words);
    EXPECT_EQ(copy.Count(), words.size() + 1);

    // Refilled in the same order: the snapshot taken before is given again, and the list
    // changes from it on without touching it.
    for (const std::string& w : words)
        list.Add(w);
    // No other snapshot of this list was taken since before, so it is still the one compared with;
    // the snapshot of copy does not count.
    EXPECT_EQ(list.Snapshot(), before);
    // The list shares its words with before again, so this Add has to part from them first.
    list.Add("cellar");
    EXPECT_EQ(*before, words);
    EXPECT_EQ(list.Count(), words.size() + 1);
    EXPECT_TRUE(list.Contains("Cellar"));
    EXPECT_TRUE(list.HoldsExactly(*list.Snapshot()));

    // A snapshot nobody holds any more may change with the list.
    KeywordList alone;
    alone.Add("a");
    // The result is dropped at once, so no one outside the list holds it when "b" is added.
    alone.Snapshot();
    alone.Add("b");
    EXPECT_EQ(*alone.Snapshot(), (std::vector<std::string>{"a", "b"}));
}
