#pragma once
// Saving a project: the editors' texts and the registry's go to disk, then the project file.
// It drives the editors (their texts are what is written, and they become unmodified).
#include <string>

class MainFrame;

// Writes the current project: its main file and modules beside path, then the project file
// at path. A file that changed on disk since the project read or wrote it, or one that it
// never had, is replaced only when the user says so, all asked before anything is written:
// No leaves that file as it is, Cancel writes nothing. fileChosen: the save dialog has
// already asked about replacing path. True when every file was written; false when one was
// left or the save stopped, and the project then stays modified. Stops at the first file
// that cannot be written, before the project file.
bool WriteProjectFile(MainFrame& host, const std::string& path, bool fileChosen = false);

// Writes the current project to fileName, or asks for a name first when it is empty.
// True when it was all written; false when the user cancelled a question or left a file.
bool SaveProject(MainFrame& host, const std::string& fileName);

