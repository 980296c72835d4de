#pragma once
// Places in the texts of a project as the room index counts them (line, and column in the
// line's Windows-1251 bytes), read from and shown in the editors, whose text is UTF-8.
#include <string>

class MainFrame;
class ProjectRooms;
class QsciScintilla;
class TForm2;

struct RoomPlace {
    int Project = 0;
    std::string File;
    int Line = 0;
    int Column = 0;
    friend bool operator==(const RoomPlace& a, const RoomPlace& b)
    {
        return a.Project == b.Project && a.File == b.File && a.Line == b.Line && a.Column == b.Column;
    }
};

// The caret of the editor in front, or of the place at editor position; false when no
// editor is in front.
bool CaretPlace(MainFrame& host, RoomPlace& place);
RoomPlace PlaceOf(const TForm2& window, long position);

// Opens the place's file in its project's editor (the project becomes current), the line
// at the top of the view and the caret at the column. Null when the project has no such text.
TForm2* ShowPlace(MainFrame& host, const RoomPlace& place);

// The room a place names: the target of the link the column is in (or just after), or the
// name of the label on its line. False when it is on neither.
bool RoomNameAt(ProjectRooms& rooms, const RoomPlace& place, std::string& name);

// The name of the room the caret of the project's editor in front is in, or the project's
// start room; empty when there is neither.
std::string RoomToRunFrom(MainFrame& host, ProjectRooms& rooms, int project);

// A line's UTF-8 byte offset for a column of its Windows-1251 form, and back.
long EditorOffsetOf(QsciScintilla* editor, int line, int column);
