#pragma once
// The rooms and links of every open project, kept line by line: a file's text is scanned
// once when it comes in (on a reading thread, with ScanRoomFile, or here), and a change is
// scanned again only over the lines it changed, plus the lines after them for as long as
// the state they start in changes (a block comment opened or closed). The index keeps no
// lines of its own: the texts are held by the registry and the editors, and a change hands
// over a way to read the lines after it, so that a keystroke costs neither a copy of its
// file's text nor a pass over it.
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
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RoomIndex {
public:
    explicit RoomIndex(LinkPatterns patterns = LinkPatterns());

    const LinkPatterns& Patterns() const { return Forms; }
    // Other link forms. Returns every file held: the caller sets each again (their facts
    // are the old ones until then).
    std::vector<std::pair<int, std::string>> SetPatterns(const LinkPatterns& patterns);

    // A file's whole text, new or again. facts: scanned ahead with the same patterns
    // (ScanRoomFile), or empty to scan here. A new file goes after the project's others.
    void SetFile(int project, const std::string& name, bool isMain, const TextLines& lines, FileFacts facts = {});
    // Line k of a file as it stands after a change.
    using LineSource = std::function<std::string(size_t k)>;
    // Lines [first, first + removed) of the file became added; lineAt reads the lines after
    // them, should their start state have changed. The file must be held, and the range
    // within its lines.
    void ReplaceLines(int project, const std::string& name, size_t first, size_t removed,
                      const std::vector<std::string>& added, const LineSource& lineAt);
    void RemoveFile(int project, const std::string& name);
    void RemoveProject(int project);

    bool HasFile(int project, const std::string& name) const;
    // A file's facts, one per line; null when the file is not held.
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
