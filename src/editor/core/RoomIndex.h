#pragma once
// The rooms and links of every open project, kept line by line: a file's text is scanned
// once when it comes in (on a reading thread, with ScanRoomFile, or here), and a change is
// scanned again only over the lines it changed, plus the lines after them for as long as
// the state they start in changes (a block comment opened or closed). The index keeps each
// file's lines too, so that it can scan them again and show them.
//
// Use on one thread; what another thread needs it takes as a RoomGraph (Graph()), a copy of
// one project that stays whole while the index changes. Version() changes with every
// change, so that readers tell whether their copy is still current.
// Toolkit-free; names and lines are Windows-1251 bytes.
#include "editor/core/LinkPatterns.h"
#include "editor/core/RoomGraph.h"
#include "editor/core/RoomScan.h"
#include "text/TextLines.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RoomIndex {
public:
    explicit RoomIndex(LinkPatterns patterns = LinkPatterns());

    const LinkPatterns& Patterns() const { return Forms; }
    // Other link forms: every file is scanned again.
    void SetPatterns(const LinkPatterns& patterns);

    // A file's whole text, new or again. facts: scanned ahead with the same patterns
    // (ScanRoomFile), or empty to scan here. A new file goes after the project's others.
    void SetFile(int project, const std::string& name, bool isMain, TextLines lines, FileFacts facts = {});
    // Lines [first, first + removed) of the file become added. The file must be held, and
    // the range within its lines.
    void ReplaceLines(int project, const std::string& name, size_t first, size_t removed,
                      const std::vector<std::string>& added);
    void RemoveFile(int project, const std::string& name);
    void RemoveProject(int project);

    bool HasFile(int project, const std::string& name) const;
    // The file's lines as the index holds them; null when it does not.
    const TextLines* LinesOf(int project, const std::string& name) const;
    const FileFacts* FactsOf(int project, const std::string& name) const;
    // The files of a project in the index's order (main files first), and the projects held.
    std::vector<std::string> FilesOf(int project) const;
    std::vector<int> Projects() const;

    // A copy of one project's rooms, links and functions (empty for a project not held).
    RoomGraph Graph(int project) const;

    std::uint64_t Version() const { return Changes; }
    // How many lines were scanned since the index was made: what a change cost.
    size_t LinesScanned() const { return Scanned; }

private:
    struct File {
        bool IsMain = false;
        size_t Order = 0; // when it came in, within its project
        TextLines Lines;
        FileFacts Facts;
    };
    using Key = std::pair<int, std::string>;
    File* Find(int project, const std::string& name);
    const File* Find(int project, const std::string& name) const;

    LinkPatterns Forms;
    std::map<Key, File> Files;
    size_t NextOrder = 0;
    std::uint64_t Changes = 0;
    size_t Scanned = 0;
};
