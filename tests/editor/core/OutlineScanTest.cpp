#include "editor/core/OutlineScan.h"
#include "editor/core/ScanMode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
std::string Join(const sarray& words)
{
    std::string s;
    for (const auto& w : words)
        s += "[" + w + "]";
    return s;
}

struct SplitCase {
    std::string Line;
    std::string Words;
};

// Room and function steps only, as "R:caption" / "F:caption|item".
std::vector<std::string> Landmarks(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const auto& s : ScanOutline(lines)) {
        if (s.Kind == LandmarkKind::Room)
            out.push_back("R:" + s.Caption);
        else if (s.Kind == LandmarkKind::Function)
            out.push_back("F:" + s.Caption + "|" + s.Item);
    }
    return out;
}
} // namespace

TEST(SplitWords, CutsLinesByTheWordRules)
{
    const std::vector<SplitCase> cases = {
        {"", ""},
        {" \t \x01 ", ""},
        {"go_room (name, from)", "[go_room][(][name][,][from][)]"},
        {"_a9b c", "[_a9b][c]"},
        {"t.m(x)", "[t][.][m][(][x][)]"},
        // numbers: digits, then digits . + - e E, then one suffix letter
        {"1e-5 x", "[1e-5][x]"},
        {"3.14d", "[3.14d]"},
        {"10sx", "[10s][x]"},
        {"12cd", "[12c][d]"},
        {"9abc", "[9][abc]"},
        {"- x", "[-][x]"},
        {"-- comment", "[--][comment]"},
        {"a-1", "[a][-1]"},
        {"$1Fg", "[$1F][g]"},
        {"$", "[$]"},
        // quoted pieces and character codes, decoded
        {"f('a b')", "[f][(][a b][)]"},
        {"'it''s'", "[it's]"},
        {"'a'#66'c'", "[aBc]"},
        {"#200'x' y", "[#200'x'][y]"},
        // an empty, blank or tab first word is dropped; later ones are kept
        {"'' x", "[x]"},
        {"' ' x", "[x]"},
        {"#9 x", "[x]"},
        {"x '' ' '", "[x][][ ]"},
        // every byte of 128 or more is a word of its own
        {"\xEF\xF0\xE8", "[\xEF][\xF0][\xE8]"},
        {":hall", "[:][hall]"},
        {std::string("x\0y", 3), "[x][y]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Join(SplitWords(c.Line)), c.Words) << "line: " << c.Line;
}

TEST(SplitWords, RefusesUnclosedQuotesAndOverlongLines)
{
    for (const std::string line : {"'abc", "function f(it's)", "'a''", "x 'y'#65'"})
        EXPECT_THROW(SplitWords(line), std::runtime_error) << line;

    std::string longest = "function f()" + std::string(MaxSplitLineLength - 12, ' ');
    ASSERT_EQ(longest.size(), 4095u);
    EXPECT_EQ(Join(SplitWords(longest)), "[function][f][(][)]");
    EXPECT_THROW(SplitWords(longest + " "), std::runtime_error);
}

TEST(OutlineScan, TheExampleLines)
{
    struct Case {
        std::string Line;
        std::string Landmark; // empty: none
    };
    const std::vector<Case> cases = {
        {"function go_room (name, from)", "F:go_room(name,from)|go_room"},
        {"function f() return 1 end", "F:f()|f"},
        {"function f(a) -- comment", "F:f(a)|f"},
        {"function f", "F:f|f"},
        {"function t.m(x)", "F:t.m(x)|t"},
        {"function f('a b')", "F:f(a b)|f"},
        {"   :hall", "R:hall"},
        {":two words", "R:two words"},
        {"x :hall", ""},
        {"Function f()", ""},
        {"local function f()", ""},
        {"FUNCTION f()", ""},
        {":", "R:"},
        {"\t :hall \t\r", "R:hall"},
        {": spaced ", "R: spaced"},
    };
    for (const auto& c : cases) {
        auto got = Landmarks({c.Line});
        std::vector<std::string> want;
        if (!c.Landmark.empty())
            want.push_back(c.Landmark);
        EXPECT_EQ(got, want) << "line: " << c.Line;
    }
}

TEST(OutlineScan, EachConsumerGetsItsText)
{
    auto steps = ScanOutline({":hall", "function go(a, b) x()"});
    ASSERT_EQ(steps.size(), 2u);
    const OutlineStep& room = steps[0];
    EXPECT_EQ(room.Item, "hall");
    EXPECT_EQ(room.Keyword, "hall");
    EXPECT_EQ(room.Insert, std::string("\x0F\x00\x00\x80hall", 8));
    EXPECT_FALSE(room.Resort);
    const OutlineStep& fn = steps[1];
    EXPECT_EQ(fn.Caption, "go(a,b)");
    EXPECT_EQ(fn.Insert, "go(a,b)");
    EXPECT_EQ(fn.Item, "go");
    EXPECT_EQ(fn.Keyword, "go");
    EXPECT_EQ(fn.Line, 1u);
    EXPECT_TRUE(fn.Resort);
}

TEST(OutlineScan, EveryLineReachingTheFunctionStepResorts)
{
    auto steps = ScanOutline({"x = 1", "y = 2", ":a", "", "function b()", "z = 3", ":c", ":d"});
    std::string kinds;
    for (const auto& s : steps)
        kinds += s.Kind == LandmarkKind::Room ? 'R' : s.Kind == LandmarkKind::Function ? 'F' : 'S';
    // the blank line is skipped; a re-sort right after another is given once
    EXPECT_EQ(kinds, "SRFRR");
    EXPECT_EQ(steps[0].Line, 0u);
    for (const auto& s : steps)
        EXPECT_EQ(s.Resort, s.Kind != LandmarkKind::Room);
}

TEST(OutlineScan, ABareFunctionWordIsNoEntry)
{
    // An empty quoted name names nothing either: no empty item heading every list.
    auto steps = ScanOutline({":a", "function", "  function  ", "function '' (a)"});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].Kind, LandmarkKind::Sort);
    EXPECT_TRUE(steps[1].Item.empty());
    EXPECT_EQ(FunctionSignature({"function"}), "");
}

TEST(OutlineScan, AnUnsplittableLineIsSkippedAndTheScanGoesOn)
{
    const std::string overlong = "function big()" + std::string(5000, ' ');
    auto got = Landmarks({":before", "function f(it's)", overlong, "function g()", ":after"});
    EXPECT_EQ(got, (std::vector<std::string>{"R:before", "F:g()|g", "R:after"}));
    // the refused lines re-sort nothing: the room before stays unsorted after them
    auto steps = ScanOutline({":r", "function f(it's)"});
    ASSERT_EQ(steps.size(), 1u);
    // a room line is never split, so an apostrophe there is harmless
    EXPECT_EQ(Landmarks({":it's"}), std::vector<std::string>{"R:it's"});
}

namespace {
// The outline as it is got by cutting every line that is not a room into words.
std::vector<OutlineStep> ScanBySplitting(const std::vector<std::string>& lines)
{
    std::vector<OutlineStep> steps;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (TrimBlanks(lines[i]).empty())
            continue;
        if (RoomLabel(lines[i], name)) {
            OutlineStep step;
            step.Kind = LandmarkKind::Room;
            step.Line = i;
            step.Caption = step.Item = step.Keyword = name;
            step.Insert = RoomDisplayText(name);
            steps.push_back(step);
            continue;
        }
        sarray words;
        try {
            words = SplitWords(lines[i]);
        } catch (const std::runtime_error&) {
            continue;
        }
        FunctionStep(words, i, steps);
    }
    return steps;
}

std::vector<OutlineStep> WithoutSorts(std::vector<OutlineStep> steps)
{
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [](const OutlineStep& s) { return s.Kind == LandmarkKind::Sort; }),
                steps.end());
    return steps;
}

std::string Describe(const std::vector<OutlineStep>& steps)
{
    std::string s;
    for (const auto& st : steps)
        s += std::to_string(int(st.Kind)) + "@" + std::to_string(st.Line) + (st.Resort ? "+" : "-")
             + "[" + st.Caption + "|" + st.Item + "|" + st.Insert + "|" + st.Keyword + "]";
    return s;
}
} // namespace

TEST(OutlineScan, LinesThatNeedNoSplittingGiveWhatSplittingGives)
{
    using namespace std::string_literals;
    std::vector<std::string> lines = {
        "", " ", "\t", "\t \x01\x1f ", "\0"s, "\0function f()"s, "\0\tfunction\0g()"s,
        "function", "function f()", "  function f()  ", "\tfunction\tf()", "function(",
        "function()", "function(a)", "function_x()", "functions f()", "function1 f()",
        "functionfunction", "Function f()", "FUNCTION f()", "functio", "fun", "x function f()",
        "function\0x"s, "function\0"s, "function\xd4 ()", "function 'a' ()", "function 'a",
        "function f(it''s)", "function f('a')", "x 'open", "'", "''function f()",
        "#32function f()", "#9#32function f()", "#102#117#110#99#116#105#111#110 f()", "#",
        "#288 function", "# function f()", "-1 function", "$ff function", "1function",
        ":room", "  :room  ", ":", "\t:function f()", "function :r",
        // apostrophes past the first word: an odd count leaves a quoted piece open
        "x 'a' y", "don't stop", "x 'it''s' y", "x 'a' 'b", "x ''' y", "x '''' y",
        "x #39'a'", "x 'a'#39", "f('a', 'b')", "f(\"it's\")", "x '#'", "x 'a\0'"s,
        "function f('a', 'b')", "function f('a', 'b)", "function 'f' ('x''y')",
    };
    // every byte right after "function" and right before it
    for (int c = 0; c < 256; ++c) {
        lines.push_back("function"s + char(c) + "g()");
        lines.push_back(std::string(1, char(c)) + "function g()");
    }
    // the longest line that is split, and the first that is refused
    for (size_t length : {MaxSplitLineLength, MaxSplitLineLength + 1}) {
        for (const std::string& head : {"function long()"s, "x = 1"s, " function"s, "x 'a'"s}) {
            std::string line = head;
            line.resize(length, ' ');
            lines.push_back(line);
            line.back() = 'z';
            lines.push_back(line);
        }
    }
    // each line alone, after a room (a re-sort is then not merged away) and after a
    // line that re-sorts (it is)
    for (const std::string& line : lines) {
        for (const std::vector<std::string>& text :
             {std::vector<std::string>{line}, {":r", line, ":s"}, {"x", line, "y"}}) {
            EXPECT_EQ(Describe(ScanOutline(text)), Describe(ScanBySplitting(text)))
                << "line: \"" << line.substr(0, 40) << "\" (" << line.size() << " bytes)";
        }
    }
    EXPECT_EQ(Describe(ScanOutline(lines)), Describe(ScanBySplitting(lines)));
    // The landmarks alone are the outline's steps less its re-sorts.
    EXPECT_EQ(Describe(ScanLandmarks(lines)), Describe(WithoutSorts(ScanBySplitting(lines))));
    for (const std::string& line : lines) {
        const std::vector<std::string> text{":r", line, ":s", line};
        const std::vector<OutlineStep> expected = WithoutSorts(ScanBySplitting(text));
        EXPECT_EQ(Describe(ScanLandmarks(text)), Describe(expected)) << "line: \"" << line.substr(0, 40) << "\"";
    }
    // the table does hold definitions
    std::string kinds;
    for (const auto& s : ScanOutline(lines))
        kinds += char('0' + int(s.Kind));
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), '1'), 100);
}

TEST(OutlineScan, ReadAsLuaLabelsAreNoRoomsAndLocalFunctionsAreEntries)
{
    const std::vector<std::string> lines = {"::top::", "  ::continue::", ":кухня", "local function split(s, sep)",
                                            "local  function go() end", "local x = function() end", "localfunction f()"};
    EXPECT_EQ(Landmarks(lines), (std::vector<std::string>{"R::top::", "R::continue::", "R:кухня"}));
    SetScanMode(ScanMode::ExactLua);
    EXPECT_EQ(Landmarks(lines), (std::vector<std::string>{"R:кухня", "F:split(s,sep)|split", "F:go()|go"}));
    // Found again by the same rules, also by the landmark scan the word lists take.
    std::string name;
    EXPECT_FALSE(RoomLabel("::top::", name));
    EXPECT_TRUE(RoomLabel(" :кухня", name));
    EXPECT_EQ(ScanLandmarks(lines).size(), 3u);
    SetScanMode(ScanMode::Classic);
}
