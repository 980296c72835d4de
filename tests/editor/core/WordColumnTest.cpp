/*
 * Checks a WordColumn against a plain list of strings and checks the stamp that marks its
 * contents. The first test makes 3000 random changes to both side by side and compares them after
 * each one, so a wrong step is reported where it happens; the seed is fixed, so a failing run can
 * be repeated. The second makes one change after another and requires a stamp not seen before.
 */
#include "editor/core/WordColumn.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(WordColumn, AnswersAsAListOfStringsDoes)
{
    // Words of every byte, empty ones among them, added, cut back, widened and assigned,
    // each step compared with a plain list doing the same.
    std::mt19937 random(5);
    const auto someWord = [&] {
        // One draw in four is empty outright; the others have 0 to 39 bytes, zero bytes included,
        // so a word's end cannot be told from its bytes.
        std::string word(random() % 4 == 0 ? 0 : random() % 40, '\0');
        for (char& c : word)
            c = char(random() % 256);
        return word;
    };
    WordColumn words;
    std::vector<std::string> plain;
    std::vector<std::string> otherPlain;
    for (int i = 0; i < 50; ++i)
        otherPlain.push_back(someWord());
    const WordColumn other = otherPlain;
    for (int step = 0; step < 3000; ++step) {
        const unsigned what = random() % 100;
        if (what < 80) {
            const std::string word = someWord();
            if (random() % 2) {
                words.push_back(word);
            } else {
                // The cut runs from 0 to the full length, so either part may be empty; the two
                // parts must form one word.
                const size_t cut = random() % (word.size() + 1);
                words.push_back(std::string_view(word).substr(0, cut), std::string_view(word).substr(cut));
            }
            plain.push_back(word);
        } else if (what < 85) {
            // A run of another column's words, the first and last among them at times.
            const size_t from = random() % (other.size() + 1);
            // Keeps to between from and the column's size; from at the very end leaves an empty
            // run.
            const size_t to = from + random() % (other.size() - from + 1);
            words.Append(other, from, to);
            plain.insert(plain.end(), otherPlain.begin() + long(from), otherPlain.begin() + long(to));
        } else if (what < 92) {
            // Up to two more than there are, so resize both cuts and adds empty words.
            const size_t n = random() % (plain.size() + 3);
            words.resize(n);
            plain.resize(n);
        } else if (what < 96) {
            const WordColumn copy = words;
            ASSERT_EQ(copy, words);
            ASSERT_EQ(copy.Stamp(), words.Stamp()) << "a copy holds the same words";
            words = plain;
            if (random() % 2)
                words.ShrinkToFit();
        } else if (what < 98) {
            words.clear();
            plain.clear();
        } else {
            words = {"a", "", "b"};
            plain = {"a", "", "b"};
        }
        ASSERT_EQ(words.size(), plain.size()) << "step " << step;
        ASSERT_TRUE(words == plain) << "step " << step;
        ASSERT_EQ(words.ToList(), plain);
        ASSERT_EQ(words.empty(), plain.empty());
        if (!plain.empty()) {
            ASSERT_EQ(words.front(), plain.front());
            ASSERT_EQ(words.back(), plain.back());
        }
    }
    size_t i = 0;
    for (std::string_view word : words)
        ASSERT_EQ(word, plain[i++]);
    EXPECT_EQ(i, plain.size());
}

TEST(WordColumn, EveryChangeGivesANewStamp)
{
    WordColumn words = {"a", "b"};
    std::vector<std::uint64_t> seen = {words.Stamp()};
    const auto changed = [&] {
        for (std::uint64_t s : seen)
            if (s == words.Stamp())
                return false;
        seen.push_back(words.Stamp());
        return true;
    };
    words.push_back("c");
    EXPECT_TRUE(changed());
    words.resize(1);
    EXPECT_TRUE(changed());
    words = std::vector<std::string>{"a", "b"};
    EXPECT_TRUE(changed()) << "the same words again are still a change";
    words.clear();
    EXPECT_TRUE(changed());
    // The column is back at {"a"}, as after resize(1), and its stamp must still differ from that
    // one.
    words.push_back("a");
    EXPECT_TRUE(changed());
}
