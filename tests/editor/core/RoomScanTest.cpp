/*
 * Checks what ScanRoomLine reads from one Windows-1251 line of a quest script: links, prose words,
 * a function's caption and the end state. Words and state are compared with a slow model walk on
 * random lines, the caption with what the split words of the line give, and links with fixed
 * tables. The state is an int of bits, where tag, code and HTML comment flags share room with the
 * highlighter's block. The scan mode is shared as well, so the test that changes it sets Classic
 * again.
 */
#include "editor/core/OutlineScan.h"
#include "editor/core/RoomScan.h"
#include "editor/core/ScanMode.h"
#include "editor/core/ScriptScanner.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using namespace RoomScanState;

// Codes from 192 up are the Cyrillic letters of Windows-1251, with Ё (0xA8) and ё (0xB8) apart
// below them. The parameter is unsigned because such a letter in a signed char is negative and
// would fail c >= 192.
bool WordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 192
        || c == 0xA8 || c == 0xB8;
}

// Matches the name in either case and as a whole word: "<LUA" at the end of a line counts, "<luax"
// and "<lua_" do not.
bool LuaAt(const std::string& line, size_t at)
{
    if (at + 3 > line.size())
        return false;
    for (size_t k = 0; k < 3; ++k)
        if ((line[at + k] | 0x20) != "lua"[k])
            return false;
    return at + 3 >= line.size() || !WordByte(static_cast<unsigned char>(line[at + 3]));
}

// The walk over tags, HTML comments, code and prose words, byte by byte, as the rule
// reads: what the scanner's shortcuts must give for a line the highlighter finds no
// comment in.
int WalkByteByByte(const std::string& line, int state, int& words)
{
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        // The order of these tests is the precedence of the states: an HTML comment hides an open
        // tag, and a tag hides code. The hidden bits stay set, so the walk goes on in them after
        // "-->".
        if (state & InHtmlComment) {
            const size_t close = line.find("-->", i);
            if (close == std::string::npos)
                return state;
            state &= ~InHtmlComment;
            i = close + 3;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (state & InTag) {
            if (c == '>') {
                state &= ~InTag;
                // Code begins after the ">" of its opening tag: "<lua x=1>" is walked with InTag
                // and OpeningCode set, and here both give way to InCode.
                if (state & OpeningCode)
                    state = (state & ~OpeningCode) | InCode;
            }
            ++i;
            continue;
        }
        if (c == '<') {
            // Must come before the tag test below, which takes "<!" for the start of a tag. Inside
            // code "<!--" has no meaning.
            if (!(state & InCode) && line.compare(i, 4, "<!--") == 0) {
                state |= InHtmlComment;
                i += 4;
                continue;
            }
            const bool closing = i + 1 < n && line[i + 1] == '/';
            const size_t nameAt = i + 1 + size_t(closing);
            const bool isCode = LuaAt(line, nameAt);
            if (state & InCode) {
                // InTag makes the walk skip the rest of the closing tag up to its ">". Other tags
                // inside code, even "</luax>", are stepped over as code.
                if (closing && isCode) {
                    state = (state & ~InCode) | InTag;
                    i = nameAt + 3;
                } else {
                    ++i;
                }
                continue;
            }
            // In "< p" no name follows the "<", so it is plain text: it falls through to the last
            // step, and p counts as a word.
            if (nameAt < n && (WordByte(static_cast<unsigned char>(line[nameAt])) || line[nameAt] == '!')) {
                state |= InTag;
                if (isCode && !closing)
                    state |= OpeningCode;
                i = nameAt;
                continue;
            }
        }
        if (state & InCode) {
            ++i;
            continue;
        }
        // An entity such as "&nbsp;" is passed whole and is no word. Without the ";" it is plain
        // text: in "&x" the x counts as a word.
        if (c == '&') {
            size_t k = i + 1;
            while (k < n && (WordByte(static_cast<unsigned char>(line[k])) || line[k] == '#'))
                ++k;
            if (k < n && line[k] == ';' && k > i + 1) {
                i = k + 1;
                continue;
            }
        }
        if (WordByte(c)) {
            ++words;
            while (i < n && WordByte(static_cast<unsigned char>(line[i])))
                ++i;
            continue;
        }
        ++i;
    }
    return state;
}
} // namespace

TEST(RoomScan, ProseWordsAndTagStatesAreThoseOfTheByteByByteWalk)
{
    // No '-' nor '[': the highlighter finds no comment, so only the walk decides.
    const char* const pool[] = {"<", ">", "<p>", "</p>", "<lua>", "</LUA>", "<Lua x=1", "</luax>", "<lua_", "<!",
                                "<!>", "< p", "&nbsp;", "&#1;", "&;", "&x", "&", "слово", "Ёж", "ё", "_a9", " ",
                                "\t", "a", ",", "<a href='x'>", "/", "!", "x>y", "->", "—",
                                "ПрогулкаПоБерегуМоря", "a_long_name_of_code_42", "Z", "@`{"};
    // Bytes of no letter, the last letters, and the bytes beside letters and digits.
    const char raw[] = {'\x98', '\x01', '\xFF', '\xC0', '@', '`', '{', '/', ':', '\x7F', '\x80',
                        '\xBF', '\xA7', '\xA9', '\xB7', '\xB9', '\xA8', '\xB8', '0', '9', '_'};
    std::mt19937 random(5);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (int k = int(random() % 24); k > 0; --k) {
            if (random() % 4 == 0)
                line += raw[random() % std::size(raw)];
            else
                line += Utf8ToWin1251(pool[random() % std::size(pool)]);
        }
        if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] == ':')
            continue; // a label: no prose
        const int start = int(random() % 16) << 2; // every mix of code, tag, HTML comment, opening code
        int words = 0;
        const int end = WalkByteByByte(line, start, words);
        const LineFacts facts = ScanRoomLine(line, start, LinkPatterns());
        ASSERT_EQ(facts.ProseWords, words) << line << " from " << start;
        ASSERT_EQ(facts.EndState, end) << line << " from " << start;
        ++compared;
    }
    // At most 999 of the 20000 rounds may be skipped as labels; a wider skip would leave the test
    // passing on few lines.
    EXPECT_GT(compared, 19000);
}

// A name must match whole and have "=" and a value, which may stand in either quotes or bare. The
// last case shows values that are not room targets: a .pua file, a "#" anchor and one starting
// with "http:".
TEST(RoomScan, AttributeNamesAreFoundInEitherCaseAsWholeWords)
{
    LinkPatterns patterns;
    patterns.Attributes = {"href", Utf8ToWin1251("Ссылка"), "9x"};
    struct Case {
        const char* Line;
        std::vector<std::string> Targets;
    };
    const Case cases[] = {
        {"<a HREF=\"зал\">", {"зал"}},
        {"<a hReF = 'двор' href=сад>", {"двор", "сад"}},
        {"<a xhref=\"нет\" hrefx=\"нет\">", {}},
        {"href", {}},
        {"<a href>", {}},
        {"h=1 <a href=\"конец\"", {"конец"}},
        {"<b Ссылка=\"пруд\" ссылка=\"лес\">", {"пруд"}}, // only ASCII letters fold
        {"<i 9X=\"поле\">", {"поле"}},
        {"<a href=\"a.pua\"> <a href=\"#x\"> <a href=\"http:y\">", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> targets;
        const LineFacts facts = ScanRoomLine(Utf8ToWin1251(c.Line), 0, patterns);
        for (const LinkAt& link : facts.Links())
            targets.push_back(Win1251ToUtf8(link.Target));
        EXPECT_EQ(targets, c.Targets) << c.Line;
    }
}

TEST(RoomScan, LinksAndCommentsAreFoundByTheOneByteThatStartsThemWhereverItStands)
{
    // Each line holds one kind of the bytes a link's value, a call's argument or a comment
    // needs, after prose of every length: within the first sixteen bytes, across them, after.
    struct Case {
        const char* Text;
        std::vector<std::string> Targets;
        int Block; // the highlighter's block the line ends in
    };
    const Case cases[] = {
        {"goto_room [[зал]]", {"зал"}, ScanState::Normal},
        {"goto_room 'зал'", {"зал"}, ScanState::Normal},
        {"goto_room \"зал\"", {"зал"}, ScanState::Normal},
        {"goto_room(зал)", {}, ScanState::Normal},
        {"<a href=зал>", {"зал"}, ScanState::Normal},
        {"<a href зал>", {}, ScanState::Normal},
        {"-- <a href=зал>", {}, ScanState::Normal},
        {"-/ goto_room [[зал]]", {}, ScanState::Normal},
        {"--[[ goto_room 'зал'", {}, ScanState::BlockComment},
        {"-* <a href=зал>", {}, ScanState::BlockComment},
        {"[[ зал", {}, ScanState::LongBracket},
    };
    // The added space starts the text at prose + 1: after 14 letters at offset 15, the last of the
    // first sixteen bytes, after 15 at offset 16. It also keeps the letters from joining the
    // call's name.
    for (size_t prose : {0, 3, 9, 14, 15, 16, 17, 30, 31, 47, 60}) {
        for (const Case& c : cases) {
            const std::string line = std::string(prose, 'x') + " " + Utf8ToWin1251(c.Text);
            const LineFacts facts = ScanRoomLine(line, 0, LinkPatterns());
            std::vector<std::string> targets;
            for (const LinkAt& link : facts.Links())
                targets.push_back(Win1251ToUtf8(link.Target));
            EXPECT_EQ(targets, c.Targets) << line;
            // The end state can hold tag and code bits too, so only the masked part compares with
            // a ScanState value.
            EXPECT_EQ(facts.EndState & BlockMask, c.Block) << line;
        }
    }
}

TEST(RoomScan, DefinitionsAreThoseTheWordsOfTheLineGive)
{
    // Lines whose first word is looked at without splitting them: the caption must be the
    // one the split line gives, in both ways of reading scripts.
    const std::vector<std::string> lines = {
        "function go(a, b) end", "  function  go ( a )", "function", "function ''", "functions x()", "function_x()",
        "function9()", "functionx y()", "for i = 1, 2 do", "local x = 1", "local function split(s, sep)",
        "local  function go() end", "local\tfunction go()", "localfunction f()", "local functionx()",
        "locals function f()", "'function' go()", "'' function go()", "#102#117#110#99#116#105#111#110 go()",
        "' ' function go()", "'open function", "function 'open", "f", "l", "lua", "if x then",
    };
    for (const ScanMode mode : {ScanMode::Classic, ScanMode::ExactLua}) {
        // Neither side takes the mode as an argument, so it is set before both read the line.
        SetScanMode(mode);
        for (const std::string& line : lines) {
            std::string want;
            // When the line's words cannot be read, want stays empty, and ScanRoomLine must report
            // no function without throwing.
            try {
                const sarray words = SplitWords(line);
                if (DefinesNamedFunction(words))
                    want = FunctionSignature(words);
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(ScanRoomLine(line, 0, LinkPatterns()).Function(), want)
                << line << (mode == ScanMode::ExactLua ? " read as Lua" : "");
        }
    }
    // Leaves Classic in force for the tests that run after this one. The two checks below fix
    // actual captions, since the loop shows only that two ways of reading agree.
    SetScanMode(ScanMode::Classic);
    EXPECT_EQ(ScanRoomLine("local function split(s)", 0, LinkPatterns()).Function(), "");
    EXPECT_EQ(ScanRoomLine("  function go(a)", 0, LinkPatterns()).Function(), "go(a)");
}
