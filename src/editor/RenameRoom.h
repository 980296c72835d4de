#pragma once
// "Переименовать комнату…": on a label or a link, asks the new name, shows the label and
// every link that will change, refuses a name another room of the project has, and changes
// them all: in an open editor as one undo step per file, in a text not open in the
// registry, its project then marked unsaved. Nothing else changes.
#include <string>

class MainFrame;
class ProjectRooms;

struct RoomRenamed {
    int Project = 0;
    std::string From;
    std::string To;
};

// False when nothing was renamed (no room at the caret, cancelled, refused); done, when
// given, tells what was.
bool RenameRoomAtCaret(MainFrame& host, ProjectRooms& rooms, RoomRenamed* done = nullptr);

// How many of the places that change the question lists; the rest are counted.
constexpr int RenamePlacesListed = 30;
