#include "editor/core/RoomMapLayout.h"

#include <graphviz/gvc.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::mutex& GraphvizTurn()
{
    static std::mutex turn;
    return turn;
}

// One context for the program's life: making one loads Graphviz's plug-ins.
GVC_t* Context()
{
    static GVC_t* context = gvContext();
    return context;
}

void Set(void* object, const char* name, const std::string& value)
{
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

std::string Inches(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", points / 72.0);
    return text;
}

// A straight line from the edge of one box towards the other's centre, as three-point curves.
std::vector<MapPoint> Straight(MapPoint from, MapPoint to)
{
    return {from, from, to, to};
}

} // namespace

RoomMapPlaces LayOutRoomMap(const RoomMapShape& shape)
{
    RoomMapPlaces places;
    const size_t boxes = shape.Sizes.size();
    places.Centres.resize(boxes);
    places.Lines.resize(shape.Edges.size());
    if (boxes == 0)
        return places;
    const bool layered = boxes <= LayeredBoxes && shape.Edges.size() <= LayeredEdges;
    places.Engine = layered ? "dot" : "sfdp";

    std::lock_guard<std::mutex> turn(GraphvizTurn());
    GVC_t* gvc = Context();
    Agraph_t* g = agopen(const_cast<char*>("map"), Agdirected, nullptr);
    Set(g, "splines", layered ? "true" : "line");
    if (layered) {
        Set(g, "rankdir", "TB");
        Set(g, "nodesep", "0.25");
        Set(g, "ranksep", "0.45");
    } else {
        // Boxes kept apart: 50 passes of the overlap removal do it at half the cost of its
        // default 1,000; 20 left some overlapping.
        Set(g, "overlap", "prism50");
        Set(g, "sep", "+8");
    }
    agattr(g, AGNODE, const_cast<char*>("shape"), const_cast<char*>("box"));
    agattr(g, AGNODE, const_cast<char*>("fixedsize"), const_cast<char*>("true"));
    agattr(g, AGNODE, const_cast<char*>("label"), const_cast<char*>(""));
    agattr(g, AGNODE, const_cast<char*>("width"), const_cast<char*>("1"));
    agattr(g, AGNODE, const_cast<char*>("height"), const_cast<char*>("0.5"));

    std::vector<Agnode_t*> nodes(boxes);
    for (size_t k = 0; k < boxes; ++k) {
        const std::string name = "b" + std::to_string(k);
        nodes[k] = agnode(g, const_cast<char*>(name.c_str()), 1);
        Set(nodes[k], "width", Inches(shape.Sizes[k].X));
        Set(nodes[k], "height", Inches(shape.Sizes[k].Y));
    }
    std::vector<Agedge_t*> edges(shape.Edges.size());
    for (size_t k = 0; k < edges.size(); ++k) {
        // Unnamed edges in a graph that is not strict: each link its own edge.
        edges[k] = agedge(g, nodes[size_t(shape.Edges[k].From)], nodes[size_t(shape.Edges[k].To)], nullptr, 1);
    }

    gvLayout(gvc, g, places.Engine.c_str());
    const boxf bb = GD_bb(g);
    places.Width = bb.UR.x - bb.LL.x;
    places.Height = bb.UR.y - bb.LL.y;
    auto at = [&](pointf p) { return MapPoint{p.x - bb.LL.x, bb.UR.y - p.y}; };
    for (size_t k = 0; k < boxes; ++k)
        places.Centres[k] = at(ND_coord(nodes[k]));
    for (size_t k = 0; k < edges.size(); ++k) {
        const splines* line = ED_spl(edges[k]);
        std::vector<MapPoint>& out = places.Lines[k];
        if (line && line->size > 0 && line->list[0].size >= 4) {
            const bezier& curve = line->list[0];
            for (int p = 0; p < int(curve.size); ++p)
                out.push_back(at(curve.list[p]));
            if (curve.eflag) // the arrow's head ends beyond the curve
                out.insert(out.end(), {out.back(), at(curve.ep), at(curve.ep)});
        } else {
            out = Straight(places.Centres[size_t(shape.Edges[k].From)], places.Centres[size_t(shape.Edges[k].To)]);
        }
    }
    gvFreeLayout(gvc, g);
    agclose(g);
    return places;
}
