/*
 * Runs FileSearcher over short Windows-1251 texts and compares its matches, replacements and room
 * names with expected values. W encodes the literals, Query fills in the options, and Found turns
 * the matches into one string that is easy to compare. The first test also asks the system's grep,
 * so it needs a shell with grep, wc and tr.
 */
#include "editor/core/FileSearch.h"
#include "support/TempDir.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Each Cyrillic letter becomes one byte, so columns and lengths count letters: "ворота" has length
// 6, where UTF-8 would give 12.
std::string W(const char* utf8) { return QStringToWin1251(QString::fromUtf8(utf8)); }

FileSearchQuery Query(const char* utf8, bool regex = false, bool wholeWord = false, bool matchCase = true)
{
    FileSearchQuery q;
    q.Pattern = W(utf8);
    q.Regex = regex;
    q.Options.WholeWord = wholeWord;
    q.Options.MatchCase = matchCase;
    return q;
}

// The matches as "line:column+length" joined by spaces.
std::string Found(const FileSearcher& searcher, const std::string& bytes)
{
    // Lines and columns count from 0, and a search without matches gives an empty string.
    std::string out;
    for (const LineMatch& m : searcher.Find(TextLines::Split(bytes)))
        out += (out.empty() ? "" : " ") + std::to_string(m.Line) + ":" + std::to_string(m.Column) + "+"
               + std::to_string(m.Length);
    return out;
}

// What grep says of the file: "lines matches" (grep -c -F, and grep -o -F counted).
std::string Grep(const std::string& path, const std::string& pattern)
{
    auto run = [](const std::string& command) {
        FILE* pipe = ::popen(command.c_str(), "r");
        // The "?" can equal no pair of counts, so a command that does not start makes the
        // comparison fail.
        if (!pipe)
            return std::string("?");
        char buffer[64] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
        ::pclose(pipe);
        std::string s(buffer, n);
        while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
            s.pop_back();
        return s;
    };
    // Neither the pattern nor the path may contain a single quote, as it would end the quoting.
    // The C locale makes grep compare bytes, and -o prints one match per line for wc to count.
    const std::string quoted = "'" + pattern + "'";
    return run("LC_ALL=C grep -c -F -e " + quoted + " '" + path + "'") + " "
           + run("LC_ALL=C grep -o -F -e " + quoted + " '" + path + "' | wc -l | tr -d ' '");
}

TEST(FileSearchTest, APlainSearchFindsWhatGrepFindsInEveryLineEndForm)
{
    // Matches at a line's start and end, two in one line, Cyrillic, a file without a final
    // line end, an empty last line, and each line end form.
    const std::string body = W(":ворота\r\nворота и ворота\r\n<a href=\"ворота\">ворота</a>\r\n\r\nнет\r\nворота");
    std::string lf = body, cr = body;
    for (std::string* s : {&lf, &cr}) {
        std::string out;
        for (size_t i = 0; i < body.size(); ++i) {
            // Both copies are built from body, with each CR LF pair turned into a single LF or CR;
            // the extra step of i passes over the pair's second byte.
            if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
                out += s == &lf ? '\n' : '\r';
                ++i;
            } else {
                out += body[i];
            }
        }
        *s = out;
    }
    TempDir dir;
    const FileSearcher searcher(Query("ворота"));
    // The CR form is left out because grep ends lines at LF and would take that whole file for one
    // line.
    for (const std::string& bytes : {body, lf}) {
        const std::string path = dir.Write("f.pua", bytes);
        const std::vector<LineMatch> found = searcher.Find(TextLines::Split(bytes));
        size_t lines = 0;
        // Counts a line when its number differs from the match before, which relies on matches
        // coming in line order. Here that gives 4 lines and 6 matches.
        for (size_t i = 0; i < found.size(); ++i)
            lines += i == 0 || found[i].Line != found[i - 1].Line;
        EXPECT_EQ(std::to_string(lines) + " " + std::to_string(found.size()), Grep(path, W("ворота")));
    }
    const std::string expected = "0:1+6 1:0+6 1:9+6 2:9+6 2:17+6 5:0+6";
    EXPECT_EQ(Found(searcher, body), expected);
    EXPECT_EQ(Found(searcher, lf), expected);
    EXPECT_EQ(Found(searcher, cr), expected);
}

TEST(FileSearchTest, CaseAndWholeWordFollowTheOptions)
{
    // The words start at columns 0, 5, 10 and 15. The one at 15 only begins with the pattern, so a
    // whole-word search drops it.
    const std::string text = W("Ёлка ёлка ЁЛКА ёлками\nЕлка");
    const struct {
        bool WholeWord, MatchCase;
        const char* Expected;
    } cases[] = {
        {false, true, "0:5+4 0:15+4"},
        {false, false, "0:0+4 0:5+4 0:10+4 0:15+4"}, // Ё and ё fold; Е is another letter
        {true, false, "0:0+4 0:5+4 0:10+4"},
        {true, true, "0:5+4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(FileSearcher(Query("ёлка", false, c.WholeWord, c.MatchCase)), text), c.Expected)
            << c.WholeWord << c.MatchCase;
}

TEST(FileSearchTest, ARegularExpressionMatchesTheDecodedLineAndItsGroupsGoIntoTheReplacement)
{
    const FileSearcher searcher(Query("goto_room\\(\"([^\"]+)\"\\)", true));
    ASSERT_TRUE(searcher.Valid());
    const std::string line = W("if ok then goto_room(\"зал\") else goto_room(\"двор\") end");
    const TextLines lines{line};
    const std::vector<LineMatch> found = searcher.Find(lines);
    ASSERT_EQ(found.size(), 2u);
    // \1 stands for the group and \0 for the whole match. The goto_room that \0 puts back is not
    // replaced again.
    EXPECT_EQ(searcher.ReplaceInLine(line, found, W("go(\"\\1\", \\0)")),
              W("if ok then go(\"зал\", goto_room(\"зал\")) else go(\"двор\", goto_room(\"двор\")) end"));

    // Case folding of Cyrillic in an expression, whole word, and empty matches never count.
    EXPECT_EQ(Found(FileSearcher(Query("[а-яё]+ка", true, true, false)), W("ЁЛКА ёлками Ёлка")), "0:0+4 0:12+4");
    EXPECT_EQ(Found(FileSearcher(Query("x*", true)), "abc\nxx"), "1:0+2");

    const FileSearcher broken(Query("(goto", true));
    EXPECT_FALSE(broken.Valid());
    // The message is compared with a plain UTF-8 literal, without W, unlike the patterns and
    // texts.
    EXPECT_NE(broken.Error().find("В регулярном выражении ошибка"), std::string::npos);
    EXPECT_TRUE(broken.Find(lines).empty());
}

TEST(FileSearchTest, APlainReplacementReplacesEachMatchAndEachMatchKnowsItsRoom)
{
    const FileSearcher searcher(Query("ключ", false, false, false));
    const std::string line = W("Ключ, ключ и ключи");
    // The replacement goes in as written: the capital of the first word is not carried over, and
    // the ending of the last one stays.
    EXPECT_EQ(searcher.ReplaceInLine(line, searcher.Find(TextLines{line}), W("замок")), W("замок, замок и замоки"));

    const TextLines text = TextLines::Split(W("ключ до комнат\n:зал\nключ\n  :  двор \nтекст\nключ ключ"));
    const std::vector<LineMatch> found = searcher.Find(text);
    // Gives one room per match, in the same order, so the two matches on the last line both get an
    // entry.
    const std::vector<std::string> rooms = RoomsOfMatches(text, found);
    ASSERT_EQ(rooms.size(), 4u);
    EXPECT_EQ(rooms[0], "");
    EXPECT_EQ(rooms[1], W("зал"));
    // Blanks before the colon do not stop a line from being a room; those after it stay in the
    // name, and the one at the end is dropped.
    EXPECT_EQ(rooms[2], W("  двор"));
    EXPECT_EQ(rooms[3], W("  двор"));
}

} // namespace
