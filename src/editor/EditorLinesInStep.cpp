#include "editor/EditorLinesInStep.h"

#include "editor/ChangeNotices.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
using Sci = QsciScintillaBase;
}

EditorLinesInStep* EditorLinesInStep::Of(QsciScintilla* editor)
{
    if (auto* record = editor->findChild<EditorLinesInStep*>(QString(), Qt::FindDirectChildrenOnly))
        return record;
    return new EditorLinesInStep(editor);
}

EditorLinesInStep::EditorLinesInStep(QsciScintilla* editor) : QObject(editor), Editor(editor)
{
    connect(ChangeNotices::Of(editor), &ChangeNotices::Changed, this,
            [this](int position, int, int, int linesAdded) { OnChanged(position, linesAdded); });
}

void EditorLinesInStep::Mark(const TextLines& lines)
{
    ChangeNotices::Of(Editor)->Flush(); // a change still pending is in what is marked
    Stamp = lines.Stamp();
    Head = Tail = lines.size();
    Length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
}

void EditorLinesInStep::MarkFilled(const TextLines& lines)
{
    for (std::string_view line : lines)
        if (!line.empty()
            && (std::memchr(line.data(), '\r', line.size()) || std::memchr(line.data(), '\n', line.size()))) {
            Stamp = 0;
            return;
        }
    Mark(lines);
}

// A change at a line touches that line and the lines it added; the lines before it, and
// those after it, are as they were.
void EditorLinesInStep::OnChanged(int position, int linesAdded)
{
    if (Stamp == 0)
        return;
    const size_t count = size_t(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
    const size_t line = size_t(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    const size_t lastTouched = std::min(count - 1, line + size_t(std::max(linesAdded, 0)));
    Head = std::min(Head, line);
    Tail = std::min(Tail, count - 1 - lastTouched);
}

bool EditorLinesInStep::ReadChanged(const TextLines& stored, TextLines& middle, size_t& head, size_t& tail)
{
    ChangeNotices::Of(Editor)->Flush();
    const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
    // An empty editor may stand for no lines or for one empty line: left to the full read.
    if (Stamp == 0 || Stamp != stored.Stamp() || length == 0 || stored.empty())
        return false;
    const size_t count = size_t(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
    head = std::min(Head, count);
    tail = std::min({Tail, count - head, stored.size() - head});
    const size_t middleEnd = count - tail;
    const long from = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)head);
    const long to = middleEnd < count ? Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)middleEnd) : length;
    middle.clear();
    if (middleEnd > head) {
        const char* text = reinterpret_cast<const char*>(
            Editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)from, to - from));
        // The lines up to the text's end take its last line, empty after a final line end
        // too; the lines before others end with their line end.
        middle = TextLines::Split(Utf8ToWin1251(std::string_view(text, size_t(to - from))), middleEnd == count);
        if (middle.size() != middleEnd - head)
            return false;
    }
    return true;
}

bool EditorLinesInStep::Holds(const TextLines& stored)
{
    ChangeNotices::Of(Editor)->Flush();
    // Any change lowers the untouched head below the line count; an empty editor may stand
    // for no lines or for one empty line. A length of its own tells of a change made while
    // the editor's signals were blocked.
    const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
    if (Stamp == 0 || Stamp != stored.Stamp() || stored.empty() || length == 0 || length != Length)
        return false;
    const size_t count = size_t(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
    return count == stored.size() && Head >= count && Tail >= count;
}

bool EditorLinesInStep::Read(const TextLines& stored, TextLines& lines)
{
    TextLines middle;
    size_t head = 0, tail = 0;
    if (!ReadChanged(stored, middle, head, tail))
        return false;
    lines = TextLines::Spliced(stored, head, middle, tail);
    return true;
}
