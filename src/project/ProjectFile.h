#pragma once
// Reading a project file into the registry and writing the current project back to disk.
// Paths are Windows-1251 strings; errors are std::runtime_error with a message that names
// what failed.
#include <QString>
#include <memory>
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

// How the command that opens a project shows its main file: the window is made while the
// files are read and opened at the main file's turn, so that the rest is read meanwhile.
class MainFileShow {
public:
    virtual ~MainFileShow() = default;
    // Before any file is taken in: name is the main file's entry.
    virtual void Prepare(const std::string& name) = 0;
    // That entry's text is in the registry.
    virtual void TextIn(const std::string& name) = 0;
    // Every file is in, and name is the main file whose text was read.
    virtual void Finish(const std::string& name) = 0;
    // The read failed: whatever was opened goes.
    virtual void Abandon() = 0;
};

// Loads the project file at path, adds it to the registry as the current project with its
// tree nodes, texts and landmark words. With show, its main file is shown through it.
// A file that cannot be loaded as XML adds nothing. A path that is a link opens the file
// it points to: FileName and Dir are that file's. Every entry is listed; a main or module
// file that cannot be read, or that reaches a file an entry before it already reached,
// gets no text (its node is greyed, with a tooltip saying why) and is reported.
ProjectReadResult ReadProjectFile(MainFrame& host, const std::string& path, MainFileShow* show = nullptr);

// A project file loaded and its scripts read on worker threads ahead of its ReadProjectFile,
// so that a session coming back reads its projects side by side while the registry takes
// them in one after another. It touches nothing but the disk; what goes wrong (a broken
// file) is raised by the ReadProjectFile that takes it, as reading it then would have.
class ProjectReadAhead;
std::shared_ptr<ProjectReadAhead> StartProjectRead(const std::string& path);
// ReadProjectFile of what StartProjectRead began; each is taken in once.
ProjectReadResult ReadProjectFile(MainFrame& host, ProjectReadAhead& ahead, MainFileShow* show = nullptr);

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

// Filter of the save dialog.
extern const char* const ProjectFileFilter;
