#pragma once
// Renaming a room everywhere in its project: its label and every link to it, and nothing
// else (not prose, not comments, not rooms whose name begins the same). Toolkit-free.
#include "editor/core/RoomIndex.h"

#include <string>
#include <vector>

// One change of one line: bytes [Column, Column + Length) of it become the new name.
struct RenameEdit {
    std::string File;
    int Line = 0;
    int Column = 0;
    int Length = 0;
    bool IsLabel = false;
};

enum class RenameRefusal {
    None,
    Empty,        // nothing but blanks
    Blanks,       // blanks at an end, which the room rule would cut off
    NotALink,     // a dot, slash, quote, '<' or '>' or a leading '#': links could not name it
    Taken,        // another room of the project has that name
    Same,         // the name it has
};

// Whether a room of the project may be renamed so.
RenameRefusal CheckRoomRename(const RoomGraph& graph, const std::string& oldName, const std::string& newName);

// The edits, file by file in the project's order, each file's in line and column order.
std::vector<RenameEdit> RoomRenameEdits(const RoomIndex& index, int project, const std::string& oldName);

// A line with its edits made (edits of that line only, in column order).
std::string EditedLine(std::string_view line, const std::vector<RenameEdit>& edits, const std::string& newName);
