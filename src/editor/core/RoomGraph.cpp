/*
 * Answers lookups over a filled graph with indices into its vectors. Finding rooms by name uses a
 * hash that IndexNames builds, which has to run again whenever Rooms changes; the other lookups
 * walk their vector.
 */
#include "editor/core/RoomGraph.h"

const std::vector<int>& RoomGraph::RoomsNamed(const std::string& name) const
{
    static const std::vector<int> none;
    const auto found = ByName.find(name);
    return found == ByName.end() ? none : found->second;
}

std::vector<int> RoomGraph::LinksTo(const std::string& name) const
{
    std::vector<int> out;
    for (size_t k = 0; k < Links.size(); ++k)
        if (Links[k].Target == name)
            out.push_back(int(k));
    return out;
}

int RoomGraph::RoomAt(int file, int line) const
{
    int found = -1;
    // Rooms stand file by file in line order, so the last match is the nearest label at or above
    // the line, and a room of a later file ends the search.
    for (size_t k = 0; k < Rooms.size(); ++k) {
        const Room& r = Rooms[k];
        if (r.File == file && r.Line <= line)
            found = int(k);
        else if (r.File > file)
            break;
    }
    return found;
}

int RoomGraph::FileNamed(const std::string& name) const
{
    for (size_t k = 0; k < Files.size(); ++k)
        if (Files[k].Name == name)
            return int(k);
    return -1;
}

void RoomGraph::IndexNames()
{
    ByName.clear();
    ByName.reserve(Rooms.size());
    for (size_t k = 0; k < Rooms.size(); ++k)
        ByName[Rooms[k].Name].push_back(int(k));
}
