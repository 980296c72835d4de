#pragma once
// One project's rooms and the links between them, as a copy that stands on its own: taken
// from the room index on the user-interface thread, it may be read on any thread (the
// problem checks, the statistics, a map of the rooms) while the index goes on changing.
// Toolkit-free; names are Windows-1251 bytes.
#include <string>
#include <unordered_map>
#include <vector>

struct RoomGraph {
    struct File {
        std::string Name; // the project's entry, as stored
        bool IsMain = false;
    };
    struct Room {
        int File = 0; // index into Files
        int Line = 0; // zero-based line of its label
        std::string Name;
        int FirstLink = 0; // its links are Links[FirstLink, FirstLink + LinkCount)
        int LinkCount = 0;
        int ProseWords = 0;
    };
    struct Link {
        int File = 0;
        int Line = 0;
        int Column = 0; // byte offset of the target in its Windows-1251 line
        std::string Target;
        int FromRoom = -1; // the room whose label comes before it in its file; -1: none
    };
    struct Function {
        int File = 0;
        int Line = 0;
        std::string Caption; // the signature, as the outline shows it
    };

    int Project = 0;
    std::vector<File> Files;      // main files first, then the modules in the project's order
    std::vector<Room> Rooms;      // file by file, in line order
    std::vector<Link> Links;      // file by file, in line and column order
    std::vector<Function> Functions;
    int StartRoom = -1;           // the first room of the main file; -1: it has none

    // The rooms named exactly name, in Rooms order.
    const std::vector<int>& RoomsNamed(const std::string& name) const;
    // The links whose target is exactly name, in Links order.
    std::vector<int> LinksTo(const std::string& name) const;
    // The room a line of a file belongs to (the last label at or above it); -1: none.
    int RoomAt(int file, int line) const;
    int FileNamed(const std::string& name) const;

    // Fills the name lookup; the index does it before handing the graph out.
    void IndexNames();

private:
    std::unordered_map<std::string, std::vector<int>> ByName;
};
