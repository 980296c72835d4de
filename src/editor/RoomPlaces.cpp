/*
 * Translates between editor positions, which count UTF-8 bytes from the start of the text, and
 * places, which count a line and a Windows-1251 column. PlaceOf goes one way and EditorOffsetOf
 * the other; ShowPlace needs the second to set the caret. RoomNameAt and RoomToRunFrom look such
 * places up in the room index and the graph, whose columns and lines are counted the same way.
 */
#include "editor/RoomPlaces.h"

#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/LineJump.h"
#include "editor/ProjectRooms.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <QMdiSubWindow>

namespace {
using Sci = QsciScintillaBase;

// The line without its line end; empty for a line past the end of the text. The bytes are copied
// because the editor's pointer holds only until the text changes.
std::string LineUtf8(QsciScintilla* editor, long line)
{
    const long from = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    const long to = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, (unsigned long)line);
    if (from < 0 || to < from)
        return std::string();
    const char* text = reinterpret_cast<const char*>(
        editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)from, to - from));
    return std::string(text, size_t(to - from));
}
} // namespace

RoomPlace PlaceOf(const TForm2& window, long position)
{
    QsciScintilla* editor = window.SynEdit1;
    RoomPlace place;
    place.Project = window.Tag;
    place.File = window.Caption();
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)position);
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)line);
    place.Line = int(line);
    const std::string utf8 = LineUtf8(editor, line);
    // A position inside the line end counts as the end of the line's text.
    const size_t upTo = std::min(utf8.size(), size_t(std::max(0L, position - start)));
    // A Cyrillic letter is two bytes in UTF-8 and one in Windows-1251: a caret four bytes into a
    // line of such letters is at column 2.
    place.Column = int(Utf8ToWin1251(std::string_view(utf8.data(), upTo)).size());
    return place;
}

// place is left untouched when the first window is not an editor or there is no window at all.
bool CaretPlace(MainFrame& host, RoomPlace& place)
{
    auto* window = qobject_cast<TForm2*>(host.WorkspaceWindows().value(0));
    if (!window)
        return false;
    place = PlaceOf(*window, window->SynEdit1->SendScintilla(Sci::SCI_GETCURRENTPOS));
    return true;
}

// Recodes the line, cuts it at the column and measures that part in UTF-8: column 3 after three
// Cyrillic letters gives 6. A column past the end gives the whole line's length, a negative one
// gives 0.
long EditorOffsetOf(QsciScintilla* editor, int line, int column)
{
    const std::string utf8 = LineUtf8(editor, line);
    const std::string bytes = Utf8ToWin1251(utf8);
    return long(Utf8Length(std::string_view(bytes).substr(0, size_t(std::max(0, column)))));
}

TForm2* ShowPlace(MainFrame& host, const RoomPlace& place)
{
    TForm2* window = OpenProjectText(host, place.Project, place.File);
    if (!window)
        return nullptr;
    QsciScintilla* editor = window->SynEdit1;
    // Scrolled before the caret is set: SCI_GOTOPOS only brings the caret into view and would not
    // put the line at the top.
    ShowLineAtTop(editor, place.Line);
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)place.Line);
    editor->SendScintilla(Sci::SCI_GOTOPOS, (unsigned long)(start + EditorOffsetOf(editor, place.Line, place.Column)));
    editor->setFocus();
    return window;
}

bool RoomNameAt(ProjectRooms& rooms, const RoomPlace& place, std::string& name)
{
    const FileFacts* facts = rooms.Index().FactsOf(place.Project, place.File);
    // The place may lie outside the lines the index has for the file, so the line is checked
    // before it is used.
    if (!facts || place.Line < 0 || size_t(place.Line) >= facts->size())
        return false;
    const LineFacts& line = (*facts)[size_t(place.Line)];
    // A label's line names its own room at whatever column the caret is.
    if (line.IsRoom()) {
        name = line.Room();
        return true;
    }
    for (const LinkAt& link : line.Links())
        if (place.Column >= link.Column && place.Column <= link.Column + int(link.Target.size())) {
            name = link.Target;
            return true;
        }
    return false;
}

std::string RoomToRunFrom(MainFrame& host, ProjectRooms& rooms, int project)
{
    const RoomGraph& graph = rooms.Graph(project);
    RoomPlace caret;
    if (CaretPlace(host, caret) && caret.Project == project) {
        const int file = graph.FileNamed(caret.File);
        // A file the graph does not know, or a line that belongs to no room, falls through to the
        // start room, as does a caret in another project.
        const int room = file < 0 ? -1 : graph.RoomAt(file, caret.Line);
        if (room >= 0)
            return graph.Rooms[size_t(room)].Name;
    }
    return graph.StartRoom >= 0 ? graph.Rooms[size_t(graph.StartRoom)].Name : std::string();
}
