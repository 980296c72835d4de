#include "text/CodePage.h"
#include "text/JoinedLines.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Joining the stored lines gives the bytes and line starts that converting the editor's
// UTF-8 text of the same lines gives, whatever line ends the stored block keeps.
TEST(JoinedLines, StoredLinesJoinAsTheEditorsTextConvertsTo)
{
    using namespace std::string_literals;
    std::vector<std::string> cases = {
        "", "a", "a\r\nb", "a\r\nb\r\n", "a\nb\nc", "a\nb\rc\r\nd", "\r\n", "\n\n", "a\r\r\nb",
        "x\0y\r\nz"s, "\xC0\xFF\x98\r\n\xE0\xEF", "\r\n\r\n\r\nz\r\n", "a\r\nb\nc\r\nd\r\n",
    };
    // Longer texts of Windows-1251 bytes, each with one kind of line end or a mix of them;
    // the longest are joined in pieces side by side.
    std::mt19937 random(7);
    for (const auto& [ends, count] : {std::pair{"\r\n", 300}, {"\n", 300}, {"\r", 300}, {"", 300},
                                      {"\n", 200000}, {"", 100000}}) {
        std::string text;
        const std::string mix[] = {"\r\n", "\n", "\r"};
        for (int line = 0; line < count; ++line) {
            for (int k = int(random() % 20); k > 0; --k) {
                const char c = char(32 + random() % 224);
                text += c == '\x7F' ? 'x' : c;
            }
            text += *ends ? std::string(ends) : mix[random() % 3];
        }
        cases.push_back(text);
    }
    for (const std::string& bytes : cases) {
        for (bool finalEndStartsLine : {false, true}) {
            const TextLines lines = TextLines::Split(bytes, finalEndStartsLine);
            // The editor holds the lines joined with LF, in UTF-8.
            std::string editor;
            for (size_t i = 0; i < lines.size(); ++i)
                editor += (i > 0 ? "\n" : "") + std::string(lines[i]);
            std::vector<size_t> expectedStarts;
            const std::string expected = Utf8ToWin1251CrLf(Win1251ToUtf8(editor), expectedStarts);
            std::vector<size_t> starts;
            EXPECT_EQ(JoinCrLfBetween(lines, starts), expected) << testing::PrintToString(bytes);
            EXPECT_EQ(starts, expectedStarts) << testing::PrintToString(bytes);
        }
    }
}
