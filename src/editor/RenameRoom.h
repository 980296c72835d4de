#pragma once
// "Переименовать комнату…": on a label or a link, asks the new name, shows the label and
// every link that will change, refuses a name another room of the project has, and changes
// them all: in an open editor as one undo step per file, in a text not open in the
// registry, its project then marked unsaved. Nothing else changes.
class MainFrame;
class ProjectRooms;

// False when nothing was renamed (no room at the caret, cancelled, refused).
bool RenameRoomAtCaret(MainFrame& host, ProjectRooms& rooms);
