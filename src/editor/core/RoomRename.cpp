/*
 * Checks a proposed room name, collects the places where the old one stands, and rewrites a line
 * from such edits. Names are compared byte for byte, so a different case is a different room here.
 */
#include "editor/core/RoomRename.h"

RenameRefusal CheckRoomRename(const RoomGraph& graph, const std::string& oldName, const std::string& newName)
{
    if (TrimmedName(newName).empty())
        return RenameRefusal::Empty;
    if (TrimmedName(newName) != newName)
        return RenameRefusal::Blanks;
    // The first test has already turned away an empty name, so there is a byte 0 to look at.
    if (newName.find_first_of("./\\\"'<>") != std::string::npos || newName[0] == '#')
        return RenameRefusal::NotALink;
    // Asked before Taken, as the room's own name is in the graph and would count as taken.
    if (newName == oldName)
        return RenameRefusal::Same;
    if (!graph.RoomsNamed(newName).empty())
        return RenameRefusal::Taken;
    return RenameRefusal::None;
}

std::vector<RenameEdit> RoomRenameEdits(const RoomIndex& index, int project, const std::string& oldName)
{
    std::vector<RenameEdit> edits;
    for (const std::string& name : index.FilesOf(project)) {
        const FileFacts& facts = *index.FactsOf(project, name);
        for (size_t m = 0; m < facts.LandmarkCount(); ++m) {
            const FileFacts::Landmark line = facts.LandmarkAt(m);
            if (line.IsRoom() && line.Room() == oldName)
                edits.push_back({name, int(line.Line()), line.LabelColumn(), int(oldName.size()), true});
            for (const LinkView& link : line.Links())
                if (link.Target == oldName)
                    edits.push_back({name, int(line.Line()), link.Column, int(oldName.size()), false});
        }
    }
    return edits;
}

std::string EditedLine(std::string_view line, const std::vector<RenameEdit>& edits, const std::string& newName)
{
    std::string out;
    size_t at = 0;
    for (const RenameEdit& e : edits) {
        // Columns count in the old line, whatever the new name's length: edits at 3 and 10, both 4
        // long, copy bytes 0 to 2, then 7 to 9, then from 14 on.
        out.append(line.substr(at, size_t(e.Column) - at));
        out += newName;
        at = size_t(e.Column + e.Length);
    }
    out.append(line.substr(at));
    return out;
}
