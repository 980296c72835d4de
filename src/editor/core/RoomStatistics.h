#pragma once
// A project's counts: rooms, links, links to missing rooms, unreachable rooms, dead ends and
// words of prose, per room, per module and in all. A pure function of a RoomGraph.
// Toolkit-free.
#include "editor/core/RoomGraph.h"

#include <string>
#include <vector>

struct RoomCounts {
    int Rooms = 0;
    int Links = 0;
    int Missing = 0;
    int Unreachable = 0;
    int DeadEnds = 0;
    int Words = 0;
};

struct RoomStatistics {
    struct PerRoom {
        int Room = 0; // index into the graph's Rooms
        RoomCounts Counts; // Rooms is 1
    };
    std::vector<PerRoom> Rooms;     // in the graph's room order
    std::vector<RoomCounts> Files;  // by the graph's file index
    RoomCounts All;
};

RoomStatistics CountRooms(const RoomGraph& graph);
