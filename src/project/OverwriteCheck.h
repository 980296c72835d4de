#pragma once
// Before a save replaces a file: is what is on disk what this project last read or wrote
// there? A file that someone else wrote since, or one that this project never had, is
// replaced only when the user says so.
#include <QString>

class Registry;
class TextLines;
struct FileStamp;

// The question to ask before lines go to path, or an empty text when there is nothing to
// ask: nothing is there, the file is as the stamp saw it, or it already holds these lines
// as they would be written. stamp: the file as project number last saw it (read or
// written there), none when it never had it.
QString OverwriteQuestion(const Registry& reg, int number, const FileStamp& stamp, const QString& path,
                          const TextLines& lines);

// Project number has just written lines to the file of written. Another open project's text
// of that file takes the new stamp when it holds the same lines; otherwise its text is no
// longer on disk, and its project is marked for saving.
void NoteWrittenText(Registry& reg, int number, const FileStamp& written, const TextLines& lines);
