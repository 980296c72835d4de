#pragma once
// What a file on disk was when the IDE last read or wrote it: enough to tell that someone
// has written it since. The inode is part of it because an atomic save by another program
// puts a new file in the old one's place, possibly with the same size and time.
#include <QString>
#include <cstdint>

struct stat;

struct FileStamp {
    QString Path; // absolute and cleaned; empty: no stamp (the file was never read or written)
    bool Exists = false;
    bool Regular = false; // a plain file, not a folder, a pipe or a device
    int64_t Size = 0;
    int64_t Seconds = 0; // modification time
    int64_t Nanoseconds = 0;
    uint64_t Device = 0;
    uint64_t Inode = 0;

    bool Known() const { return !Path.isEmpty(); }
    // The same path in the same state.
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A disk path as stamps name it: two spellings of one path give one key.
QString StampPath(const QString& path);

// The file at path as it is now; Exists false when nothing is there.
FileStamp StampOf(const QString& path);
// The same from the status of a file opened at path.
FileStamp StampOf(const QString& path, const struct stat& info);
