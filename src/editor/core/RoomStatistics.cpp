/*
 * Counts a room graph in three steps: the rooms, whose counts also go to their files, then the
 * links outside rooms, then the sum of the files. The total is taken from the files and not from
 * the rooms, so it includes those outside links.
 */
#include "editor/core/RoomStatistics.h"

#include "editor/core/RoomProblems.h"

namespace {
void Add(RoomCounts& to, const RoomCounts& c)
{
    to.Rooms += c.Rooms;
    to.Links += c.Links;
    to.Missing += c.Missing;
    to.Unreachable += c.Unreachable;
    to.DeadEnds += c.DeadEnds;
    to.Words += c.Words;
}
} // namespace

RoomStatistics CountRooms(const RoomGraph& graph)
{
    RoomStatistics stats;
    stats.Files.resize(graph.Files.size());
    const std::vector<bool> reached = ReachableRooms(graph);
    for (size_t k = 0; k < graph.Rooms.size(); ++k) {
        const RoomGraph::Room& room = graph.Rooms[k];
        RoomCounts c;
        c.Rooms = 1;
        c.Links = room.LinkCount;
        // A room's links are one run: FirstLink 4 and LinkCount 3 give links 4, 5 and 6. Two links
        // to the same absent room count as two.
        for (int l = room.FirstLink; l < room.FirstLink + room.LinkCount; ++l)
            c.Missing += graph.RoomsNamed(graph.Links[size_t(l)].Target).empty() ? 1 : 0;
        // Without a start room no room counts as unreachable.
        c.Unreachable = graph.StartRoom >= 0 && !reached[k] ? 1 : 0;
        c.DeadEnds = room.LinkCount == 0 ? 1 : 0;
        c.Words = room.ProseWords;
        stats.Rooms.push_back({int(k), c});
        Add(stats.Files[size_t(room.File)], c);
    }
    // Links outside any room count for their module.
    for (const RoomGraph::Link& link : graph.Links)
        if (link.FromRoom < 0) {
            ++stats.Files[size_t(link.File)].Links;
            stats.Files[size_t(link.File)].Missing += graph.RoomsNamed(link.Target).empty() ? 1 : 0;
        }
    for (const RoomCounts& c : stats.Files)
        Add(stats.All, c);
    return stats;
}
