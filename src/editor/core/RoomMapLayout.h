#pragma once
// Places the boxes and arrows of a room map with Graphviz: the layered layout (dot) while the
// map is small enough for it to answer quickly, the force-directed one (sfdp, overlaps taken
// out) beyond. Sizes and places are in points, y growing downwards, the drawing's top left
// at 0, 0. Graphviz keeps state of its own: layouts run one at a time, whichever thread
// asks. Toolkit-free.
#include <string>
#include <vector>

struct MapPoint {
    double X = 0;
    double Y = 0;
};

struct RoomMapShape {
    struct Edge {
        int From = 0;
        int To = 0;
    };
    std::vector<MapPoint> Sizes; // each box's width and height
    std::vector<Edge> Edges;
};

struct RoomMapPlaces {
    std::string Engine;           // the Graphviz layout used
    std::vector<MapPoint> Centres; // each box's centre
    // Each edge's line: a start point, then Bézier curves of three points each (a straight
    // segment has its control points on it); the last point touches the target's box.
    std::vector<std::vector<MapPoint>> Lines;
    double Width = 0;
    double Height = 0;
};

// The largest map laid out in layers; the layered layout of 100 boxes and 300 edges takes
// some 150 ms, and it grows much faster than the boxes do.
constexpr size_t LayeredBoxes = 80;
constexpr size_t LayeredEdges = 240;

RoomMapPlaces LayOutRoomMap(const RoomMapShape& shape);
