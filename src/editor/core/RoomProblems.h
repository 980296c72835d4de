#pragma once
// What is wrong with a project's rooms: links to rooms that do not exist, rooms defined
// more than once, rooms that no chain of links reaches from the start room, and dead ends
// (rooms with no link out). A pure function of a RoomGraph. Toolkit-free.
#include "editor/core/RoomGraph.h"

#include <string>
#include <vector>

enum class RoomProblemKind { MissingRoom, DuplicateRoom, Unreachable, DeadEnd };

// Which checks run; each can be switched off per project.
struct RoomChecks {
    bool MissingRooms = true;
    bool Duplicates = true;
    bool Unreachable = true;
    bool DeadEnds = true;
    friend bool operator==(const RoomChecks& a, const RoomChecks& b)
    {
        return a.MissingRooms == b.MissingRooms && a.Duplicates == b.Duplicates && a.Unreachable == b.Unreachable
            && a.DeadEnds == b.DeadEnds;
    }
};

struct RoomProblem {
    RoomProblemKind Kind = RoomProblemKind::MissingRoom;
    int File = 0; // index into the graph's Files
    int Line = 0;
    int Column = 0; // a missing room's link target; 0 for the others, which are at a label
    std::string Name; // the missing target, or the room's name
    int Count = 0;    // a duplicate: how many rooms have its name
};

// In this order: missing rooms in link order, then duplicates, unreachable rooms and dead
// ends in room order. A link outside any room (before a file's first label: code of a
// module, called from who knows where) counts as reached, so its targets are reachable;
// with no start room nothing is reported unreachable.
std::vector<RoomProblem> FindRoomProblems(const RoomGraph& graph, const RoomChecks& checks);

// The rooms reached from the start room, by room index.
std::vector<bool> ReachableRooms(const RoomGraph& graph);
