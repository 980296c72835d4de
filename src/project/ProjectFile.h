#pragma once
// Reading a project file into the registry and writing the current project back to disk.
// Paths are Windows-1251 strings; errors are std::runtime_error with a message that names
// what failed.
#include <QString>
#include <string>
#include <vector>

class EditorHost;
class Dialogs;

struct ProjectReadResult {
    int Number = 0; // the new project's Number
    // Entries left out because their names point outside the project folder, as stored.
    std::vector<std::string> SkippedEntries;
    // The project file ended inside an element: only the entries before its end were read.
    // Empty when it was whole; otherwise the file as shown in the notice.
    QString CutFile;
    bool NothingToReport() const { return SkippedEntries.empty() && CutFile.isEmpty(); }
};

// Loads the project file at path, adds it to the registry as the current project with its
// tree nodes, texts and outline. With openMain, its main file opens maximized.
// A file that cannot be loaded as XML adds nothing. A main or module file that cannot be
// read ends the reading there: the project stays open with what was read before it.
ProjectReadResult ReadProjectFile(EditorHost& host, const std::string& path, bool openMain);

// The notice about left-out entries; empty when there are none.
QString SkippedEntriesMessage(const std::vector<std::string>& names);
// The notice about a project file that ends before its end: a save writes the project
// with only the files that were read, the others leave it.
QString CutProjectFileMessage(const QString& file);
// Shows those notices through the dialogs, when there is anything to say.
void ReportSkippedEntries(Dialogs& dialogs, const ProjectReadResult& result);

// Writes the current project: its main file and modules beside path, then the project file
// at path. Stops at the first file that cannot be written, before the project file.
void WriteProjectFile(EditorHost& host, const std::string& path);

// Writes the current project to fileName, or asks for a name first when it is empty.
// False when the user cancelled the question.
bool SaveProject(EditorHost& host, const std::string& fileName);

// Creates every missing folder along path; false when one cannot be created.
bool EnsureFolderPath(const std::string& path);

// True when a disk path, links followed, stays inside folder (also a path not there yet,
// and a link to a file not there yet, which a write would create). A link that came with
// a project must not lead the reader, a save or a copy to a file elsewhere.
bool StaysInFolderOnDisk(const QString& folder, const QString& path);

// The same for many paths in one folder, the folder resolved once.
class FolderOnDisk {
public:
    explicit FolderOnDisk(const QString& folder);
    bool Holds(const QString& path) const;

private:
    QString Root; // resolved, ends with '/'
};

// Filter of the save dialog.
extern const char* const ProjectFileFilter;
