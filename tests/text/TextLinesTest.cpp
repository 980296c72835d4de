#include "text/TextFile.h"
#include "text/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {
// The plainest reading of the rule, byte by byte: CR, LF or CR LF ends a line, and a
// line end at the very end adds no empty line.
LineList SplitByBytes(const std::string& bytes)
{
    LineList lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        lines.push_back(line);
        line.clear();
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
} // namespace

TEST(TextLines, SplitGivesWhatTheByteByByteRuleGives)
{
    using namespace std::string_literals;
    // Each kind of line end, mixes, empty lines at both ends, NUL bytes, a long line.
    const std::string cases[] = {
        "", "a", "a\r\nb\r\n", "a\nb\rc\r\nd", "\r\n", "\n\n", "a\r\r\nb", "x\0y\n"s, "\r", "\n\r",
        "a\n\rb\r\r\nc\n\n\rd", "\r\n\r\n\r\nz", std::string(100000, 'q') + "\r\n" + std::string(3, 'w'),
    };
    // Line ends at every place in a block of sixty-four bytes, CR LF split across blocks too.
    std::string blocks, mixed;
    for (int n = 0; n < 40; ++n) {
        blocks += std::string(size_t(n), 'x') + "\r\n";
        mixed += std::string(size_t(n % 7), 'y') + (n % 3 == 0 ? "\r" : n % 3 == 1 ? "\n" : "\r\n");
    }
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    all.push_back(blocks);
    all.push_back(mixed);
    all.push_back(mixed + "z");
    // A CR LF at each place around the end of the first blocks and in what follows them.
    for (size_t n = 50; n < 140; ++n) {
        all.push_back(std::string(n, 'a') + "\r\n" + "b");
        all.push_back(std::string(n, 'a') + "\r\n");
        all.push_back(std::string(n, 'a') + "\r\r\n\n" + std::string(n % 9, 'c'));
    }
    for (const std::string& bytes : all) {
        const TextLines lines = TextLines::Split(bytes);
        EXPECT_EQ(lines, SplitByBytes(bytes)) << bytes.substr(0, 20);
        EXPECT_EQ(lines.ToList(), SplitByBytes(bytes));
        size_t total = 0;
        for (std::string_view line : lines)
            total += line.size();
        EXPECT_EQ(lines.ByteCount(), total);
    }
}

TEST(TextLines, AFinalLineEndCanStartAnEmptyLastLine)
{
    // As an editor shows a text: after a line end at the end there is one more line.
    struct Case { std::string in; LineList out; } cases[] = {
        {"", {""}}, {"a", {"a"}}, {"a\n", {"a", ""}}, {"a\r\n", {"a", ""}},
        {"a\r", {"a", ""}}, {"\n", {"", ""}}, {"a\nb", {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLines::Split(c.in, true), c.out) << c.in;
}

TEST(TextLines, BuiltFromLinesKeepsEveryLineWhole)
{
    // Lines given one by one may hold any byte, line end bytes too: nothing is split again.
    using namespace std::string_literals;
    const LineList given = {"", "a\rb", "\n", "x\0y"s, "", "последняя"};
    TextLines lines(given);
    EXPECT_EQ(lines, given);
    EXPECT_EQ(lines.size(), given.size());
    EXPECT_EQ(lines[1], "a\rb");
    EXPECT_EQ(lines.back(), "последняя");
    lines.push_back("ещё");
    EXPECT_NE(lines, given);
    EXPECT_EQ(lines.size(), given.size() + 1);
    EXPECT_EQ(LineList(lines).back(), "ещё");
    // equal lines, however they were made
    EXPECT_EQ(TextLines::Split("a\r\nb"), (TextLines{"a", "b"}));
    EXPECT_NE(TextLines::Split("ab"), (TextLines{"a", "b"}));
    EXPECT_NE((TextLines{"", ""}), (TextLines{""}));
    // lines added after lines that were split
    for (const auto& [bytes, final, expected] :
         {std::tuple{"a\r\nb", false, LineList{"a", "b", "c"}}, {"a\r\n", false, LineList{"a", "c"}},
          {"a\n", true, LineList{"a", "", "c"}}, {"a\r", false, LineList{"a", "c"}}, {"", false, LineList{"c"}}}) {
        TextLines split = TextLines::Split(bytes, final);
        split.push_back("c");
        EXPECT_EQ(split, expected) << bytes;
        TextLines moved = std::move(split);
        EXPECT_EQ(moved, expected);
        split.push_back("d"); // NOLINT: a text moved from is empty and usable
        EXPECT_EQ(split, LineList{"d"});
    }
    lines.clear();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines, LineList{});
}

TEST(TextLines, WrittenWithCrLfAfterEveryLine)
{
    EXPECT_EQ(JoinLinesCrLf(TextLines::Split("a\nb\rc")), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(JoinLinesCrLf(TextLines{""}), "\r\n");
    EXPECT_EQ(JoinLinesCrLf(TextLines{}), "");
}

TEST(TextLines, AStampStaysWithTheSameLinesAndNeverComesBack)
{
    TextLines text = TextLines::Split("a\r\nb");
    const auto first = text.Stamp();
    TextLines copy = text;
    EXPECT_EQ(copy.Stamp(), first) << "a copy holds the same lines";
    TextLines assigned;
    assigned = text;
    EXPECT_EQ(assigned.Stamp(), first);
    TextLines moved = std::move(copy);
    EXPECT_EQ(moved.Stamp(), first);
    EXPECT_NE(copy.Stamp(), first) << "the text moved from is empty now"; // NOLINT
    EXPECT_NE(TextLines::Split("a\r\nb").Stamp(), first) << "equal lines made anew are not known alike";

    // Every change, even one that ends with the same lines, gives a stamp never seen.
    std::vector<std::uint64_t> seen = {first, copy.Stamp()};
    text.push_back("c");
    seen.push_back(text.Stamp());
    text.clear();
    seen.push_back(text.Stamp());
    text.push_back("a");
    text.push_back("b");
    seen.push_back(text.Stamp());
    EXPECT_EQ(text, moved);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(moved.Stamp(), first) << "the copies kept theirs";
}

TEST(TextLines, SplicedTakesTheOuterEndsAroundTheMiddle)
{
    // Outer texts split from every kind of line end, an empty last line among them.
    const TextLines outers[] = {TextLines::Split("a\r\nb\rc\nd"), TextLines::Split("a\r\n\r\nc\r\n", true),
                                TextLines::Split("a\r\rb\r\r"), TextLines{""}, TextLines{}};
    const TextLines middles[] = {TextLines{}, TextLines{""}, TextLines::Split("x\r\ny\n", true),
                                 TextLines::Split("x\r\r")};
    for (const TextLines& outer : outers)
        for (const TextLines& middle : middles)
            for (size_t head = 0; head <= outer.size(); ++head)
                for (size_t tail = 0; head + tail <= outer.size(); ++tail) {
                    LineList expected(outer.begin(), outer.begin() + long(head));
                    expected.insert(expected.end(), middle.begin(), middle.end());
                    expected.insert(expected.end(), outer.end() - long(tail), outer.end());
                    TextLines spliced = TextLines::Spliced(outer, head, middle, tail);
                    EXPECT_EQ(spliced, expected) << head << " " << tail;
                    EXPECT_EQ(JoinLinesCrLf(spliced), JoinLinesCrLf(TextLines(expected)));
                    EXPECT_EQ(spliced.ByteCount(), TextLines(expected).ByteCount());
                    // Replaced in place, the text holds the same lines and bytes.
                    TextLines replaced = outer;
                    replaced.Replace(head, outer.size() - tail, middle);
                    EXPECT_EQ(replaced.Bytes(), spliced.Bytes()) << head << " " << tail;
                    EXPECT_EQ(replaced, expected);
                    EXPECT_EQ(replaced.ByteCount(), spliced.ByteCount());
                    EXPECT_NE(replaced.Stamp(), outer.Stamp());
                    replaced.push_back("z");
                    spliced.push_back("z");
                    expected.push_back("z");
                    EXPECT_EQ(spliced, expected) << "lines added after it";
                    EXPECT_EQ(replaced.Bytes(), spliced.Bytes());
                }
}

TEST(TextLines, AnEmptyLineAfterALoneCrStaysWhenLinesFollowIt)
{
    // The line end put before the next line must not join the lone CR into a CR LF.
    TextLines pushed = TextLines::Split("a\r", true);
    pushed.push_back("z");
    EXPECT_EQ(pushed, (LineList{"a", "", "z"}));
    const TextLines outer = TextLines::Split("a\r\rb\r\rc");
    EXPECT_EQ(TextLines::Spliced(outer, 2, TextLines{"x"}, 3), (LineList{"a", "", "x", "b", "", "c"}));
    TextLines replaced = outer;
    replaced.Replace(4, 4, TextLines::Split("x\r\r"));
    EXPECT_EQ(replaced, (LineList{"a", "", "b", "", "x", "", "c"}));
}

TEST(TextLines, ReplacedInPlaceOverAndOverIsTheSplicedText)
{
    // Edits one after another on one text, growing and shrinking it in its block and past
    // its room, each checked against the same edit spliced into a copy.
    std::mt19937 random(7);
    const char* const pieces[] = {"", "a", "бв", "\r\n", "\r", "\n", "длинная строка текста "};
    const auto someText = [&](size_t parts) {
        std::string bytes;
        for (size_t k = 0; k < parts; ++k)
            bytes += pieces[random() % std::size(pieces)];
        return TextLines::Split(bytes, random() % 2 == 0);
    };
    TextLines text = someText(200);
    for (int edit = 0; edit < 2000; ++edit) {
        const size_t n = text.size();
        const size_t first = n == 0 ? 0 : random() % (n + 1);
        const size_t last = first + (n == first ? 0 : random() % std::min<size_t>(n - first + 1, 4));
        const TextLines middle = someText(random() % 12);
        const TextLines spliced = TextLines::Spliced(text, first, middle, n - last);
        text.Replace(first, last, middle);
        ASSERT_EQ(text.Bytes(), spliced.Bytes()) << "edit " << edit;
        ASSERT_EQ(text, spliced);
        ASSERT_EQ(text.ByteCount(), spliced.ByteCount());
        for (size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(text.LineAt(text.LineStart(i)), i) << "edit " << edit << ", line " << i;
    }
}

TEST(TextLines, LinesOfEveryLengthAnswerAsTheirBytesSay)
{
    // Short lines, lines of a kilobyte (64 of them reach past what two bytes a line hold)
    // and lines longer than that alone, in texts read, built, copied and edited; every
    // answer checked against the bytes read by the plain rule.
    std::mt19937 random(11);
    const auto someLine = [&] {
        const unsigned kind = random() % 1000;
        const size_t length = kind < 4 ? 65530 + random() % 12 : kind < 150 ? 1000 + random() % 200 : random() % 40;
        return std::string(length, char('a' + random() % 26));
    };
    const auto check = [](const TextLines& text, const LineList& lines, int edit) {
        ASSERT_EQ(text.size(), lines.size()) << "edit " << edit;
        const std::string bytes(text.Bytes());
        // A CR after the bytes ends the last line as it stands, an empty one too.
        ASSERT_TRUE((lines.empty() ? LineList() : SplitByBytes(bytes + "\r")) == lines) << "edit " << edit;
        size_t start = 0, total = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_TRUE(text[i] == lines[i]) << "edit " << edit << ", line " << i;
            ASSERT_EQ(text.LineStart(i), start) << "edit " << edit << ", line " << i;
            const size_t end = start + lines[i].size();
            ASSERT_EQ(text.LineAt(start), i);
            ASSERT_EQ(text.LineAt(end), i) << "the line's end is its own";
            if (end > start) {
                ASSERT_EQ(text.LineAt(end - 1), i);
            }
            total += lines[i].size();
            start = end + (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
        }
        ASSERT_EQ(text.ByteCount(), total);
        ASSERT_EQ(text.LineAt(bytes.size() + 1), lines.size());
    };

    LineList lines;
    for (int k = 0; k < 300; ++k)
        lines.push_back(someLine());
    std::string joined;
    for (size_t k = 0; k < lines.size(); ++k)
        joined += (k == 0 ? "" : random() % 3 == 0 ? "\n" : "\r\n") + lines[k];
    TextLines text = TextLines::Split(joined);
    check(text, lines, -1);
    check(TextLines(lines), lines, -1);
    for (int edit = 0; edit < 300; ++edit) {
        const size_t n = lines.size();
        const size_t first = random() % (n + 1);
        const size_t last = first + random() % std::min<size_t>(n - first + 1, 80);
        LineList added;
        for (size_t k = random() % 70; k > 0; --k)
            added.push_back(someLine());
        if (edit % 10 == 9) {
            const std::string line = added.empty() ? std::string() : added[0];
            text.push_back(line);
            lines.push_back(line);
        } else {
            text.Replace(first, last, TextLines(added));
            lines.erase(lines.begin() + long(first), lines.begin() + long(last));
            lines.insert(lines.begin() + long(first), added.begin(), added.end());
        }
        check(text, lines, edit);
        if (edit % 25 == 0) {
            const TextLines copy = text;
            check(copy, lines, edit);
            check(TextLines::Spliced(text, first, TextLines(), lines.size() - first), lines, edit);
        }
    }
}
