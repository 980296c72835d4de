/*
 * Renames a room across its whole project: finds the room at the caret, asks for the new name,
 * checks it against the project's graph, shows the places that will change and, after a Yes, edits
 * them file by file. The edits come from the room index, whose text is the editor's for an open
 * file and the registry's otherwise, so each file is changed in that same source. No text is
 * touched before the Yes.
 */
#include "editor/RenameRoom.h"

#include "editor/EditorWindow.h"
#include "editor/ProjectRooms.h"
#include "editor/RoomPlaces.h"
#include "editor/core/RoomRename.h"
#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <map>

namespace {
using Sci = QsciScintillaBase;

// Same and None give an empty string; the caller deals with both before it shows a warning.
QString RefusalText(RenameRefusal refusal, const QString& name)
{
    switch (refusal) {
    case RenameRefusal::Empty:
        return QStringLiteral("Имя комнаты не может быть пустым");
    case RenameRefusal::Blanks:
        return QStringLiteral("Имя комнаты не может начинаться или кончаться пробелом");
    case RenameRefusal::NotALink:
        return QStringLiteral("Имя \"%1\" не годится для ссылки: в нём не должно быть точек, косых черт, кавычек и угловых скобок, и оно не должно начинаться с #")
            .arg(name);
    case RenameRefusal::Taken:
        return QStringLiteral("В проекте уже есть комната \"%1\"").arg(name);
    case RenameRefusal::Same:
    case RenameRefusal::None:
        break;
    }
    return QString();
}

// In an open editor, as one undo step: the edits from the last, so the earlier stay put.
void EditInEditor(QsciScintilla* editor, const std::vector<RenameEdit>& edits, const std::string& oldName,
                  const std::string& newName)
{
    const std::string utf8 = Win1251ToUtf8(newName);
    // Scintilla counts positions in UTF-8 bytes while names are kept in Windows-1251: a Cyrillic
    // name of 7 letters is 7 bytes there but 14 here.
    const long oldLength = long(Utf8Length(oldName));
    editor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    // With a name 3 bytes longer and edits at offsets 5 and 20 of one line, going forwards would
    // push the second to 23. This relies on the edits being in ascending order.
    for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
        const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)e->Line)
            + EditorOffsetOf(editor, e->Line, e->Column);
        editor->SendScintilla(Sci::SCI_SETTARGETRANGE, (unsigned long)start, start + oldLength);
        editor->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)utf8.size(), utf8.c_str());
    }
    editor->SendScintilla(Sci::SCI_ENDUNDOACTION);
}
} // namespace

bool RenameRoomAtCaret(MainFrame& host, ProjectRooms& rooms, RoomRenamed* done)
{
    RoomPlace caret;
    std::string oldName;
    // The name is looked up only once the caret's place is known, since RoomNameAt() needs the
    // place filled in.
    if (!CaretPlace(host, caret) || !RoomNameAt(rooms, caret, oldName)) {
        host.ShowStatus(QStringLiteral("Курсор не стоит на комнате или ссылке на комнату"));
        return false;
    }
    const int project = caret.Project;
    const QString oldText = Win1251ToQString(oldName);
    QString value = oldText;
    if (!host.Ask().InputBox(QStringLiteral("Переименовать комнату"),
                             QStringLiteral("Новое имя комнаты \"%1\":").arg(oldText), value))
        return false;
    const std::string newName = QStringToWin1251(value);
    const RenameRefusal refusal = CheckRoomRename(rooms.Graph(project), oldName, newName);
    // An unchanged name ends the command quietly, with no warning.
    if (refusal == RenameRefusal::Same)
        return false;
    if (refusal != RenameRefusal::None) {
        host.Ask().Warning(RefusalText(refusal, value));
        return false;
    }
    const RoomIndex& index = rooms.Index();
    // This is a separate list, so it keeps its places while the texts below are being changed.
    const std::vector<RenameEdit> edits = RoomRenameEdits(index, project, oldName);
    if (edits.empty())
        return false;
    QString list;
    int listed = 0;
    for (const RenameEdit& e : edits) {
        // With 33 edits, the 31st makes the count 31, so the text ends with "ещё 3" after 30
        // listed places.
        if (++listed > RenamePlacesListed) {
            list += QStringLiteral("… и ещё %1\n").arg(int(edits.size()) - RenamePlacesListed);
            break;
        }
        const std::string line = rooms.LineText(project, e.File, e.Line);
        list += QStringLiteral("%1, строка %2: %3\n")
                    .arg(Win1251ToQString(e.File))
                    .arg(e.Line)
                    .arg(Win1251ToQString(line).trimmed());
    }
    // The list goes in last, so a percent sign in a quoted line of text is not taken for a
    // placeholder.
    const QString question = QStringLiteral("Комната \"%1\" станет комнатой \"%2\". Изменятся метка и ссылки (%3):\n\n%4\nПереименовать?")
                                 .arg(oldText, value)
                                 .arg(edits.size())
                                 .arg(list);
    // No and Cancel both leave everything as it was.
    if (host.Ask().AskYesNoCancel(question) != Dialogs::Answer::Yes)
        return false;

    // Grouping keeps the order of the edits within a file, which both ways of editing depend on.
    std::map<std::string, std::vector<RenameEdit>> byFile;
    for (const RenameEdit& e : edits)
        byFile[e.File].push_back(e);
    Registry& reg = host.Reg();
    bool registryChanged = false;
    for (const auto& [file, fileEdits] : byFile) {
        if (TForm2* editor = rooms.EditorOf(project, file)) {
            EditInEditor(editor->SynEdit1, fileEdits, oldName, newName);
            continue;
        }
        const int t = reg.IndexOfText(file, project);
        if (t < 0)
            continue;
        const TextLines& old = reg.Texts[size_t(t)].Lines;
        TextLines changed;
        size_t next = 0;
        for (size_t k = 0; k < old.size(); ++k) {
            std::vector<RenameEdit> ofLine;
            while (next < fileEdits.size() && fileEdits[next].Line == int(k))
                ofLine.push_back(fileEdits[next++]);
            changed.push_back(ofLine.empty() ? std::string(old[k]) : EditedLine(old[k], ofLine, newName));
        }
        // The reference old points at these very lines, so the new text is built in full before it
        // replaces them.
        reg.Texts[size_t(t)].Lines = std::move(changed);
        registryChanged = true;
    }
    if (registryChanged) {
        const int k = reg.FindProject(project);
        if (k >= 0)
            reg.Projects[size_t(k)].Modified = true;
    }
    // Listeners hear of the rename now instead of after the typing pause.
    rooms.Flush();
    if (done)
        *done = RoomRenamed{project, oldName, newName};
    host.ShowStatus(QStringLiteral("Комната \"%1\" переименована в \"%2\": изменено мест: %3").arg(oldText, value).arg(edits.size()));
    return true;
}
