/*
 * Holds the scanned facts of each file in a map ordered by project and then name, and turns one
 * project's facts into a RoomGraph on request. SetFile takes or makes the facts for a whole text,
 * and ReplaceLines then patches them, carrying the scanner's state from line to line until it
 * agrees with the old one again. Operations that alter what is held raise Changes, by which
 * readers notice that their graph is out of date.
 */
#include "editor/core/RoomIndex.h"

#include <algorithm>
#include <stdexcept>

RoomIndex::RoomIndex(LinkPatterns patterns) : Forms(std::move(patterns)) {}

RoomIndex::File* RoomIndex::Find(int project, const std::string& name)
{
    const auto found = Files.find(Key(project, name));
    return found == Files.end() ? nullptr : &found->second;
}

const RoomIndex::File* RoomIndex::Find(int project, const std::string& name) const
{
    const auto found = Files.find(Key(project, name));
    return found == Files.end() ? nullptr : &found->second;
}

std::vector<std::pair<int, std::string>> RoomIndex::SetPatterns(const LinkPatterns& patterns)
{
    std::vector<std::pair<int, std::string>> files;
    // An empty result means either that the patterns are the same, with the version left alone, or
    // that no file is held.
    if (patterns == Forms)
        return files;
    Forms = patterns;
    for (const auto& [key, file] : Files)
        files.push_back(key);
    ++Changes;
    return files;
}

void RoomIndex::SetFile(int project, const std::string& name, bool isMain, const TextLines& lines, FileFacts facts)
{
    File& file = Files[Key(project, name)];
    // Orders start at 1, so 0 marks an entry the map has just created. A file set again keeps its
    // place among the project's files.
    if (file.Order == 0)
        file.Order = ++NextOrder;
    file.IsMain = isMain;
    // Facts are accepted when there is one entry per line; the default empty facts for a text with
    // lines therefore lead to a scan here.
    if (facts.size() != lines.size()) {
        facts = ScanRoomFile(lines, Forms);
        Scanned += lines.size();
    }
    file.Facts = std::move(facts);
    ++Changes;
}

void RoomIndex::ReplaceLines(int project, const std::string& name, size_t first, size_t removed,
                             const std::vector<std::string>& added, const LineSource& lineAt)
{
    File* file = Find(project, name);
    // Once first is known to be within the file, the subtraction cannot wrap, whereas first +
    // removed could.
    if (!file || first > file->Facts.size() || removed > file->Facts.size() - first)
        throw std::out_of_range("RoomIndex::ReplaceLines: no such lines");
    FileFacts& facts = file->Facts;
    // The state the first line after the change started in, before it.
    const int oldStateAfter = first + removed == 0 ? 0 : facts.EndState(first + removed - 1);
    // Scanning resumes from the state in which the line before the change ended; the first line of
    // a file starts in state 0.
    int state = first == 0 ? 0 : facts.EndState(first - 1);
    std::vector<LineFacts> scanned(added.size());
    for (size_t k = 0; k < added.size(); ++k) {
        ScanRoomLine(added[k], state, Forms, scanned[k]);
        state = scanned[k].EndState;
    }
    facts.Replace(first, removed, scanned);
    Scanned += added.size();
    // The lines after go on from a new state only where it differs from the one they had.
    if (state != oldStateAfter) {
        LineFacts line;
        for (size_t k = first + added.size(); k < facts.size(); ++k) {
            const int before = facts.EndState(k);
            ScanRoomLine(lineAt(k), state, Forms, line);
            facts.Set(k, line);
            ++Scanned;
            state = line.EndState;
            // Once a line ends in the state it ended in before, the lines below start as they did
            // and their facts still hold.
            if (state == before)
                break;
        }
    }
    ++Changes;
}

void RoomIndex::RemoveFile(int project, const std::string& name)
{
    if (Files.erase(Key(project, name)))
        ++Changes;
}

void RoomIndex::RemoveProject(int project)
{
    // The empty name sorts before every other, so this is the project's first entry, and its files
    // follow one after another.
    const auto begin = Files.lower_bound(Key(project, std::string()));
    auto end = begin;
    while (end != Files.end() && end->first.first == project)
        ++end;
    if (begin != end) {
        Files.erase(begin, end);
        ++Changes;
    }
}

bool RoomIndex::HasFile(int project, const std::string& name) const
{
    return Find(project, name) != nullptr;
}

const FileFacts* RoomIndex::FactsOf(int project, const std::string& name) const
{
    const File* file = Find(project, name);
    return file ? &file->Facts : nullptr;
}

std::vector<std::string> RoomIndex::FilesOf(int project) const
{
    // The pair sorts by the negated IsMain first, and false comes before true, so main files lead;
    // within each group the order of arrival decides.
    std::vector<std::pair<std::pair<bool, size_t>, std::string>> order;
    for (auto it = Files.lower_bound(Key(project, std::string())); it != Files.end() && it->first.first == project; ++it)
        order.push_back({{!it->second.IsMain, it->second.Order}, it->first.second});
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    names.reserve(order.size());
    for (auto& entry : order)
        names.push_back(std::move(entry.second));
    return names;
}

std::vector<int> RoomIndex::Projects() const
{
    std::vector<int> projects;
    // Keys are sorted by project, so comparing with the last number added is enough to leave out
    // repeats.
    for (const auto& [key, file] : Files)
        if (projects.empty() || projects.back() != key.first)
            projects.push_back(key.first);
    return projects;
}

RoomGraph RoomIndex::Graph(int project) const
{
    RoomGraph graph;
    graph.Project = project;
    for (const std::string& name : FilesOf(project)) {
        const File& file = *Find(project, name);
        const int f = int(graph.Files.size());
        graph.Files.push_back({name, file.IsMain});
        const FileFacts& facts = file.Facts;
        // Starts at -1 again for each file, so links above its first label belong to no room, not
        // to the last room of the file before.
        int room = -1;
        size_t line = 0; // the prose words of the lines before it are counted
        auto countWords = [&](size_t upTo) {
            if (room >= 0)
                for (; line < upTo; ++line)
                    graph.Rooms[size_t(room)].ProseWords += facts.ProseWords(line);
            line = upTo;
        };
        for (size_t m = 0; m < facts.LandmarkCount(); ++m) {
            const FileFacts::Landmark mark = facts.LandmarkAt(m);
            countWords(mark.Line());
            if (mark.IsRoom()) {
                room = int(graph.Rooms.size());
                RoomGraph::Room r;
                r.File = f;
                r.Line = int(mark.Line());
                r.Name = std::string(mark.Room());
                // Links are appended in line order, so those of this room form one unbroken run
                // from here, which LinkCount measures.
                r.FirstLink = int(graph.Links.size());
                graph.Rooms.push_back(std::move(r));
                if (graph.StartRoom < 0 && file.IsMain)
                    graph.StartRoom = room;
                line = mark.Line() + 1; // a label holds no prose
                continue;
            }
            if (!mark.Function().empty())
                graph.Functions.push_back({f, int(mark.Line()), std::string(mark.Function())});
            for (const LinkView& link : mark.Links()) {
                graph.Links.push_back({f, int(mark.Line()), link.Column, std::string(link.Target), room});
                if (room >= 0)
                    ++graph.Rooms[size_t(room)].LinkCount;
            }
        }
        // The lines after the last landmark still belong to the last room.
        countWords(facts.size());
    }
    graph.IndexNames();
    return graph;
}
