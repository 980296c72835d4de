// Which words of a script the spelling check looks at, and what the Russian dictionary
// says of them: cases line by line, then the 20,000-word fixture with its 30 misspellings.
#include "editor/core/OutlineScan.h"
#include "editor/core/ProjectWords.h"
#include "editor/core/SpellDictionary.h"
#include "editor/core/SpellWords.h"
#include "support/SpellFixture.h"
#include "support/TempDir.h"
#include "text/CodePage.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

std::string Cp(const std::string& utf8)
{
    // The literals here are UTF-8, while the checked functions take Windows-1251, one byte a
    // letter. Word offsets and lengths therefore count letters in the converted line.
    return Utf8ToWin1251(utf8);
}

// The words of lines (each started from the state the one before ended in), joined by "|".
std::string WordsOf(const std::vector<std::string>& utf8Lines, bool comments = false,
                    const std::vector<std::string>& names = {})
{
    SpellNames spared;
    std::vector<std::string> cpNames;
    for (const std::string& n : names)
        cpNames.push_back(Cp(n));
    spared.Assign(cpNames);
    std::string out;
    int state = 0;
    for (const std::string& utf8 : utf8Lines) {
        const std::string line = Cp(utf8) + "\r\n";
        std::vector<SpellWord> words;
        // The returned state is fed into the next line. For "раз --[[ два" it records the open
        // block, so the next line, "три ]] четыре", starts inside the comment and yields just
        // "четыре".
        state = FindSpellWords(line, state, spared, comments, words);
        // Start and Length refer to the Windows-1251 line, so the word is cut out first and
        // converted to UTF-8 after; cutting the UTF-8 text would land in the wrong place.
        for (const SpellWord& w : words)
            out += (out.empty() ? "" : "|") + Win1251ToUtf8(line.substr(size_t(w.Start), size_t(w.Length)));
    }
    return out;
}

struct WordsCase {
    const char* What;
    std::vector<std::string> Lines;
    bool Comments;
    std::vector<std::string> Names;
    const char* Expected;
};

TEST(SpellWords, ProseIsCheckedAndCodeTagsCommentsAndNamesAreNot)
{
    const WordsCase cases[] = {
        {"HTML text, tags left out", {"<p>Вы стоите у маяка.</p>"}, false, {}, "Вы|стоите|у|маяка"},
        {"a tag's attributes are not prose", {"<a href=\"дверь\" title='тень'>Подойти к двери</a>"}, false, {}, "Подойти|к|двери"},
        {"a tag over two lines", {"<a href=\"x\"", "  title=\"подсказка\">Текст</a>"}, false, {}, "Текст"},
        {"a room line is a name", {":старый маяк", "Старый маяк"}, false, {}, "Старый|маяк"},
        {"Lua: strings are prose, code is not",
         {"<lua>", "local счёт = 1", "say(\"Ключ подходит\") if a < b then x = 'да' end", "</lua>", "После"},
         false, {}, "Ключ|подходит|да|После"},
        {"a long bracket string over lines", {"<lua>", "t = [[Мокрый песок", "и чайки]] .. имя", "</lua>"}, false, {}, "Мокрый|песок|и|чайки"},
        {"line comments", {"текст -- заметка", "<lua>", "x = 1 -- в коде", "</lua>"}, false, {}, "текст"},
        {"line comments, checked", {"текст -- заметка", "<lua>", "x = 1 -- в коде", "</lua>"}, true, {}, "текст|заметка|в|коде"},
        {"block comments", {"раз --[[ два", "три ]] четыре", "-* пять *- шесть"}, false, {}, "раз|четыре"},
        {"block comments, checked", {"раз --[[ два", "три ]] четыре"}, true, {}, "раз|два|три|четыре"},
        {"Latin, digits and _ make a word code", {"has_ключ ключ2 Ключ okей &nbsp;ok"}, false, {}, "Ключ"},
        {"Ё and ё are letters", {"ёлка Ёж всё"}, false, {}, "ёлка|Ёж|всё"},
        {"a hyphen inside a word joins it", {"кто-нибудь слово- -ещё по-русски"}, false, {}, "кто-нибудь|слово|ещё|по-русски"},
        {"names, every word, any case", {"Старый дом у МАЯКА, пещра-дом"}, false, {"старый маяка", "пещра", "describe_shore"}, "дом|у"},
        {"a name with code in it spares nothing", {"комната в доме"}, false, {"комната2"}, "комната|в|доме"},
        {"an HTML comment is a comment", {"<!-- заметка --> раз"}, false, {}, ""},
        {"a comparison in prose is no tag", {"<p>раз < два</p>"}, false, {}, "раз|два"},
        {"after </lua> it is HTML again", {"<LUA>x = имя</Lua> Привет"}, false, {}, "Привет"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(WordsOf(c.Lines, c.Comments, c.Names), c.Expected) << c.What;
}

TEST(SpellWords, StatesCarryLuaTagsAndBlocksToTheNextLine)
{
    SpellNames none;
    std::vector<SpellWord> words;
    EXPECT_EQ(FindSpellWords(Cp("<lua> x = 1"), 0, none, false, words), SpellState::InLua);
    EXPECT_EQ(FindSpellWords(Cp("<a href=\"дверь\""), 0, none, false, words), SpellState::InTag);
    // The state is a set of bits. A block comment opened inside Lua keeps the InLua bit next to
    // its own, so the next line knows both that it is in a comment and what surrounds it.
    EXPECT_EQ(FindSpellWords(Cp("--[[ раз"), SpellState::InLua, none, false, words),
              SpellState::InLua | 0x2);
    EXPECT_TRUE(words.empty());
}

// Loads the Russian dictionary once for the suite; its tests share it and just query it, so their
// order does not matter.
class Dictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // FindRussian gives the path without a suffix, or an empty string when it finds no
        // dictionary; the two files differ in suffix alone.
        const std::string base = SpellDictionary::FindRussian();
        ASSERT_FALSE(base.empty()) << "the Russian dictionary (hunspell-ru) is not installed";
        Dict = std::make_unique<SpellDictionary>(base + ".aff", base + ".dic");
    }
    static void TearDownTestSuite() { Dict.reset(); }
    static std::unique_ptr<SpellDictionary> Dict;
};
std::unique_ptr<SpellDictionary> Dictionary::Dict;

TEST_F(Dictionary, SpeaksWindows1251)
{
    EXPECT_TRUE(Dict->Knows(Cp("ёлка")));
    EXPECT_TRUE(Dict->Knows(Cp("Берёте")));
    EXPECT_FALSE(Dict->Knows(Cp("пещра")));
    const std::vector<std::string> s = Dict->Suggest(Cp("пещра"));
    EXPECT_NE(std::find(s.begin(), s.end(), Cp("пещера")), s.end());
}

TEST_F(Dictionary, MissingFilesAreNamed)
{
    TempDir dir;
    // The folder list given here replaces the usual places; with those still searched, the
    // installed dictionary would be found and the result would not be empty.
    EXPECT_EQ(SpellDictionary::FindRussian({dir.Path.string()}), "");
    try {
        SpellDictionary missing(dir.Path.string() + "/ru_RU.aff", dir.Path.string() + "/ru_RU.dic");
        FAIL() << "a missing dictionary was read";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("ru_RU.aff"), std::string::npos) << e.what();
    }
}

// Every flagged word of the lines, as the editor flags them.
std::vector<SpellFixtureWord> Flagged(const std::vector<std::string>& lines, const SpellDictionary& dict,
                                      bool comments, const ProjectWords* own = nullptr)
{
    TextLines text(lines);
    SpellNames names;
    std::vector<std::string> landmarks;
    // Landmarks are gathered from the whole text before any line is checked, so a name is spared
    // even in lines above the place that defines it.
    for (const OutlineStep& step : ScanLandmarks(text))
        landmarks.push_back(step.Keyword);
    names.Assign(landmarks);
    std::vector<SpellFixtureWord> flagged;
    int state = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        std::vector<SpellWord> words;
        state = FindSpellWords(lines[l], state, names, comments, words);
        for (const SpellWord& w : words) {
            const std::string word = lines[l].substr(size_t(w.Start), size_t(w.Length));
            // The project's own words are asked after the dictionary has refused a word; a null
            // own means that no such list is used.
            if (!dict.Knows(word) && !(own && own->Contains(word.data(), word.size())))
                flagged.push_back(SpellFixtureWord{l, word});
        }
    }
    std::sort(flagged.begin(), flagged.end());
    return flagged;
}

// Tests the fixture against the installed dictionary, so that a disagreement over one word is
// named here and not buried in the comparison of the next test.
TEST_F(Dictionary, FixtureWordsAreWhatTheyClaim)
{
    for (const std::string& w : SpellFixtureRealWords())
        EXPECT_TRUE(Dict->Knows(w)) << Win1251ToUtf8(w);
    for (const std::string& w : SpellFixtureMisspellings())
        EXPECT_FALSE(Dict->Knows(w)) << Win1251ToUtf8(w);
}

TEST_F(Dictionary, FixtureFlagsExactlyItsThirtyMisspellings)
{
    const SpellFixture fixture = MakeSpellFixture();
    ASSERT_EQ(fixture.InProse.size(), 30u);
    ASSERT_EQ(fixture.InComments.size(), 10u);
    EXPECT_GT(fixture.WordCount, 19000u);
    EXPECT_LT(fixture.WordCount, 25000u);

    std::vector<SpellFixtureWord> prose = fixture.InProse;
    std::sort(prose.begin(), prose.end());
    EXPECT_EQ(Flagged(fixture.Lines, *Dict, false), prose);

    std::vector<SpellFixtureWord> all = prose;
    // Turning comments on must add the 10 comment words and lose none of the 30 in prose, so 40
    // entries are expected.
    all.insert(all.end(), fixture.InComments.begin(), fixture.InComments.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(Flagged(fixture.Lines, *Dict, true), all);
}

TEST_F(Dictionary, ProjectWordsAreSparedInAnyCase)
{
    TempDir dir;
    const std::string path = dir.Path.string() + "/quest.dic";
    const SpellFixture fixture = MakeSpellFixture();
    {
        ProjectWords own(path);
        // Added in lower case, while the fixture's misspelling is "Превет" with a capital:
        // matching has to ignore case.
        own.Add(Cp("превет"));
        own.Add(fixture.InProse.back().Word);
    }
    // A second object knows just what the file holds, so the words spared below have been through
    // the disk.
    ProjectWords again(path);
    std::vector<SpellFixtureWord> flagged = Flagged(fixture.Lines, *Dict, false, &again);
    // 30 misspellings less the two added words.
    EXPECT_EQ(flagged.size(), 28u);
    for (const SpellFixtureWord& w : flagged)
        EXPECT_NE(Win1251ToUtf8(w.Word), "Превет");
}

TEST(ProjectWords, FileBesideTheProjectInWindows1251CrLf)
{
    // Only a suffix of the file name is replaced by .dic: the dot in the folder игра.v1 and the
    // leading dot of .hidden do not start one. An empty path stays empty.
    const std::pair<const char*, const char*> paths[] = {
        {"/q/treasure.xml", "/q/treasure.dic"},
        {"C:\\Квест\\игра.v1\\квест", "C:\\Квест\\игра.v1\\квест.dic"},
        {"/q/.hidden", "/q/.hidden.dic"},
        {"", ""},
    };
    for (const auto& p : paths)
        EXPECT_EQ(ProjectDictionaryPath(Cp(p.first)), Cp(p.second)) << p.first;

    TempDir dir;
    const std::string path = dir.Path.string() + "/quest.dic";
    ProjectWords own(path);
    EXPECT_FALSE(own.Contains("x", 1));
    own.Add(Cp("Зудерия"));
    own.Add(Cp("зудерия")); // the same word: kept once
    own.Add(Cp("ёрш"));
    // Read while own is still alive, so Add has to write at once. The first spelling is the one
    // kept, here with its capital.
    EXPECT_EQ(ReadFileBytes(QString::fromStdString(path)), Cp("Зудерия\r\nёрш\r\n"));
    ProjectWords again(path);
    // 7 is the length in bytes, equal to the letters in Windows-1251; UTF-8 would need 14.
    EXPECT_TRUE(again.Contains(Cp("ЗУДЕРИЯ").data(), 7));
    EXPECT_TRUE(again.Contains(Cp("Ёрш").data(), 3));

    // Braces, because with round brackets this would declare a function. With no path there is
    // nowhere to save, and Add reports that by throwing.
    ProjectWords unsaved{std::string()};
    EXPECT_THROW(unsaved.Add(Cp("слово")), std::runtime_error);
}

} // namespace
