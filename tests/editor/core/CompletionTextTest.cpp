#include "editor/core/CompletionText.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Runs as "{colour flags +shift}text", colour "own" or "r.g.b".
std::string Describe(const std::string& text, bool bold = true)
{
    TextStyle initial;
    initial.Bold = bold;
    std::string out;
    for (const DrawRun& r : WalkCompletionText(text, initial)) {
        out += "{";
        out += r.Style.OwnColour ? std::string("own")
                                 : std::to_string(r.Style.Colour.R) + "." + std::to_string(r.Style.Colour.G)
                                       + "." + std::to_string(r.Style.Colour.B);
        if (r.Style.Bold)
            out += " B";
        if (r.Style.Italic)
            out += " I";
        if (r.Style.Underline)
            out += " U";
        if (r.PenShift)
            out += " +" + std::to_string(r.PenShift);
        out += "}" + r.Text;
    }
    return out;
}

std::string Bytes(std::initializer_list<int> codes, const std::string& tail = "")
{
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s + tail;
}
} // namespace

TEST(CompletionText, PlainTextKeepsTheListFont)
{
    EXPECT_EQ(Describe("print"), "{own B}print");
    EXPECT_EQ(Describe("print", false), "{own}print");
    EXPECT_EQ(Describe("\xCF\xF0\xE8"), "{own B}\xCF\xF0\xE8");
    EXPECT_EQ(Describe(""), "");
}

TEST(CompletionText, AFunctionSignatureDrawsItsArgumentsInBlue)
{
    // name in the list's bold font; "(" and the arguments blue without bold;
    // ")" still blue, after which black bold
    EXPECT_EQ(Describe("go_room(name,from)"), "{own B}go_room{0.0.255}(name,from)");
    EXPECT_EQ(Describe("f(a) x"), "{own B}f{0.0.255}(a){0.0.0 B} x");
    EXPECT_EQ(Describe("f)("), "{own B}f){0.0.255}(");
}

TEST(CompletionText, EveryCodeOfTheTable)
{
    struct Case {
        std::string Text;
        std::string Runs;
        bool Bold = true; // the list font's own bold
    };
    const Case cases[] = {
        {Bytes({15, 0, 0, 128}, "hall"), "{0.0.128 B}hall"},
        {Bytes({15, 200, 10, 20}, "a") + Bytes({15, 1, 2, 3}, "b"), "{200.10.20 B}a{1.2.3 B}b"},
        {"a" + Bytes({30}, "b"), "{own B}a{128.0.0 B}b"},
        {Bytes({1, 'x', 'y', 'z'}, "a") + Bytes({2, 9, 15, 30}, "b"), "{own B}ab"},
        {Bytes({3, 'b'}, "a") + Bytes({3, 'I'}, "b") + Bytes({3, 'U'}, "c"), "{own}a{own I}b{own I U}c"},
        {Bytes({3, 'i'}, "") + Bytes({3, 'u'}, "") + Bytes({3, 'B'}, "a"), "{own B}a"},
        {Bytes({3, 'z'}, "a") + Bytes({3, '('}, "b"), "{own B}ab"},
        // tabs: the first adds bold, the next removes it and moves the pen
        {"a\tb\tc\td", "{own}a{own B}b{own +1}c{own B}d", false},
        {"\t\tx", "{own +1}x", false},
        {"\tx", "{own B}x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(c.Text, c.Bold), c.Runs) << "text of " << c.Text.size() << " bytes";
}

TEST(CompletionText, ACodeCutOffByTheEndDrawsNothingAndReadsNoFurther)
{
    const std::string cut[] = {
        Bytes({15}), Bytes({15, 0}), Bytes({15, 0, 0}), Bytes({1, 'a', 'b'}), Bytes({2}), Bytes({3}),
    };
    for (const auto& tail : cut) {
        // the walk works on a copy cut to its own size, so a read past it shows under ASan
        const std::string text = "ab" + tail;
        EXPECT_EQ(Describe(text), "{own B}ab") << "tail of " << tail.size() << " bytes";
    }
}
