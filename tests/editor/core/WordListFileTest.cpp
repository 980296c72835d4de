/*
 * Checks how word lists are split into lines and read from disk, then checks the lists in the data
 * folder themselves. Splitting is tested on strings in memory, reading on files in a temporary
 * folder. The last test takes the real files from the source tree, first as raw bytes for their
 * line ends and then through ReadWordListFile, to see that entry i of the items and entry i of the
 * inserts belong together.
 */
#include "editor/core/CompletionText.h"
#include "editor/core/WordListFile.h"
#include "support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {
fs::path DataDir()
{
    // Four steps up from tests/editor/core/WordListFileTest.cpp reach the root of the source tree,
    // so the tree must be there when the test runs.
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "data";
}

std::string ReadBytes(const fs::path& p)
{
    // Binary mode keeps CR and LF as stored; a file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string DrawnText(const std::string& display)
{
    std::string s;
    for (const auto& run : WalkCompletionText(display, TextStyle{}))
        s += run.Text;
    return s;
}
} // namespace

TEST(WordListFile, SplitsAtEveryLineEndAndStopsAtNul)
{
    EXPECT_EQ(SplitWordList("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitWordList("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(SplitWordList("a\r\n\r\n b \t\r\n"), (Lines{"a", "", " b \t"}));
    EXPECT_EQ(SplitWordList("a\r\r\nb"), (Lines{"a", "", "b"}));
    // The length 9 keeps the NUL and what follows it in the string; without it the string would
    // end at "b".
    EXPECT_EQ(SplitWordList(std::string("a\r\nb\0c\r\nd", 9)), (Lines{"a", "b"}));
    EXPECT_EQ(SplitWordList(std::string("\0a", 2)), Lines{});
    EXPECT_EQ(SplitWordList(""), Lines{});
    EXPECT_EQ(SplitWordList("\xCF\xF0\xE8\r\n"), Lines{"\xCF\xF0\xE8"});
}

TEST(WordListFile, ReadsAFileAndTellsWhenThereIsNone)
{
    TempDir dir("zide-words-");
    auto path = dir.Write("itemlist.txt", std::string("print\r\npairs\r\n\0garbage", 22));
    WordListFile got = ReadWordListFile(path.string());
    EXPECT_TRUE(got.Found);
    EXPECT_EQ(got.Lines, (Lines{"print", "pairs"}));

    WordListFile empty = ReadWordListFile(dir.Write("empty.txt", "").string());
    EXPECT_TRUE(empty.Found);
    EXPECT_TRUE(empty.Lines.empty());

    // A folder counts as not found, just like a missing file.
    for (const fs::path& p : {dir.Path / "missing.txt", dir.Path}) {
        WordListFile none = ReadWordListFile(p.string());
        EXPECT_FALSE(none.Found) << p;
        EXPECT_TRUE(none.Lines.empty());
    }
}

TEST(WordListFile, OurListsAreParallelCrLfFiles)
{
    for (const char* name : {"itemlist.txt", "insertlist.txt", "itemlist1.txt"}) {
        std::string bytes = ReadBytes(DataDir() / name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes.find('\0'), std::string::npos) << name;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
        for (size_t i = 0; i < bytes.size(); ++i) {
            // every line ends with CR LF, and neither byte occurs alone
            const bool lone = (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
                || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
            ASSERT_FALSE(lone) << name << " at byte " << i;
        }
    }
    WordListFile items = ReadWordListFile((DataDir() / "itemlist.txt").string());
    WordListFile inserts = ReadWordListFile((DataDir() / "insertlist.txt").string());
    ASSERT_TRUE(items.Found && inserts.Found);
    ASSERT_EQ(items.Lines.size(), inserts.Lines.size());
    for (size_t i = 0; i < items.Lines.size(); ++i) {
        // what is drawn for an entry starts with the word it inserts
        EXPECT_EQ(DrawnText(inserts.Lines[i]).rfind(items.Lines[i], 0), 0u)
            << "line " << i + 1 << ": " << items.Lines[i];
        // An empty item would pass the check above, since every string starts with an empty one.
        EXPECT_FALSE(items.Lines[i].empty()) << "line " << i + 1;
    }
}
