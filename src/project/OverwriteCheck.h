#pragma once
// Before a save replaces a file: is what is on disk what this project last read or wrote
// there? A file that someone else wrote since, or one that this project never had, is
// replaced only when the user says so.
#include <QString>

class Dialogs;
class Registry;
class TextLines;
struct FileStamp;

// Yes, No and Cancel of the question: write over it, leave that file as it is, stop the save.
enum class Overwrite { Write, Keep, Stop };

// Whether lines may go to path. stamp: the file as the writing project last saw it
// (read or written there), none when it never had it; number: that project. Nothing is
// asked when nothing is there, when the file is as the stamp saw it, or when it already
// holds these lines as they would be written.
Overwrite CheckOverwrite(Dialogs& dialogs, const Registry& reg, int number, const FileStamp& stamp,
                         const QString& path, const TextLines& lines);

// The question about the file at path. changed: the project had the file and it changed
// since; byProject: the title of an open project that has it in that state, or empty.
QString OverwriteQuestion(const QString& path, bool changed, const QString& byProject);

// Project number has just written lines to the file of written. Another open project's text
// of that file takes the new stamp when it holds the same lines; otherwise its text is no
// longer on disk, and its project is marked for saving.
void NoteWrittenText(Registry& reg, int number, const FileStamp& written, const TextLines& lines);
