#pragma once
// A quest script for the spelling check, built the same every time: about 20,000 words of
// Russian prose in HTML and in Lua strings, with Lua code, comments and rooms around it.
// Exactly 30 misspelt words stand in the prose; more stand in comments, room names (their
// ":" lines, links and goto_room strings, and prose that names them), Lua variables and
// Latin code, where none of them is to be underlined.
#include <ostream>
#include <string>
#include <vector>

struct SpellFixtureWord {
    size_t Line = 0;
    std::string Word; // Windows-1251
    bool operator<(const SpellFixtureWord& o) const { return Line != o.Line ? Line < o.Line : Word < o.Word; }
    bool operator==(const SpellFixtureWord& o) const { return Line == o.Line && Word == o.Word; }
};

// "line: word" in UTF-8, for the tests' messages.
std::ostream& operator<<(std::ostream& out, const SpellFixtureWord& word);

struct SpellFixture {
    std::vector<std::string> Lines; // Windows-1251, no line ends
    std::vector<SpellFixtureWord> InProse;    // the 30 to be underlined
    std::vector<SpellFixtureWord> InComments; // underlined only when comments are checked
    size_t WordCount = 0;                     // Cyrillic words of the whole script
};

SpellFixture MakeSpellFixture();

// What the fixture is made of (Windows-1251): the words the dictionary must know, and the
// misspellings it must not (those of the prose, comments, room names and variables).
std::vector<std::string> SpellFixtureRealWords();
std::vector<std::string> SpellFixtureMisspellings();
