/*
 * Checks an index of rooms and links kept per project and file, together with the code that uses
 * it: the problem finder, the statistics and the renaming. The tests of a fuzzy name filter are
 * here too. Text is written as UTF-8 literals, turned into Windows-1251 lines on the way in,
 * handed over with SetFile, read back through Graph, and turned back into UTF-8 strings for
 * comparison. Several tests share one small quest, built anew for each by QuestIndex, so that one
 * test's changes cannot reach another. Their expected values hold line numbers, byte columns and
 * word counts of that quest, so a change to its text shifts several lists at once.
 */
#include "editor/core/RoomIndex.h"
#include "editor/core/RoomProblems.h"
#include "editor/core/RoomStatistics.h"
#include "editor/core/FuzzyFilter.h"
#include "editor/core/RoomRename.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {
// The tested code takes Windows-1251, where a Cyrillic letter is one byte: "зал" is 6 bytes in
// this source and 3 after the call. Passing a literal without it would double the columns taken up
// by Russian text, and names would not match.
std::string W(const std::string& utf8)
{
    return Utf8ToWin1251(utf8);
}

// The way back, used on names before they are compared or printed, so that the expected strings
// can stay readable UTF-8 literals.
std::string U(const std::string& cp1251)
{
    return Win1251ToUtf8(cp1251);
}

TextLines Lines(const std::vector<std::string>& utf8)
{
    TextLines lines;
    for (const std::string& line : utf8)
        lines.push_back(W(line));
    return lines;
}

// A small quest in three modules: links in each form, links in comments, a room defined
// twice, an island of two rooms linking only each other, dead ends, and a link from
// module code outside any room.
const std::vector<std::string> kMain = {
    "-- Главный файл: <a href=\"подвал\"> здесь не ссылка",        // 0
    ":начало",                                                      // 1
    "<p>Вы у входа. Дует ветер.</p>",                               // 2
    "<a href=\"зал\">В зал</a> <a href=\"http://example.org\">сайт</a> <a href=\"title.png\">x</a> <a href=\"#верх\">y</a>",
    "<lua>",                                                        // 4
    "goto_room(\"двор\") -- goto_room(\"чердак\")",                 // 5
    "</lua>",                                                       // 6
    ":зал",                                                         // 7
    "<a HREF='кухня'>На кухню</a>",                                 // 8
    "--[[ goto_room(\"подвал\")",                                   // 9
    "     <a href=\"подвал\"> ]]",                                  // 10
    "<!-- <a href=\"чердак\">",                                     // 11
    " <a href=\"чердак\"> -->",                                     // 12
    "<a href=\"нет такой\">Куда-то</a>",                            // 13
    ":двор",                                                        // 14
    "<a href=начало>Назад</a>",                                     // 15
};
const std::vector<std::string> kRooms = {
    ":кухня",                                         // 0
    "<lua>goto_room 'зал' goto_room [[тупик]]</lua>", // 1
    "  :тупик  ",                                     // 2
    "<p>Здесь ничего нет.</p>",                       // 3
    ":двор",                                          // 4
    "<a href=\"начало\">",                            // 5
    ":остров-1",                                      // 6
    "<a href=\"остров-2\">",                          // 7
    ":остров-2",                                      // 8
    "<a href=\"остров-1\">",                          // 9
};
const std::vector<std::string> kUtil = {
    "function jump(x)",          // 0
    "  goto_room(\"ёлка\")",     // 1
    "end",                       // 2
    ":Ёлка",                     // 3
};

RoomIndex QuestIndex()
{
    RoomIndex index;
    index.SetFile(1, "main.pua", true, Lines(kMain));
    index.SetFile(1, "rooms.pua", false, Lines(kRooms));
    index.SetFile(1, "lib\\util.pua", false, Lines(kUtil));
    return index;
}

// Gives "kind file:line:column name", for example "missing main.pua:13:9 нет такой". The kind is
// used as an index into the table, so the strings must stay in the order of the enumeration's
// values. Problems about a room itself are expected at column 0, even for the indented label "
// :тупик  ".
std::string Describe(const RoomGraph& graph, const RoomProblem& p)
{
    static const char* const kinds[] = {"missing", "twice", "unreachable", "dead end"};
    return std::string(kinds[int(p.Kind)]) + " " + graph.Files[size_t(p.File)].Name + ":" + std::to_string(p.Line) + ":"
        + std::to_string(p.Column) + " " + U(p.Name);
}

// Keeps the order in which the problems are found, so the expected lists check that too: grouped
// by kind, and within a kind by file and line. With default checks all four kinds are reported.
std::vector<std::string> Problems(const RoomGraph& graph, const RoomChecks& checks = RoomChecks())
{
    std::vector<std::string> out;
    for (const RoomProblem& p : FindRoomProblems(graph, checks))
        out.push_back(Describe(graph, p));
    return out;
}

// A negative FromRoom means the link stands outside a room. The " <- room" part is then left out,
// because the value cast to size_t would index far past the end of Rooms.
std::vector<std::string> LinkList(const RoomGraph& graph)
{
    std::vector<std::string> out;
    for (const RoomGraph::Link& l : graph.Links)
        out.push_back(graph.Files[size_t(l.File)].Name + ":" + std::to_string(l.Line) + ":" + std::to_string(l.Column)
                      + " " + U(l.Target) + (l.FromRoom < 0 ? "" : " <- " + U(graph.Rooms[size_t(l.FromRoom)].Name)));
    return out;
}
} // namespace

TEST(RoomIndex, FindsTheRoomsAndLinksOfTheQuest)
{
    const RoomGraph graph = QuestIndex().Graph(1);
    std::vector<std::string> rooms;
    for (const RoomGraph::Room& r : graph.Rooms)
        rooms.push_back(graph.Files[size_t(r.File)].Name + ":" + std::to_string(r.Line) + " " + U(r.Name));
    EXPECT_EQ(rooms, (std::vector<std::string>{"main.pua:1 начало", "main.pua:7 зал", "main.pua:14 двор",
                                               "rooms.pua:0 кухня", "rooms.pua:2 тупик", "rooms.pua:4 двор",
                                               "rooms.pua:6 остров-1", "rooms.pua:8 остров-2", "lib\\util.pua:3 Ёлка"}));
    // An index into Rooms, not a line number: 0 is "начало", the first room of the main file.
    EXPECT_EQ(graph.StartRoom, 0);
    // Columns are byte offsets of the target in the Windows-1251 line; nothing from a
    // comment, a URL, a file or an anchor.
    EXPECT_EQ(LinkList(graph), (std::vector<std::string>{
                                   "main.pua:3:9 зал <- начало",
                                   "main.pua:5:11 двор <- начало",
                                   "main.pua:8:9 кухня <- зал",
                                   "main.pua:13:9 нет такой <- зал",
                                   "main.pua:15:8 начало <- двор",
                                   "rooms.pua:1:16 зал <- кухня",
                                   "rooms.pua:1:33 тупик <- кухня",
                                   "rooms.pua:5:9 начало <- двор",
                                   "rooms.pua:7:9 остров-2 <- остров-1",
                                   "rooms.pua:9:9 остров-1 <- остров-2",
                                   "lib\\util.pua:1:13 ёлка",
                               }));
    ASSERT_EQ(graph.Functions.size(), 1u);
    EXPECT_EQ(graph.Functions[0].Caption, "jump(x)");
}

// From "начало" the links lead to "зал" and "двор", from "зал" to "кухня" and from there to
// "тупик". The island's rooms link to each other, so they are no dead ends, yet no path reaches
// them. Both definitions of "двор" are listed as double, but neither as unreachable, since a link
// names a room and not a definition. "Ёлка" shows that one room can have two problems.
TEST(RoomIndex, ReportsExactlyTheQuestsProblems)
{
    const RoomGraph graph = QuestIndex().Graph(1);
    EXPECT_EQ(Problems(graph), (std::vector<std::string>{
                                   "missing main.pua:13:9 нет такой",
                                   // Ё and ё are different bytes: the module's link misses the room.
                                   "missing lib\\util.pua:1:13 ёлка",
                                   "twice main.pua:14:0 двор",
                                   "twice rooms.pua:4:0 двор",
                                   "unreachable rooms.pua:6:0 остров-1",
                                   "unreachable rooms.pua:8:0 остров-2",
                                   "unreachable lib\\util.pua:3:0 Ёлка",
                                   "dead end rooms.pua:2:0 тупик",
                                   "dead end lib\\util.pua:3:0 Ёлка",
                               }));
    // Only the double rooms and the dead ends stay switched on; their entries must be the same as
    // in the full list.
    RoomChecks some;
    some.MissingRooms = false;
    some.Unreachable = false;
    EXPECT_EQ(Problems(graph, some), (std::vector<std::string>{
                                         "twice main.pua:14:0 двор",
                                         "twice rooms.pua:4:0 двор",
                                         "dead end rooms.pua:2:0 тупик",
                                         "dead end lib\\util.pua:3:0 Ёлка",
                                     }));
}

TEST(RoomIndex, ProjectsAreApartAndAProjectWithoutStartRoomHasNoUnreachableRooms)
{
    RoomIndex index = QuestIndex();
    // The same file name as in project 1 must not replace that project's file: a file is known by
    // its project and name together. This main file holds no label, so there is no start room, and
    // "зал" in the other module does not stand in for one.
    index.SetFile(2, "main.pua", true, Lines({"<a href=\"зал\">"}));
    index.SetFile(2, "m.pua", false, Lines({":зал"}));
    const RoomGraph other = index.Graph(2);
    EXPECT_EQ(other.StartRoom, -1);
    // The main file's link is outside any room: it reaches "зал", which is no dead end's cause.
    EXPECT_EQ(Problems(other), (std::vector<std::string>{"dead end m.pua:0:0 зал"}));
    index.RemoveProject(1);
    EXPECT_EQ(index.Projects(), (std::vector<int>{2}));
}

TEST(RoomIndex, LinkPatternsAreASetting)
{
    LinkPatterns forms;
    forms.Attributes = {"data-room"};
    forms.JumpFunctions = {"walk", "go"};
    RoomIndex index;
    index.SetFile(1, "main.pua", true, Lines({":a", "<a href=\"b\" data-room=\"c\">", "walk('d') go(\"e\") goto_room(\"f\") ago(\"g\")"}));
    // With the default forms only the href to "b" and the goto_room to "f" count; the other three
    // targets are not links yet.
    EXPECT_EQ(LinkList(index.Graph(1)).size(), 2u);
    const TextLines text = Lines({":a", "<a href=\"b\" data-room=\"c\">", "walk('d') go(\"e\") goto_room(\"f\") ago(\"g\")"});
    // Changing the forms returns the files whose facts are out of date, and the caller has to hand
    // their text over again, as the next line does. Afterwards the old forms no longer count, and
    // "ago" must not match as "go", because a function's name is compared whole.
    EXPECT_EQ(index.SetPatterns(forms), (std::vector<std::pair<int, std::string>>{{1, "main.pua"}}));
    index.SetFile(1, "main.pua", true, text);
    EXPECT_EQ(LinkList(index.Graph(1)),
              (std::vector<std::string>{"main.pua:1:23 c <- a", "main.pua:2:6 d <- a", "main.pua:2:14 e <- a"}));
    EXPECT_EQ(SplitNameList(" goto_room,walk ;\n go "), (std::vector<std::string>{"goto_room", "walk", "go"}));
    EXPECT_EQ(JoinNameList({"goto_room", "walk"}), "goto_room, walk");
}

// The six words are "Три", "слова" and "здесь", parted by a blank and by &nbsp;, then "ещё" and
// "одно" after the closing lua tag, and "Ёж". The label, tags, both kinds of comment and the code
// inside lua blocks add nothing, also where a block opens and closes within one line.
TEST(RoomIndex, CountsWordsOfProseOnly)
{
    RoomIndex index;
    index.SetFile(1, "main.pua", true,
                  Lines({":a", "<p class=\"x\">Три слова&nbsp;здесь</p> -- и не эти", "<lua>", "local n = 1", "</lua> ещё одно",
                         "<!-- скрыто", "тоже -->", "<lua>x = 2</lua> Ёж"}));
    ASSERT_EQ(index.Graph(1).Rooms.size(), 1u);
    EXPECT_EQ(index.Graph(1).Rooms[0].ProseWords, 6);
}

namespace {
// Lines of every kind that changes the scan: labels, links in each form, comments that
// open and close blocks, code and tag blocks, lines that cannot be split.
const char* const kPool[] = {
    ":зал", "  :двор ", ":", "<a href=\"зал\">", "goto_room('двор')", "--[[ <a href=\"x\">", "]] <a href=\"y\">",
    "-* goto_room(\"z\")", "*/", "[[ long", "]]", "<lua>", "</lua>", "<!--", "--> <a href=\"w\">", "<a",
    "href=\"q\">", "слово и ещё", "function f(a)", "it's", "", "-- goto_room(\"c\")", "<lua x=1", ">",
};

// About a third of the lines join two pool entries, so that a block can close and another open on
// the same line. The result depends on the order and number of the pool's entries, so a change
// there gives different texts for the same seed.
std::string RandomLine(std::mt19937& random)
{
    std::string line = W(kPool[random() % std::size(kPool)]);
    if (random() % 3 == 0)
        line += " " + W(kPool[random() % std::size(kPool)]);
    return line;
}
} // namespace

// Compares facts kept up to date edit by edit with those of a full scan of the final text. The
// seeds are fixed and mt19937 yields the same numbers on every platform, so a seed named in a
// failure can be run again alone.
TEST(RoomIndex, AfterRandomEditsTheIndexEqualsOneBuiltAfresh)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        std::vector<std::string> text;
        for (int k = int(random() % 20); k > 0; --k)
            text.push_back(RandomLine(random));
        RoomIndex index;
        index.SetFile(1, "m.pua", true, TextLines(text));
        for (int edit = 0; edit < 30; ++edit) {
            // The position may equal the size, which means adding at the end; nothing can be
            // removed there. Elsewhere up to three lines go, but no more than are left: with 5
            // lines and position 4 the bound is min(4, 2), so 0 or 1 line is removed.
            const size_t first = text.empty() ? 0 : random() % (text.size() + 1);
            const size_t removed = first == text.size() ? 0 : random() % std::min<size_t>(4, text.size() - first + 1);
            std::vector<std::string> added;
            for (int k = int(random() % 4); k > 0; --k)
                added.push_back(RandomLine(random));
            // The text has to change before ReplaceLines is called, because the callback reads it
            // by line numbers that hold after the edit.
            text.erase(text.begin() + long(first), text.begin() + long(first + removed));
            text.insert(text.begin() + long(first), added.begin(), added.end());
            index.ReplaceLines(1, "m.pua", first, removed, added, [&text](size_t k) { return text[k]; });
        }
        // Compared once per seed, after all 30 edits, so the facts have passed through a whole run
        // of insertions and removals, including texts that started out or became empty.
        ASSERT_TRUE(*index.FactsOf(1, "m.pua") == ScanRoomFile(TextLines(text), index.Patterns())) << "seed " << seed;
    }
}

// Two counters tell the work apart: LinesScanned grows by all lines scanned, while read counts
// just those fetched through the callback. The replaced lines are passed in directly and so are
// not fetched.
TEST(RoomIndex, AnEditScansOnlyTheLinesWhoseStartStateChanged)
{
    std::vector<std::string> text(1000, "<a href=\"b\">");
    RoomIndex index;
    index.SetFile(1, "m.pua", true, TextLines(text));
    // The lines after a change are read only where the scan goes on.
    size_t read = 0;
    const auto lineAt = [&text, &read](size_t k) {
        ++read;
        return text[k];
    };
    // The counter runs on over the index's whole life and already includes the 1000 lines of
    // SetFile, hence the differences taken from here on.
    size_t before = index.LinesScanned();
    text[500] = "text";
    index.ReplaceLines(1, "m.pua", 500, 1, {"text"}, lineAt);
    EXPECT_EQ(index.LinesScanned() - before, 1u);
    EXPECT_EQ(read, 0u);
    // Opening a block comment changes the state of every line after it, closing it those
    // after the closer; a line typed inside it changes no state.
    before = index.LinesScanned();
    text[500] = "--[[";
    index.ReplaceLines(1, "m.pua", 500, 1, {"--[["}, lineAt);
    EXPECT_EQ(index.LinesScanned() - before, 500u);
    EXPECT_EQ(read, 499u);
    EXPECT_EQ(index.Graph(1).Links.size(), 500u);
    before = index.LinesScanned();
    text[600] = "]]";
    index.ReplaceLines(1, "m.pua", 600, 1, {"]]"}, lineAt);
    EXPECT_EQ(index.LinesScanned() - before, 400u);
    EXPECT_EQ(index.Graph(1).Links.size(), 500u + 399u);
    before = index.LinesScanned();
    text.insert(text.begin() + 550, {"<a href=\"c\">", "more"});
    index.ReplaceLines(1, "m.pua", 550, 0, {"<a href=\"c\">", "more"}, lineAt);
    // The two new lines lie inside the open comment and leave its state as it was, so the scan
    // stops after them, and the link to "c" is not counted.
    EXPECT_EQ(index.LinesScanned() - before, 2u);
    EXPECT_EQ(index.Graph(1).Links.size(), 500u + 399u);
}

TEST(RoomIndex, RefusesLinesItDoesNotHold)
{
    RoomIndex index;
    index.SetFile(1, "m.pua", true, TextLines({"a"}));
    // Returns empty text if asked, so that the exceptions expected below can come only from the
    // index itself.
    const auto none = [](size_t) { return std::string(); };
    EXPECT_THROW(index.ReplaceLines(1, "m.pua", 1, 1, {}, none), std::out_of_range);
    EXPECT_THROW(index.ReplaceLines(1, "other.pua", 0, 0, {}, none), std::out_of_range);
}

TEST(RoomIndex, StatisticsCountPerRoomPerModuleAndInAll)
{
    const RoomGraph graph = QuestIndex().Graph(1);
    const RoomStatistics stats = CountRooms(graph);
    const auto row = [](const RoomCounts& c) {
        return std::vector<int>{c.Rooms, c.Links, c.Missing, c.Unreachable, c.DeadEnds, c.Words};
    };
    EXPECT_EQ(row(stats.Files[0]), (std::vector<int>{3, 5, 1, 0, 0, 15}));
    EXPECT_EQ(row(stats.Files[1]), (std::vector<int>{5, 5, 0, 2, 1, 3}));
    EXPECT_EQ(row(stats.Files[2]), (std::vector<int>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(row(stats.All), (std::vector<int>{9, 11, 2, 3, 2, 18}));
    EXPECT_EQ(row(stats.Rooms[1].Counts), (std::vector<int>{1, 2, 1, 0, 0, 4}));
}

// Applies the edits to copies of the lines. Only whole names count, so "зала" stays, as do the
// link's visible text and the call in a comment. The blanks around a label or inside the quotes
// are kept.
TEST(RoomIndex, RenameChangesTheLabelAndItsLinksOnly)
{
    RoomIndex index;
    const std::map<std::string, TextLines> texts = {
        {"main.pua", Lines({"  :зал  ", "<a href=\"зал\">зал</a> <a href=\"зала\">", "-- goto_room(\"зал\")", ":зала",
                            "goto_room('зал') goto_room(\"зал\")"})},
        {"m.pua", Lines({"<a href = ' зал '>"})}};
    index.SetFile(1, "main.pua", true, texts.at("main.pua"));
    index.SetFile(1, "m.pua", false, texts.at("m.pua"));
    const std::vector<RenameEdit> edits = RoomRenameEdits(index, 1, W("зал"));
    std::vector<std::string> lines;
    // The files are taken in the index's order, main.pua first, as the expected list has them.
    // Going through the map would put "m.pua" first.
    for (const std::string& file : index.FilesOf(1)) {
        const TextLines& text = texts.at(file);
        for (size_t k = 0; k < text.size(); ++k) {
            std::vector<RenameEdit> ofLine;
            for (const RenameEdit& e : edits)
                if (e.File == file && e.Line == int(k))
                    ofLine.push_back(e);
            // All edits of a line go in together. "холл" is one byte longer than "зал", so the
            // first replacement moves the second link, whose column was found in the unedited
            // line.
            lines.push_back(U(EditedLine(text[k], ofLine, W("холл"))));
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"  :холл  ", "<a href=\"холл\">зал</a> <a href=\"зала\">",
                                               "-- goto_room(\"зал\")", ":зала", "goto_room('холл') goto_room(\"холл\")",
                                               "<a href = ' холл '>"}));
    EXPECT_TRUE(edits.front().IsLabel);

    // The index was not told of the edits above, so it still holds "зал" and "холл" is free. A
    // name with a dot or a leading "#" is refused because as an href it would read as a file or an
    // anchor, like "title.png" and "#верх" in the quest. "Зал" differs from "зал" in a byte, so it
    // is a new name.
    const RoomGraph graph = index.Graph(1);
    const struct {
        const char* Name;
        RenameRefusal Refusal;
    } cases[] = {{"холл", RenameRefusal::None}, {"зала", RenameRefusal::Taken}, {"зал", RenameRefusal::Same},
                 {"  ", RenameRefusal::Empty}, {"холл ", RenameRefusal::Blanks}, {"х.л", RenameRefusal::NotALink},
                 {"#х", RenameRefusal::NotALink}, {"Зал", RenameRefusal::None}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckRoomRename(graph, W("зал"), W(c.Name)), c.Refusal) << c.Name;
}

// Filter returns positions in the list given to SetNames, best match first and at most as many as
// asked for.
TEST(RoomIndex, FuzzyFilterMatchesLettersInOrderWithoutRegardToCase)
{
    const std::vector<std::string> names = {W("Большой зал"), W("зал"), W("ЁЛКА"), W("задний двор"), W("залив"), "go_room(a)"};
    FuzzyFilter filter;
    filter.SetNames(names);
    const auto best = [&](const std::string& pattern) {
        std::vector<std::string> out;
        for (size_t k : filter.Filter(W(pattern), 10))
            out.push_back(U(names[k]));
        return out;
    };
    EXPECT_EQ(best("ЗАЛ"), (std::vector<std::string>{"зал", "залив", "Большой зал"}));
    EXPECT_EQ(best("ад"), (std::vector<std::string>{"задний двор"}));
    // A match begun at a word's start that cannot go on is looked for from the left.
    EXPECT_EQ(best("ой"), (std::vector<std::string>{"Большой зал"}));
    // In Windows-1251 Ё and ё lie outside the run of the other Russian letters and are 0x10 apart
    // instead of 0x20, so they need their own case rule. The filter ignores case here, while room
    // names are compared byte by byte.
    EXPECT_EQ(best("ёлк"), (std::vector<std::string>{"ЁЛКА"}));
    EXPECT_EQ(best("бз"), (std::vector<std::string>{"Большой зал"}));
    EXPECT_EQ(best("GR"), (std::vector<std::string>{"go_room(a)"}));
    EXPECT_TRUE(best("зялл").empty());
    // An empty pattern matches everything: the names come in their own order, cut off at the
    // limit.
    EXPECT_EQ(filter.Filter("", 2), (std::vector<size_t>{0, 1}));
    // The "a" at the start of the last word has no "b" after it, so the match has to be the "ab"
    // inside "xab".
    EXPECT_GT(FuzzyScore("ab", "xab a"), 0);
}
