#pragma once
// Reading a project file into the registry and writing the current project back to disk.
// Paths are Windows-1251 strings; errors are std::runtime_error with a message that names
// what failed.
#include <QString>
#include <string>
#include <vector>

class MainFrame;
class Dialogs;

// A listed script that could not be read: its name as stored, and why (Russian).
struct UnreadEntry {
    std::string Name;
    QString Reason;
};

// A listed script that reaches the same file as an entry before it, which holds the text.
struct DuplicateEntry {
    std::string Name;
    std::string SameAs;
};

struct ProjectReadResult {
    int Number = 0; // the new project's Number
    // Entries left out because their names point outside the project folder, as stored.
    std::vector<std::string> SkippedEntries;
    // Entries listed without a text: a save writes them back as they stand and leaves
    // their files alone.
    std::vector<UnreadEntry> UnreadEntries;
    std::vector<DuplicateEntry> DuplicateEntries;
    // The project file ended inside an element: only the entries before its end were read.
    // Empty when it was whole; otherwise the file as shown in the notice.
    QString CutFile;
    bool NothingToReport() const
    {
        return SkippedEntries.empty() && UnreadEntries.empty() && DuplicateEntries.empty() && CutFile.isEmpty();
    }
};

// Loads the project file at path, adds it to the registry as the current project with its
// tree nodes, texts and outline. With openMain, its main file opens maximized.
// A file that cannot be loaded as XML adds nothing. A path that is a link opens the file
// it points to: FileName and Dir are that file's. Every entry is listed; a main or module
// file that cannot be read, or that reaches a file an entry before it already reached,
// gets no text (its node is greyed, with a tooltip saying why) and is reported.
ProjectReadResult ReadProjectFile(MainFrame& host, const std::string& path, bool openMain);

// The notice about left-out entries; empty when there are none.
QString SkippedEntriesMessage(const std::vector<std::string>& names);
// The notices about scripts not read, and about entries that name a file listed before.
QString UnreadEntriesMessage(const std::vector<UnreadEntry>& entries);
QString DuplicateEntriesMessage(const std::vector<DuplicateEntry>& entries);
// The notice about a project file that ends before its end: a save writes the project
// with only the files that were read, the others leave it.
QString CutProjectFileMessage(const QString& file);
// Shows those notices through the dialogs, when there is anything to say.
void ReportSkippedEntries(Dialogs& dialogs, const ProjectReadResult& result);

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
