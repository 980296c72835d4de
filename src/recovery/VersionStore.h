#pragma once
// Earlier versions of the project's files, kept in the state folder before a save
// replaces them: the last few of each file, the oldest going first when the store passes
// its size cap. A file's versions live in a folder named after the file's path; each
// version is named by the time it was kept, so that names sort as times do.
#include "text/TextLines.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct EarlierVersion {
    QString File;     // the kept copy
    int64_t TimeMs = 0; // when it was kept: the file as it stood until that save
    int64_t Size = 0;
};

class VersionStore {
public:
    static constexpr int Kept = 5; // versions of one file
    // root: the store's folder; capBytes: the most all versions together may take.
    VersionStore(QString root, int64_t capBytes);

    // Keeps bytes as the newest version of the file at path, unless the newest kept
    // version is already that; then keeps at most Kept of that file and the store under
    // its cap. False, with Problem() saying why, when nothing could be written.
    bool Keep(const QString& path, const std::string& bytes, int64_t timeMs);
    // The versions kept of that file, newest first.
    std::vector<EarlierVersion> Versions(const QString& path) const;
    QString Problem() const { return Why; }

    // The folder of one file's versions, and a version's file name.
    QString FolderOf(const QString& path) const;
    static QString VersionName(int64_t timeMs, int sequence);

private:
    void Prune();

    QString Root;
    int64_t Cap;
    QString Why;
};

// The store in the state folder.
QString VersionStoreRoot();
// Before a save replaces the file at path: its bytes as they are on disk now become its
// newest earlier version. Never throws and never stops the save: a failure is reported
// as state-folder trouble.
// A file that already holds what is to replace it keeps no version.
void KeepEarlierVersion(const QString& path, const TextLines& replacement, int64_t capBytes);
