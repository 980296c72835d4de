/*
 * Checks FileFacts against a plain vector of LineFacts that goes through the same edits. Random
 * lines come from RandomLine and its two helpers, ExpectSame reads both sides in step, and Fresh
 * lays the lines down anew for the equality check. The last test starts from script text instead:
 * a RoomIndex is edited in place, and its facts and graph must match those built from the lines
 * scanned in turn. A failed assertion in ExpectSame leaves only ExpectSame, so the loops ask
 * HasFatalFailure before they go on. Seeds are fixed, so the seed in a message leads back to the
 * same data.
 */
#include "editor/core/FileFacts.h"
#include "editor/core/RoomIndex.h"
#include "editor/core/RoomScan.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
using Plain = std::vector<LineFacts>;

// The bound "most" holds for the short strings alone: about one string in eight ignores it and has
// 100 to 399 bytes.
std::string RandomBytes(std::mt19937& random, size_t most)
{
    // Long ones now and then: their sizes take more than one byte to write.
    const size_t size = random() % 8 == 0 ? 100 + random() % 300 : random() % (most + 1);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(random() % 256); // NUL and 0xFF too
    return bytes;
}

int RandomCount(std::mt19937& random)
{
    // Around what two bytes of a line hold, and far beyond.
    static const int kCounts[] = {0, 1, 7, 1022, 1023, 1024, 5000, 70000};
    // About a third of the draws come from the table and the rest are 0 to 29, so counts on both
    // sides of 1023, where ExpectSame starts to expect a landmark, come up often.
    return random() % 3 == 0 ? kCounts[random() % std::size(kCounts)] : int(random() % 30);
}

LineFacts RandomLine(std::mt19937& random)
{
    LineFacts line;
    // States run from 0 to 2^StateBits - 1, the full range that many bits can hold.
    line.EndState = int(random() % (1u << FileFacts::StateBits));
    line.ProseWords = RandomCount(random);
    LineLandmarks& marks = line.Landmarks();
    switch (random() % 5) {
    case 0:
        marks.IsRoom = true;
        // A room's column is 1 to 10, or now and then 100001 to 100100, which two bytes could not
        // hold.
        marks.LabelColumn = 1 + int(random() % 3 == 0 ? 100000 + random() % 100 : random() % 10);
        marks.Name = RandomBytes(random, 12); // empty too: a bare ':'
        break;
    case 1:
        // The leading "f" keeps the name from being empty, since an empty Function() stands for a
        // line without one, as PlainGraph reads it.
        marks.Name = "f" + RandomBytes(random, 12);
        break;
    default:
        break;
    }
    // Rooms get no links here. Other lines get up to three, with columns either below 80 or from
    // 65536 up, just past the two-byte range.
    if (!marks.IsRoom)
        for (int k = int(random() % 4 == 0 ? random() % 4 : 0); k > 0; --k)
            marks.Links.push_back({int(random() % 2 == 0 ? random() % 80 : 65536 + random() % 100000), RandomBytes(random, 10)});
    return line;
}

// Every answer of the facts against the plain list, line by line and landmark by landmark.
void ExpectSame(const FileFacts& facts, const Plain& plain, const std::string& where)
{
    ASSERT_EQ(facts.size(), plain.size()) << where;
    // Counts the landmarks met so far. They must come in line order, so a single forward pass
    // pairs each one with its line.
    size_t landmark = 0;
    for (size_t k = 0; k < plain.size(); ++k) {
        const LineFacts& want = plain[k];
        ASSERT_EQ(facts.EndState(k), want.EndState) << where << " line " << k;
        ASSERT_EQ(facts.ProseWords(k), want.ProseWords) << where << " line " << k;
        ASSERT_TRUE(facts[k] == want) << where << " line " << k;
        // A line with no name or link still needs a landmark once its word count reaches 1023:
        // with 1022 words it is skipped here, with 1023 it must have a record that carries the
        // count.
        if (!want.HasLandmarks() && want.ProseWords < 1023)
            continue;
        // Has to stop the function, or the next line would ask for a landmark past the last one.
        ASSERT_LT(landmark, facts.LandmarkCount()) << where << " line " << k;
        const FileFacts::Landmark mark = facts.LandmarkAt(landmark++);
        ASSERT_EQ(mark.Line(), k) << where;
        EXPECT_EQ(mark.IsRoom(), want.IsRoom()) << where << " line " << k;
        EXPECT_EQ(mark.LabelColumn(), want.LabelColumn()) << where << " line " << k;
        EXPECT_EQ(mark.Room(), want.Room()) << where << " line " << k;
        EXPECT_EQ(mark.Function(), want.Function()) << where << " line " << k;
        EXPECT_EQ(mark.ProseWords(), want.ProseWords) << where << " line " << k;
        // The landmark hands out views of its links, so they are copied into LinkAt values to
        // compare with the plain list.
        std::vector<LinkAt> links;
        for (const LinkView& link : mark.Links())
            links.push_back({link.Column, std::string(link.Target)});
        EXPECT_EQ(links, want.Links()) << where << " line " << k;
        EXPECT_EQ(mark.LinkCount(), want.Links().size()) << where << " line " << k;
    }
    // Catches landmarks left over after the last line, which the loop above would not notice.
    EXPECT_EQ(landmark, facts.LandmarkCount()) << where;
}

// Built by push_back alone, so the result carries no trace of earlier Set or Replace calls.
FileFacts Fresh(const Plain& plain)
{
    FileFacts facts;
    for (const LineFacts& line : plain)
        facts.push_back(line);
    return facts;
}
} // namespace

TEST(FileFacts, AnswersAsAPlainListOfLinesThroughEveryKindOfChange)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        Plain plain;
        FileFacts facts;
        for (int k = int(random() % 30); k > 0; --k) {
            plain.push_back(RandomLine(random));
            facts.push_back(plain.back());
        }
        for (int step = 0; step < 60; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            // Set needs a line to overwrite, so an empty list goes on to Replace.
            if (random() % 2 == 0 && !plain.empty()) {
                const size_t k = random() % plain.size();
                plain[k] = RandomLine(random);
                facts.Set(k, plain[k]);
            } else {
                // The position may equal the size, which makes the change an append. The count
                // removed stops at the end: with 10 lines and first at 8, at most 2 go.
                const size_t first = random() % (plain.size() + 1);
                const size_t removed = random() % (std::min<size_t>(5, plain.size() - first) + 1);
                std::vector<LineFacts> added(random() % 5);
                for (LineFacts& line : added)
                    line = RandomLine(random);
                plain.erase(plain.begin() + long(first), plain.begin() + long(first + removed));
                plain.insert(plain.begin() + long(first), added.begin(), added.end());
                facts.Replace(first, removed, added);
            }
            ExpectSame(facts, plain, where);
            if (::testing::Test::HasFatalFailure())
                return;
            // However its bytes came to lie, it equals the same lines laid down afresh.
            ASSERT_TRUE(facts == Fresh(plain)) << where;
        }
        // One more word on the last line must break the equality. Without this, a comparison that
        // answered true to everything would pass.
        Plain other = plain;
        if (!other.empty()) {
            other.back().ProseWords += 1;
            EXPECT_FALSE(facts == Fresh(other)) << "seed " << seed;
        }
    }
}

TEST(FileFacts, ALineRewrittenOverAndOverDoesNotGrowTheFacts)
{
    std::mt19937 random(7);
    Plain plain;
    for (int k = 0; k < 50; ++k)
        plain.push_back(RandomLine(random));
    FileFacts facts = Fresh(plain);
    facts.ShrinkToFit();
    // The starting size is taken after ShrinkToFit, so the growth allowed below is measured from
    // the trimmed size.
    const size_t start = facts.BytesHeld();
    for (int step = 0; step < 100000; ++step) {
        LineFacts line = RandomLine(random);
        // The extra link gives even a bare random line something to store, so each of the rewrites
        // replaces a landmark.
        line.Landmarks().Links.push_back({3, "цель"});
        plain[25] = line;
        facts.Set(25, line);
    }
    ExpectSame(facts, plain, "after the rewrites");
    // 64 KiB is 65536 bytes, fewer than the 100000 rewrites: leaving even one byte behind per
    // rewrite would go over the limit.
    EXPECT_LT(facts.BytesHeld(), start + 64 * 1024);
}

namespace {
// Lines of a script that hold what the facts keep: labels long and short, links in both
// forms, block comments and code spanning lines, a line of very many words.
std::vector<std::string> ScriptPool()
{
    // 1100 words lie beyond 1023, so where this line is read as prose it needs a landmark for its
    // word count alone.
    std::string prose;
    for (int k = 0; k < 1100; ++k)
        prose += Utf8ToWin1251("слово ");
    // Openers and closers of blocks are separate entries, so a random order leaves comments and
    // code open across lines, and one edit can change how the lines below it are read.
    return {Utf8ToWin1251(":комната"),
            ":" + std::string(300, 'r'),
            ":",
            Utf8ToWin1251("<a href=\"зал\">В зал</a> <a href=\"кухня\">x</a>"),
            "goto_room('yard') goto_room [[cellar]]",
            "--[[ <a href=\"x\">",
            "]] <a href=\"y\">",
            "<lua>",
            "</lua> <a href=\"z\">",
            "<!-- <a href=\"c\">",
            "-->",
            "function walk(a, b)",
            "<p>" + prose + "</p>",
            "<a href=\"" + std::string(200, 't') + "\">",
            Utf8ToWin1251("простой текст"),
            ""};
}

// The facts as each line scanned alone gives them, from the state the one before ended in.
Plain ScannedLineByLine(const std::vector<std::string>& text, const LinkPatterns& patterns)
{
    Plain plain;
    // The first line starts in state 0 and each later one in the EndState of the line above, so
    // the lines have to be scanned from the top.
    int state = 0;
    for (const std::string& line : text) {
        plain.push_back(ScanRoomLine(line, state, patterns));
        state = plain.back().EndState;
    }
    return plain;
}

// The graph a file's facts give, walked line by line over the plain list.
void PlainGraph(const Plain& plain, RoomGraph& graph)
{
    // Stays -1 until the first room. Links found before it are kept with -1 as their room, while
    // prose words there are counted nowhere.
    int room = -1;
    for (size_t line = 0; line < plain.size(); ++line) {
        const LineFacts& facts = plain[line];
        if (facts.IsRoom()) {
            room = int(graph.Rooms.size());
            RoomGraph::Room r;
            r.Line = int(line);
            r.Name = facts.Room();
            // A room's links lie together in graph.Links. With one link before the first room and
            // two inside it, that room has FirstLink 1 and LinkCount 2, and the next room starts
            // at 3.
            r.FirstLink = int(graph.Links.size());
            graph.Rooms.push_back(r);
            // Words on the room's own line are not added to its total; counting begins with the
            // line below.
            continue;
        }
        if (!facts.Function().empty())
            graph.Functions.push_back({0, int(line), facts.Function()});
        if (room >= 0)
            graph.Rooms[size_t(room)].ProseWords += facts.ProseWords;
        for (const LinkAt& link : facts.Links()) {
            // The leading 0 is a filler, as the test below does not compare that field.
            graph.Links.push_back({0, int(line), link.Column, link.Target, room});
            if (room >= 0)
                ++graph.Rooms[size_t(room)].LinkCount;
        }
    }
}
} // namespace

TEST(FileFacts, AnEditedScriptAnswersAsItsLinesScannedOneByOne)
{
    const std::vector<std::string> pool = ScriptPool();
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        auto line = [&] { return pool[random() % pool.size()]; };
        std::vector<std::string> text;
        for (int k = int(random() % 40); k > 0; --k)
            text.push_back(line());
        RoomIndex index;
        index.SetFile(1, "m.pua", true, TextLines(text));
        for (int edit = 0; edit < 25; ++edit) {
            const size_t first = random() % (text.size() + 1);
            const size_t removed = random() % (std::min<size_t>(3, text.size() - first) + 1);
            std::vector<std::string> added(random() % 4);
            for (std::string& l : added)
                l = line();
            // The text is changed before ReplaceLines is called, because the callback passed there
            // reads lines from it by their numbers after the edit.
            text.erase(text.begin() + long(first), text.begin() + long(first + removed));
            text.insert(text.begin() + long(first), added.begin(), added.end());
            index.ReplaceLines(1, "m.pua", first, removed, added, [&text](size_t k) { return text[k]; });
            const std::string where = "seed " + std::to_string(seed) + " edit " + std::to_string(edit);
            // Taking the patterns from the index makes both sides recognise the same links.
            const Plain plain = ScannedLineByLine(text, index.Patterns());
            ExpectSame(*index.FactsOf(1, "m.pua"), plain, where);
            ExpectSame(ScanRoomFile(TextLines(text), index.Patterns()), plain, where + " scanned whole");
            if (::testing::Test::HasFatalFailure())
                return;

            RoomGraph want;
            PlainGraph(plain, want);
            const RoomGraph got = index.Graph(1);
            // The sizes are asserted first because each loop indexes the index's graph by the
            // expected count.
            ASSERT_EQ(got.Rooms.size(), want.Rooms.size()) << where;
            for (size_t r = 0; r < want.Rooms.size(); ++r) {
                EXPECT_EQ(got.Rooms[r].Line, want.Rooms[r].Line) << where;
                EXPECT_EQ(got.Rooms[r].Name, want.Rooms[r].Name) << where;
                EXPECT_EQ(got.Rooms[r].FirstLink, want.Rooms[r].FirstLink) << where;
                EXPECT_EQ(got.Rooms[r].LinkCount, want.Rooms[r].LinkCount) << where;
                EXPECT_EQ(got.Rooms[r].ProseWords, want.Rooms[r].ProseWords) << where;
            }
            ASSERT_EQ(got.Links.size(), want.Links.size()) << where;
            for (size_t l = 0; l < want.Links.size(); ++l) {
                EXPECT_EQ(got.Links[l].Line, want.Links[l].Line) << where;
                EXPECT_EQ(got.Links[l].Column, want.Links[l].Column) << where;
                EXPECT_EQ(got.Links[l].Target, want.Links[l].Target) << where;
                EXPECT_EQ(got.Links[l].FromRoom, want.Links[l].FromRoom) << where;
            }
            ASSERT_EQ(got.Functions.size(), want.Functions.size()) << where;
            for (size_t f = 0; f < want.Functions.size(); ++f) {
                EXPECT_EQ(got.Functions[f].Line, want.Functions[f].Line) << where;
                EXPECT_EQ(got.Functions[f].Caption, want.Functions[f].Caption) << where;
            }
        }
    }
}
