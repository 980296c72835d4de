/*
 * Follows links out from the start room to mark what can be reached, and runs the enabled checks
 * one after another into a single list. Links hold their target as a name, so both functions look
 * it up with RoomsNamed, which may give several rooms or none.
 */
#include "editor/core/RoomProblems.h"

std::vector<bool> ReachableRooms(const RoomGraph& graph)
{
    std::vector<bool> reached(graph.Rooms.size(), false);
    if (graph.StartRoom < 0)
        return reached;
    std::vector<int> todo;
    auto reach = [&](const std::string& target) {
        // A name shared by duplicates reaches every room that has it.
        for (int room : graph.RoomsNamed(target))
            if (!reached[size_t(room)]) {
                // Marked when queued, not when taken out, so a room is queued only once and
                // circles of links come to an end.
                reached[size_t(room)] = true;
                todo.push_back(room);
            }
    };
    reached[size_t(graph.StartRoom)] = true;
    todo.push_back(graph.StartRoom);
    for (const RoomGraph::Link& link : graph.Links)
        if (link.FromRoom < 0)
            reach(link.Target);
    while (!todo.empty()) {
        const RoomGraph::Room& room = graph.Rooms[size_t(todo.back())];
        todo.pop_back();
        // A room's links lie side by side in graph.Links: FirstLink 4 and LinkCount 3 mean links
        // 4, 5 and 6.
        for (int k = room.FirstLink; k < room.FirstLink + room.LinkCount; ++k)
            reach(graph.Links[size_t(k)].Target);
    }
    return reached;
}

std::vector<RoomProblem> FindRoomProblems(const RoomGraph& graph, const RoomChecks& checks)
{
    std::vector<RoomProblem> problems;
    if (checks.MissingRooms)
        for (const RoomGraph::Link& link : graph.Links)
            if (graph.RoomsNamed(link.Target).empty())
                problems.push_back({RoomProblemKind::MissingRoom, link.File, link.Line, link.Column, link.Target, 0});
    if (checks.Duplicates)
        for (const RoomGraph::Room& room : graph.Rooms) {
            const size_t count = graph.RoomsNamed(room.Name).size();
            // Three rooms of one name give three problems, each with a count of 3.
            if (count > 1)
                problems.push_back({RoomProblemKind::DuplicateRoom, room.File, room.Line, 0, room.Name, int(count)});
        }
    // Without a start room ReachableRooms marks nothing, and every room would be reported.
    if (checks.Unreachable && graph.StartRoom >= 0) {
        const std::vector<bool> reached = ReachableRooms(graph);
        for (size_t k = 0; k < graph.Rooms.size(); ++k)
            if (!reached[k]) {
                const RoomGraph::Room& room = graph.Rooms[k];
                problems.push_back({RoomProblemKind::Unreachable, room.File, room.Line, 0, room.Name, 0});
            }
    }
    if (checks.DeadEnds)
        for (const RoomGraph::Room& room : graph.Rooms)
            if (room.LinkCount == 0)
                problems.push_back({RoomProblemKind::DeadEnd, room.File, room.Line, 0, room.Name, 0});
    return problems;
}
