/*
 * Turns a room graph into boxes and arrows in two stages: WholeMap draws everything, and
 * BuildRoomMap then marks the boxes a filter keeps and has Kept copy them with renumbered arrows.
 * Arrows refer to boxes by position, so boxes cannot be dropped without that renumbering.
 * Filtering comes last so that distances and link targets are worked out on the complete map.
 */
#include "editor/core/RoomMap.h"

#include "editor/core/RoomProblems.h"

#include <deque>
#include <unordered_map>

int RoomMap::BoxOfRoom(int room) const
{
    for (size_t k = 0; k < Boxes.size(); ++k)
        if (Boxes[k].Is == Kind::Room && Boxes[k].Room == room)
            return int(k);
    return -1;
}

// Boxes and arrows are compared position by position. File, line, column and link numbers are left
// out, so a room that merely moved down a few lines still gives the same drawing.
bool RoomMap::SameDrawing(const RoomMap& other) const
{
    if (Boxes.size() != other.Boxes.size() || Arrows.size() != other.Arrows.size())
        return false;
    for (size_t k = 0; k < Boxes.size(); ++k) {
        const Box& a = Boxes[k];
        const Box& b = other.Boxes[k];
        if (a.Is != b.Is || a.Name != b.Name || a.Start != b.Start || a.Unreachable != b.Unreachable)
            return false;
    }
    for (size_t k = 0; k < Arrows.size(); ++k)
        if (Arrows[k].From != other.Arrows[k].From || Arrows[k].To != other.Arrows[k].To)
            return false;
    return true;
}

namespace {

// The whole map: every room, missing target and file code, every link.
RoomMap WholeMap(const RoomGraph& graph)
{
    RoomMap map;
    for (const RoomGraph::File& file : graph.Files)
        map.Files.push_back(file.Name);
    const std::vector<bool> reached = ReachableRooms(graph);
    // Rooms are added before any other box, so in the whole map a room's box has the same index as
    // the room. The link loop below relies on this when it uses room numbers as arrow ends.
    for (size_t r = 0; r < graph.Rooms.size(); ++r) {
        RoomMap::Box box;
        box.Name = graph.Rooms[r].Name;
        box.Room = int(r);
        box.File = graph.Rooms[r].File;
        box.Line = graph.Rooms[r].Line;
        box.Start = int(r) == graph.StartRoom;
        // Without a start room no room is marked, since there is nothing to reach them from.
        box.Unreachable = graph.StartRoom >= 0 && !reached[r];
        map.Boxes.push_back(box);
    }
    std::unordered_map<std::string, int> missing;
    std::unordered_map<int, int> code; // file -> its box
    for (size_t k = 0; k < graph.Links.size(); ++k) {
        const RoomGraph::Link& link = graph.Links[k];
        int from = link.FromRoom;
        if (from < 0) {
            // The value offered is the index the next box will get. If the file already has a code
            // box, emplace changes nothing and at points to the existing one, so all its links
            // outside rooms share a box placed at the first of them.
            auto [at, added] = code.emplace(link.File, int(map.Boxes.size()));
            if (added) {
                RoomMap::Box box;
                box.Is = RoomMap::Kind::Code;
                box.Name = graph.Files[size_t(link.File)].Name;
                box.File = link.File;
                box.Line = link.Line;
                box.Column = link.Column;
                map.Boxes.push_back(box);
            }
            from = at->second;
        }
        int to = -1;
        const std::vector<int>& named = graph.RoomsNamed(link.Target);
        if (!named.empty()) {
            to = named.front(); // a room defined twice: the first one, as going there finds it
        } else {
            // Keyed by name alone, so links from several files to the same missing room meet in
            // one box, which takes its position from the first such link.
            auto [at, added] = missing.emplace(link.Target, int(map.Boxes.size()));
            if (added) {
                RoomMap::Box box;
                box.Is = RoomMap::Kind::Missing;
                box.Name = link.Target;
                box.File = link.File;
                box.Line = link.Line;
                box.Column = link.Column;
                map.Boxes.push_back(box);
            }
            to = at->second;
        }
        map.Arrows.push_back({from, to, int(k)});
    }
    return map;
}

// The boxes within hops arrows of a box, either way.
std::vector<bool> Around(const RoomMap& map, int centre, int hops)
{
    // A breadth-first search over arrows taken in both directions. A distance of -1 means not yet
    // visited, which also keeps cycles from running forever.
    std::vector<std::vector<int>> next(map.Boxes.size());
    for (const RoomMap::Arrow& a : map.Arrows) {
        next[size_t(a.From)].push_back(a.To);
        next[size_t(a.To)].push_back(a.From);
    }
    std::vector<int> distance(map.Boxes.size(), -1);
    std::deque<int> queue{centre};
    distance[size_t(centre)] = 0;
    while (!queue.empty()) {
        const int b = queue.front();
        queue.pop_front();
        // A box at the limit is kept but not expanded; with hops 0 only the centre remains.
        if (distance[size_t(b)] == hops)
            continue;
        for (int n : next[size_t(b)])
            if (distance[size_t(n)] < 0) {
                distance[size_t(n)] = distance[size_t(b)] + 1;
                queue.push_back(n);
            }
    }
    std::vector<bool> kept(map.Boxes.size());
    for (size_t k = 0; k < kept.size(); ++k)
        kept[k] = distance[k] >= 0;
    return kept;
}

// The map of the kept boxes and the arrows between them, boxes renumbered in order.
RoomMap Kept(const RoomMap& whole, const std::vector<bool>& kept)
{
    RoomMap map;
    map.Files = whole.Files;
    std::vector<int> renumbered(whole.Boxes.size(), -1);
    for (size_t k = 0; k < whole.Boxes.size(); ++k)
        if (kept[k]) {
            renumbered[k] = int(map.Boxes.size());
            map.Boxes.push_back(whole.Boxes[k]);
        }
    // An arrow survives only if both its ends do, so no end is ever looked up as -1.
    for (const RoomMap::Arrow& a : whole.Arrows)
        if (kept[size_t(a.From)] && kept[size_t(a.To)])
            map.Arrows.push_back({renumbered[size_t(a.From)], renumbered[size_t(a.To)], a.Link});
    return map;
}

} // namespace

RoomMap BuildRoomMap(const RoomGraph& graph, const RoomMapFilter& filter)
{
    RoomMap whole = WholeMap(graph);
    const bool byFile = filter.File >= 0;
    // A room number outside the graph switches this filter off instead of emptying the map. Inside
    // the range the room has a box in the whole map, so the search gets a valid centre.
    const bool byRoom = filter.Around >= 0 && filter.Around < int(graph.Rooms.size());
    if (!byFile && !byRoom)
        return whole;
    std::vector<bool> kept(whole.Boxes.size(), true);
    if (byFile) {
        // A file's rooms and code, and where their links go.
        std::vector<bool> own(whole.Boxes.size(), false);
        // A missing box carries a file too, that of the first link to it, so its kind must be
        // tested as well.
        for (size_t k = 0; k < whole.Boxes.size(); ++k)
            own[k] = whole.Boxes[k].Is != RoomMap::Kind::Missing && whole.Boxes[k].File == filter.File;
        kept = own;
        for (const RoomMap::Arrow& a : whole.Arrows)
            if (own[size_t(a.From)])
                kept[size_t(a.To)] = true;
    }
    if (byRoom) {
        // Distances run over the whole map, so with both filters set a path may pass through boxes
        // that the file filter hides; a box stays only if both keep it.
        const std::vector<bool> near = Around(whole, whole.BoxOfRoom(filter.Around), filter.Hops < 0 ? 0 : filter.Hops);
        for (size_t k = 0; k < kept.size(); ++k)
            kept[k] = kept[k] && near[k];
    }
    RoomMap map = Kept(whole, kept);
    if (byFile) {
        // Links into the file's rooms from elsewhere are not its own: only its rooms' links stay.
        std::vector<RoomMap::Arrow> own;
        // With room A in the file linking to B elsewhere and B linking back, B is kept as a
        // target, so Kept passes both arrows; this loop leaves only the one from A.
        for (const RoomMap::Arrow& a : map.Arrows)
            if (map.Boxes[size_t(a.From)].Is != RoomMap::Kind::Missing && map.Boxes[size_t(a.From)].File == filter.File)
                own.push_back(a);
        map.Arrows.swap(own);
    }
    return map;
}
