#include "editor/core/RoomMapLayout.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numeric>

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

// The force-directed maps from this many boxes on are spread out wide before their overlaps
// are taken out.
constexpr size_t SpreadWideFrom = 400;

// Whether any two boxes, centred where Graphviz put them, overlap: a sweep from left to right
// that compares a box only with those that start before it ends.
bool AnyOverlap(const RoomMapShape& shape, const std::vector<Agnode_t*>& nodes)
{
    std::vector<pointf> at(nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k)
        at[k] = ND_coord(nodes[k]);
    std::vector<size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto left = [&](size_t k) { return at[k].x - shape.Sizes[k].X / 2; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
    for (size_t i = 0; i < order.size(); ++i) {
        const size_t a = order[i];
        const double right = at[a].x + shape.Sizes[a].X / 2;
        for (size_t j = i + 1; j < order.size() && left(order[j]) < right; ++j) {
            const size_t b = order[j];
            if (std::fabs(at[a].y - at[b].y) < (shape.Sizes[a].Y + shape.Sizes[b].Y) / 2)
                return true;
        }
    }
    return false;
}

// How the separate parts of a map (rooms linked among themselves, none to the rest) are put
// side by side: Graphviz fits them in box by box at a cost that grows with the square of
// their number (300 rooms without links beside a quest of 500 took 0.4 s more, 1,500 alone
// took 15 s). Past a few dozen parts, they go into a grid of as many columns as make it about
// square; "" leaves Graphviz its own packing.
std::string PackMode(const RoomMapShape& shape)
{
    const size_t boxes = shape.Sizes.size();
    std::vector<size_t> group(boxes);
    std::iota(group.begin(), group.end(), size_t(0));
    auto root = [&](size_t k) {
        while (group[k] != k)
            k = group[k] = group[group[k]];
        return k;
    };
    for (const RoomMapShape::Edge& e : shape.Edges)
        group[root(size_t(e.From))] = root(size_t(e.To));
    struct Part {
        size_t Boxes = 0;
        double Area = 0, Width = 0, Height = 0;
    };
    std::vector<Part> parts(boxes);
    size_t count = 0;
    for (size_t k = 0; k < boxes; ++k) {
        Part& p = parts[root(k)];
        count += p.Boxes == 0;
        const double w = shape.Sizes[k].X + 16, h = shape.Sizes[k].Y + 16; // with the space kept around
        ++p.Boxes;
        p.Area += w * h;
        p.Width = std::max(p.Width, w);
        p.Height = std::max(p.Height, h);
    }
    constexpr size_t PackedBoxByBox = 30;
    if (count <= PackedBoxByBox)
        return "";
    // A part of several boxes spreads to some four times their area.
    double width = 0, height = 0;
    for (const Part& p : parts) {
        if (p.Boxes == 0)
            continue;
        const double side = p.Boxes == 1 ? 0 : std::sqrt(4 * p.Area);
        width += std::max(p.Width, side);
        height += std::max(p.Height, side);
    }
    const long columns = std::max(1L, std::lround(std::sqrt(double(count) * height / width)));
    return "array" + std::to_string(columns);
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
        // The overlap removal costs most of the layout. Ten of its passes leave few boxes
        // overlapping when a large map is spread out to eight times the boxes' size first
        // (fifty still left some at 2,000 rooms, at twice the cost); a smaller one keeps the
        // usual four, as eight would leave it sparse. The coarser tree of the forces saves a
        // third of the rest.
        Set(g, "overlap", "prism10");
        Set(g, "overlap_scaling", boxes < SpreadWideFrom ? "-4" : "-8");
        Set(g, "quadtree", "fast");
        Set(g, "sep", "+8");
        const std::string pack = PackMode(shape);
        if (!pack.empty())
            Set(g, "packmode", pack);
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
    if (!layered && AnyOverlap(shape, nodes)) {
        // The few boxes still overlapping are pushed apart, each as little as it takes, with
        // the rest where they are.
        std::vector<pointf> at(boxes);
        for (size_t k = 0; k < boxes; ++k)
            at[k] = ND_coord(nodes[k]);
        gvFreeLayout(gvc, g);
        char pos[64];
        for (size_t k = 0; k < boxes; ++k) {
            std::snprintf(pos, sizeof pos, "%.3f,%.3f", at[k].x, at[k].y);
            Set(nodes[k], "pos", pos);
        }
        Set(g, "overlap", "vpsc");
        gvLayout(gvc, g, "nop");
    }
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
