/*
 * Runs FindRoomLine and FindFunctionLine over a table of tiny scripts and compares the line each
 * one finds with the expected one. A room is matched by the text after its colon just as it
 * stands, while a function is matched by a signature from which blanks and quotes have been taken
 * out. Each case names its kind, and the single test at the end uses that to choose the search.
 */
#include "editor/core/LandmarkSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Kind { Room, Function };

// The lines are searched for name, and expected is the index of the first match counted from 0, or
// -1 when nothing matches. The text in what is printed when the case fails.
struct Case {
    const char* what;
    std::vector<std::string> lines;
    Kind kind;
    std::string name;
    int expected;
};

// Pads a definition of g() with blanks to exactly length bytes. The closing 'x' keeps the padding
// from being trailing blanks that trimming could remove. The length must be above 12, the size of
// "function g()", or the 'x' would overwrite the signature.
std::string LongDefinition(size_t length)
{
    std::string line = "function g()";
    line.resize(length, ' ');
    line.back() = 'x';
    return line;
}

const std::vector<Case>& Cases()
{
    // Where a line cannot be split, a good definition follows it, so the index tells which one was
    // taken: with 4096 bytes the answer is 1, with 4095 it is 0. The unclosed quote after
    // "function g()" likewise shows that the whole line has to split, not just the part up to the
    // parenthesis.
    static const std::vector<Case> cases = {
        // Rooms: the trimmed line starts with ':' and the rest equals the name exactly.
        {"leading blanks before the colon", {"x", "   :hall"}, Kind::Room, "hall", 1},
        {"tabs and trailing blanks", {"\t:hall \t\r"}, Kind::Room, "hall", 0},
        {"blanks inside the name count", {":two  words"}, Kind::Room, "two  words", 0},
        {"blank after the colon is part of the name", {": hall"}, Kind::Room, "hall", -1},
        {"blank after the colon, searched with it", {": hall"}, Kind::Room, " hall", 0},
        {"a lone colon is the room with no name", {"a", ":"}, Kind::Room, "", 1},
        {"colon not first", {"x :hall"}, Kind::Room, "hall", -1},
        {"name is compared case-sensitively", {":Hall"}, Kind::Room, "hall", -1},
        {"a prefix is no match", {":hallway"}, Kind::Room, "hall", -1},
        {"the first of two equal labels", {":a", ":b", ":a"}, Kind::Room, "a", 0},
        {"a label with an unclosed quote is still a room", {":it's"}, Kind::Room, "it's", 0},
        {"no lines", {}, Kind::Room, "hall", -1},

        // Functions: the signature runs up to and including the first ")".
        {"one-line function found by f(a)", {"x = 1", "function f(a) return a end"}, Kind::Function, "f(a)", 1},
        {"comment after the signature", {"function f(a) -- comment"}, Kind::Function, "f(a)", 0},
        {"blanks inside are dropped", {"function go_room (name, from)"}, Kind::Function, "go_room(name,from)", 0},
        {"no parenthesis: all the words", {"function f"}, Kind::Function, "f", 0},
        {"field function", {"  function t.m(x)"}, Kind::Function, "t.m(x)", 0},
        {"quoted argument decoded", {"function f('a b')"}, Kind::Function, "f(a b)", 0},
        {"Function in another case", {"Function f()"}, Kind::Function, "f()", -1},
        {"FUNCTION in capitals", {"FUNCTION f()"}, Kind::Function, "f()", -1},
        {"local function", {"local function f()"}, Kind::Function, "f()", -1},
        {"the signature must equal, not start", {"function f(a)"}, Kind::Function, "f(", -1},
        {"a lone function names nothing", {"function"}, Kind::Function, "", -1},
        {"an empty quoted name names nothing", {"function '' (a)"}, Kind::Function, "(a)", -1},
        {"a room is no function", {":f()"}, Kind::Function, "f()", -1},
        {"the first of two definitions", {"function f()", "function f()"}, Kind::Function, "f()", 0},

        // An unsplittable line is no landmark, and the search goes on after it.
        {"unclosed quote skipped", {"function g() s = 'open", "function g()"}, Kind::Function, "g()", 1},
        {"unsplittable room label before a definition", {":it's", "function h()"}, Kind::Function, "h()", 1},
        {"4096 bytes skipped", {LongDefinition(4096), "function g()"}, Kind::Function, "g()", 1},
        {"4095 bytes split normally", {LongDefinition(4095), "function g()"}, Kind::Function, "g()", 0},
        {"only unsplittable lines", {"function f(it's)"}, Kind::Function, "f(it", -1},
    };
    return cases;
}

} // namespace

TEST(LandmarkSearch, FindsTheLineAsTheOutlineNamesIt)
{
    for (const Case& c : Cases()) {
        const int found = c.kind == Kind::Room ? FindRoomLine(c.lines, c.name)
                                               : FindFunctionLine(c.lines, c.name);
        // EXPECT rather than ASSERT, so one failing case does not hide those after it.
        EXPECT_EQ(found, c.expected) << c.what;
    }
}
