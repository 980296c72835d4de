#pragma once
// Folders on disk as the project sees them: where a path leads once links are followed,
// and making the folders a save needs.
#include <QString>
#include <string>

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

