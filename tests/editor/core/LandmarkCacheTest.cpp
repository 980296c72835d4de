#include "editor/core/LandmarkCache.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// Every text of every step that the lists and the navigation take, one string each.
std::vector<std::string> Flat(const std::vector<OutlineStep>& steps)
{
    std::vector<std::string> out;
    for (const OutlineStep& s : steps)
        out.push_back(std::to_string(int(s.Kind)) + "@" + std::to_string(s.Line) + "|" + s.Caption + "|" + s.Item
                      + "|" + s.Insert + "|" + s.Keyword);
    return out;
}

std::vector<std::string> Flat(const LandmarkSteps& steps)
{
    std::vector<std::string> out;
    for (const LandmarkSteps::Step s : steps) {
        const std::string name(s.Name), caption(s.Caption);
        out.push_back(std::to_string(int(s.Kind)) + "@" + std::to_string(s.Line) + "|" + caption + "|" + name + "|"
                      + std::string(s.InsertHead()) + caption + "|" + name);
    }
    return out;
}

// Lines of every kind the scan tells apart: rooms, definitions, lines that cannot be split,
// Cyrillic names among them.
const std::string kLines[] = {":hall", "  :yard  ", ":", "function f(a, b) return a end", "function g",
                              "function", "x = 1", "", "it's", "function h('a b')", "'function' k()",
                              "Function no()", "<a href=\"hall\">", Utf8ToWin1251(":Ёлка_3 "),
                              Utf8ToWin1251("function действие_7(a, b)"), "\tfunction  ;", ":" + std::string(300, 'x')};

TextLines RandomText(std::mt19937& random, size_t count)
{
    TextLines text;
    for (size_t i = 0; i < count; ++i)
        text.push_back(kLines[random() % std::size(kLines)]);
    return text;
}
} // namespace

TEST(LandmarkCache, AReplacedTextGetsTheStepsOfAWholeScan)
{
    std::mt19937 random(15);
    for (int round = 0; round < 300; ++round) {
        LandmarkCache cache;
        TextLines text = RandomText(random, random() % 12);
        ASSERT_EQ(Flat(cache.Of(text)), Flat(ScanLandmarks(text)));
        for (int edit = 0; edit < 6; ++edit) {
            // Lines replaced, put in and taken out at one place, as an edit between two
            // copies does.
            const size_t n = text.size();
            const size_t at = n ? random() % (n + 1) : 0;
            const size_t removed = at < n ? random() % (n - at + 1) : 0;
            const TextLines added = RandomText(random, random() % 4);
            TextLines next = TextLines::Spliced(text, at, added, n - at - removed);
            size_t head = 0, tail = 0;
            AlikeEnds(text, next, head, tail);
            // Fewer lines known alike than there are is fine too.
            if (random() % 2) {
                head = head ? random() % (head + 1) : 0;
                tail = tail ? random() % (tail + 1) : 0;
            }
            cache.Replacing(text, next, head, tail);
            EXPECT_EQ(Flat(cache.Of(next)), Flat(ScanLandmarks(next))) << round << " " << edit;
            EXPECT_EQ(Flat(cache.Of(text)), Flat(ScanLandmarks(text))) << "the text before, asked for again";
            text = std::move(next);
        }
    }
}

TEST(LandmarkCache, ALongTextKeepsTheStepsOfAWholeScan)
{
    // Long enough to be scanned in several slices, and edited across a slice's edge.
    std::mt19937 random(7);
    LandmarkCache cache;
    const TextLines text = RandomText(random, 40000);
    ASSERT_EQ(Flat(cache.Of(text)), Flat(ScanLandmarks(text)));
    const TextLines next = TextLines::Spliced(text, 16380, RandomText(random, 9), text.size() - 16390);
    cache.Replacing(text, next, 16380, text.size() - 16390);
    EXPECT_EQ(Flat(cache.Of(next)), Flat(ScanLandmarks(next)));
}

TEST(LandmarkCache, KeepsTheTextsAskedForSinceTheLastSweep)
{
    LandmarkCache cache;
    const TextLines a{":a"}, b{":b"};
    cache.Of(a);
    cache.Of(b);
    cache.KeepOnlyUsed();
    EXPECT_EQ(cache.Count(), 2u);
    cache.Of(a);
    cache.KeepOnlyUsed();
    EXPECT_EQ(cache.Count(), 1u);
    // Replacing a text not kept learns nothing; the new text is scanned when asked for.
    TextLines c = b;
    c.push_back(":c");
    cache.Replacing(b, c, 1, 0);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(Flat(cache.Of(c)), Flat(ScanLandmarks(c)));
}

TEST(LandmarkCache, TextsKeptAreScannedAgainOnceScriptsAreReadInAnotherMode)
{
    LandmarkCache cache;
    const TextLines text = {"::top::", "local function f()", "end"};
    const auto classic = Flat(cache.Of(text));
    SetScanMode(ScanMode::ExactLua);
    const auto exact = Flat(cache.Of(text));
    EXPECT_EQ(exact, Flat(ScanLandmarks(text)));
    EXPECT_NE(exact, classic);
    SetScanMode(ScanMode::Classic);
    EXPECT_EQ(Flat(cache.Of(text)), classic);
}
