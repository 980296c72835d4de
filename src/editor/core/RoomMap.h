#pragma once
// What the room map draws of a project's graph: a box for every room, one red box for each
// name that links reach but no room has, one box for the code of a file outside its rooms
// (whose links come from no room), and an arrow for every link. A filter keeps the rooms of
// one file, or those within a number of links of a room either way. Toolkit-free; names are
// Windows-1251 bytes.
#include "editor/core/RoomGraph.h"

#include <string>
#include <vector>

struct RoomMapFilter {
    int File = -1;    // only the rooms of this file of the graph, with where their links go; -1: all
    int Around = -1;  // a room of the graph: only the boxes within Hops links of it, either way
    int Hops = 1;
};

struct RoomMap {
    enum class Kind { Room, Missing, Code };
    struct Box {
        Kind Is = Kind::Room;
        std::string Name; // the room's name, the missing target, or the file's name
        int Room = -1;    // the graph's room; -1 for the other kinds
        int File = -1;    // a room's label or code's first link; a missing room's first link
        int Line = 0;
        int Column = 0;
        bool Start = false;
        bool Unreachable = false; // no chain of links reaches it from the start room
    };
    struct Arrow {
        int From = 0; // boxes
        int To = 0;
        int Link = 0; // the graph's link
    };
    std::vector<std::string> Files; // the graph's files, by which boxes name theirs
    std::vector<Box> Boxes;
    std::vector<Arrow> Arrows; // in the graph's link order

    // The box of a room of the graph; -1 when it is not shown.
    int BoxOfRoom(int room) const;
    // The same boxes (kind and name) and arrows between them: the drawing would not change.
    bool SameDrawing(const RoomMap& other) const;
};

RoomMap BuildRoomMap(const RoomGraph& graph, const RoomMapFilter& filter = {});
