// The room map's model over a small quest (a room defined twice, a missing room linked from
// two places, links from module code, an island, a room linking itself), its filters, and
// the Graphviz layout of it.
#include "editor/core/RoomIndex.h"
#include "editor/core/RoomMap.h"
#include "editor/core/RoomMapLayout.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
TextLines Lines(const std::vector<std::string>& utf8)
{
    TextLines lines;
    for (const std::string& line : utf8)
        lines.push_back(Utf8ToWin1251(line));
    return lines;
}

std::string U(const std::string& cp1251)
{
    return Win1251ToUtf8(cp1251);
}

RoomGraph Quest()
{
    RoomIndex index;
    index.SetFile(1, "main.pua", true,
                  Lines({":начало", "<a href=\"зал\">В зал</a> <a href=\"погреб\">вниз</a>", ":зал",
                         "<a href=\"кухня\">На кухню</a> <a href=\"зал\">ещё раз</a>", "<a href=\"зал\">и снова</a>"}));
    index.SetFile(1, "rooms.pua", false,
                  Lines({"function back() goto_room(\"начало\") end", ":кухня", "<lua>goto_room('погреб')</lua>", ":зал",
                         ":остров", "<a href=\"берег\">берег</a>", ":берег", "<a href=\"остров\">остров</a>"}));
    return index.Graph(1);
}

// A box as the tests name it: its kind and name.
std::string Named(const RoomMap& map, int box)
{
    const RoomMap::Box& b = map.Boxes[size_t(box)];
    const char* kind = b.Is == RoomMap::Kind::Room ? "room " : b.Is == RoomMap::Kind::Missing ? "missing " : "code ";
    return kind + U(b.Name);
}

std::set<std::string> BoxNames(const RoomMap& map)
{
    std::set<std::string> names;
    for (size_t k = 0; k < map.Boxes.size(); ++k)
        names.insert(Named(map, int(k)));
    return names;
}
} // namespace

TEST(RoomMapTest, ArrowsAreExactlyTheIndexLinks)
{
    const RoomGraph graph = Quest();
    const RoomMap map = BuildRoomMap(graph);
    // Each link once, from its room (or its file's code) to the box of its target.
    using Arrow = std::tuple<int, int, int, std::string, std::string>;
    std::multiset<Arrow> links, arrows;
    for (const RoomGraph::Link& l : graph.Links) {
        const std::string from = l.FromRoom >= 0 ? "room " + U(graph.Rooms[size_t(l.FromRoom)].Name)
                                                 : "code " + U(graph.Files[size_t(l.File)].Name);
        const std::string to = (graph.RoomsNamed(l.Target).empty() ? "missing " : "room ") + U(l.Target);
        links.insert({l.File, l.Line, l.Column, from, to});
    }
    for (const RoomMap::Arrow& a : map.Arrows) {
        const RoomGraph::Link& l = graph.Links[size_t(a.Link)];
        arrows.insert({l.File, l.Line, l.Column, Named(map, a.From), Named(map, a.To)});
    }
    EXPECT_EQ(arrows, links);
    EXPECT_EQ(map.Arrows.size(), 9u);
    // One red box for the missing room however many links name it; the duplicate room a box of its own.
    EXPECT_EQ(BoxNames(map), (std::set<std::string>{"room начало", "room зал", "room кухня", "room остров", "room берег",
                                                      "missing погреб", "code rooms.pua"}));
    EXPECT_EQ(map.Boxes.size(), 8u); // "зал" twice
}

TEST(RoomMapTest, StartAndUnreachableRoomsAreMarked)
{
    const RoomMap map = BuildRoomMap(Quest());
    std::set<std::string> start, unreachable;
    for (size_t k = 0; k < map.Boxes.size(); ++k) {
        if (map.Boxes[k].Start)
            start.insert(Named(map, int(k)));
        if (map.Boxes[k].Unreachable)
            unreachable.insert(Named(map, int(k)));
    }
    EXPECT_EQ(start, std::set<std::string>{"room начало"});
    // The island; a room defined twice is reached by its name, as the problems count it.
    EXPECT_EQ(unreachable, (std::set<std::string>{"room остров", "room берег"}));
}

TEST(RoomMapTest, FiltersKeepAModuleOrTheRoomsNearOne)
{
    const RoomGraph graph = Quest();
    struct Case {
        const char* what;
        RoomMapFilter filter;
        std::set<std::string> boxes;
        size_t arrows;
    };
    const int hall = graph.RoomsNamed(Utf8ToWin1251("зал")).front();
    const int island = graph.RoomsNamed(Utf8ToWin1251("остров")).front();
    const Case cases[] = {
        // The module's rooms and code with where their links go; links into it from elsewhere left out.
        {"module", {1, -1, 1},
         {"room кухня", "room зал", "room остров", "room берег", "code rooms.pua", "room начало", "missing погреб"}, 4},
        {"one link either way", {-1, hall, 1}, {"room начало", "room зал", "room кухня"}, 4},
        {"two links", {-1, hall, 2}, {"room начало", "room зал", "room кухня", "missing погреб", "code rooms.pua"}, 7},
        {"an island", {-1, island, 5}, {"room остров", "room берег"}, 2},
        {"zero links", {-1, island, 0}, {"room остров"}, 0},
        {"module and near", {0, hall, 1}, {"room начало", "room зал", "room кухня"}, 4},
    };
    for (const Case& c : cases) {
        const RoomMap map = BuildRoomMap(graph, c.filter);
        EXPECT_EQ(BoxNames(map), c.boxes) << c.what;
        EXPECT_EQ(map.Arrows.size(), c.arrows) << c.what;
        for (const RoomMap::Arrow& a : map.Arrows)
            ASSERT_TRUE(a.From < int(map.Boxes.size()) && a.To < int(map.Boxes.size())) << c.what;
    }
}

TEST(RoomMapTest, SameDrawingIgnoresLinesButNotLinks)
{
    RoomIndex index;
    TextLines text = Lines({":а", "<a href=\"б\">б</a>", ":б"});
    index.SetFile(1, "main.pua", true, text);
    const RoomMap before = BuildRoomMap(index.Graph(1));
    auto lineAt = [&text](size_t k) { return std::string(text[k]); };
    text = Lines({"-- заметка", ":а", "<a href=\"б\">б</a>", ":б"});
    index.ReplaceLines(1, "main.pua", 0, 0, {Utf8ToWin1251("-- заметка")}, lineAt);
    EXPECT_TRUE(BuildRoomMap(index.Graph(1)).SameDrawing(before));
    text = Lines({"-- заметка", ":а", "<a href=\"в\">в</a>", ":б"});
    index.ReplaceLines(1, "main.pua", 2, 1, {Utf8ToWin1251("<a href=\"в\">в</a>")}, lineAt);
    EXPECT_FALSE(BuildRoomMap(index.Graph(1)).SameDrawing(before));
}

namespace {
// A chain of rooms with links ahead and now and then back.
RoomMapShape Chain(int boxes, int edges)
{
    RoomMapShape shape;
    for (int k = 0; k < boxes; ++k)
        shape.Sizes.push_back({60.0 + (k % 5) * 10, 24});
    for (int e = 0; e < edges; ++e)
        shape.Edges.push_back({e % boxes, (e % boxes + 1 + (e / boxes) * 3) % boxes});
    return shape;
}

// A generated quest's map: each room links to the next two and to one 37 further on; a tenth
// of those far links reach a missing room, a box of its own. Boxes are as wide as their
// names ("комната 12-34", "нет такой 1234"). Then rooms that no link reaches nor leaves.
RoomMapShape GeneratedQuest(int rooms, int alone = 0)
{
    RoomMapShape shape;
    for (int k = 0; k < rooms; ++k)
        shape.Sizes.push_back({82.0 + 6 * (k % 100 >= 10) + 6 * (k >= 1000), 26});
    for (int k = 0; k < rooms; ++k)
        for (int step : {1, 2, 37}) {
            if (step == 37 && k % 10 == 3) {
                shape.Sizes.push_back({112, 26});
                shape.Edges.push_back({k, int(shape.Sizes.size()) - 1});
            } else {
                shape.Edges.push_back({k, (k + step) % rooms});
            }
        }
    for (int k = 0; k < alone; ++k)
        shape.Sizes.push_back({70.0 + (k % 7) * 12, 26});
    return shape;
}

// The boxes that lie outside the drawing, and the pairs of boxes that overlap.
std::pair<int, int> Misplaced(const RoomMapShape& shape, const RoomMapPlaces& places)
{
    auto box = [&](size_t k) {
        const MapPoint c = places.Centres[k], s = shape.Sizes[k];
        return std::tuple{c.X - s.X / 2, c.Y - s.Y / 2, c.X + s.X / 2, c.Y + s.Y / 2};
    };
    int outside = 0, overlaps = 0;
    for (size_t a = 0; a < shape.Sizes.size(); ++a) {
        auto [l, t, r, b] = box(a);
        outside += !(l >= -1 && t >= -1 && r <= places.Width + 1 && b <= places.Height + 1);
        for (size_t c = a + 1; c < shape.Sizes.size(); ++c) {
            auto [l2, t2, r2, b2] = box(c);
            overlaps += l < r2 - 1 && l2 < r - 1 && t < b2 - 1 && t2 < b - 1;
        }
    }
    return {outside, overlaps};
}
} // namespace

TEST(RoomMapLayoutTest, BoxesDoNotOverlapAndLinesJoinTheirBoxes)
{
    for (auto [boxes, edges, engine] : {std::tuple{12, 20, "dot"}, std::tuple{300, 900, "sfdp"}}) {
        const RoomMapShape shape = Chain(boxes, edges);
        const RoomMapPlaces places = LayOutRoomMap(shape);
        ASSERT_EQ(places.Engine, engine);
        ASSERT_EQ(places.Centres.size(), size_t(boxes));
        ASSERT_EQ(places.Lines.size(), size_t(edges));
        auto box = [&](int k) {
            const MapPoint c = places.Centres[size_t(k)], s = shape.Sizes[size_t(k)];
            return std::tuple{c.X - s.X / 2, c.Y - s.Y / 2, c.X + s.X / 2, c.Y + s.Y / 2};
        };
        EXPECT_EQ(Misplaced(shape, places), std::pair(0, 0)) << engine;
        // A line starts at its source and ends at its target, within a box's reach.
        for (int e = 0; e < edges; ++e) {
            const std::vector<MapPoint>& line = places.Lines[size_t(e)];
            ASSERT_GE(line.size(), 4u);
            ASSERT_EQ((line.size() - 1) % 3, 0u) << engine;
            auto near = [&](MapPoint p, int k) {
                auto [l, t, r, b] = box(k);
                return p.X >= l - 12 && p.X <= r + 12 && p.Y >= t - 12 && p.Y <= b + 12;
            };
            EXPECT_TRUE(near(line.front(), shape.Edges[size_t(e)].From)) << engine << " edge " << e;
            EXPECT_TRUE(near(line.back(), shape.Edges[size_t(e)].To)) << engine << " edge " << e;
        }
    }
    EXPECT_TRUE(LayOutRoomMap({}).Centres.empty());
}

// The maps a user meets, one quest or many parts side by side: no box may hide another,
// however few the overlap removal's passes, and the drawing keeps the shape of a map, not of
// a strip, nor so sparse that the boxes are lost in it.
TEST(RoomMapLayoutTest, GeneratedQuestsHaveNoOverlappingBoxes)
{
    for (auto [rooms, alone] : {std::pair{100, 0}, std::pair{500, 0}, std::pair{2000, 0}, std::pair{500, 300}, std::pair{0, 1500}}) {
        const RoomMapShape shape = GeneratedQuest(rooms, alone);
        const RoomMapPlaces places = LayOutRoomMap(shape);
        ASSERT_EQ(places.Engine, "sfdp");
        ASSERT_EQ(places.Centres.size(), shape.Sizes.size());
        EXPECT_EQ(Misplaced(shape, places), std::pair(0, 0)) << rooms << " + " << alone << " rooms";
        const double aspect = places.Width / places.Height;
        EXPECT_TRUE(aspect > 0.33 && aspect < 3) << rooms << " + " << alone << " rooms: " << places.Width << " x " << places.Height;
        double boxes = 0;
        for (const MapPoint& s : shape.Sizes)
            boxes += s.X * s.Y;
        EXPECT_GT(boxes / (places.Width * places.Height), 0.08) << rooms << " + " << alone << " rooms: " << places.Width << " x " << places.Height;
    }
}
