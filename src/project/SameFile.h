#pragma once
// Whether names of a project's files reach one file on disk: the same stored name once
// its separators and "." and ".." parts are normalised, or the same file (device and
// inode) through links and hard links. One file must have one text, or a save would
// write a stale copy over an edit made under its other name.
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <utility>

class QTreeWidgetItem;
struct project;

// A file on disk, links followed.
struct FileIdentity {
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    bool operator<(const FileIdentity& o) const { return std::pair(Device, Inode) < std::pair(o.Device, o.Inode); }
    bool operator==(const FileIdentity& o) const { return Device == o.Device && Inode == o.Inode; }
};

// None when nothing is there (a dangling link included).
std::optional<FileIdentity> IdentityOf(const QString& diskPath);

// Names already taken by a project's scripts, each with the file it reaches.
class ListedFiles {
public:
    // The name already taken that reaches the same file as name (id: the file it reaches
    // on disk, when it is there); null when none does. It points into this object.
    const std::string* Holder(const std::string& name, const std::optional<FileIdentity>& id) const;
    void Take(const std::string& name, const std::optional<FileIdentity>& id);

    // The main file and the modules listed in a project's tree, looked up in its folder.
    static ListedFiles OfProject(const project& p);

private:
    std::map<std::string, std::string> ByName; // normalised name -> as stored
    std::map<FileIdentity, std::string> ById;
};
