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
    std::vector<std::pair<int, std::string>> without;
    if (patterns == Forms)
        return without;
    Forms = patterns;
    for (auto& [key, file] : Files) {
        if (!file.KeepsLines) {
            without.push_back(key);
            continue;
        }
        file.Facts = ScanRoomFile(file.Lines, Forms);
        Scanned += file.Lines.size();
    }
    ++Changes;
    return without;
}

RoomIndex::File& RoomIndex::Enter(int project, const std::string& name, bool isMain)
{
    File& file = Files[Key(project, name)];
    if (file.Order == 0)
        file.Order = ++NextOrder;
    file.IsMain = isMain;
    ++Changes;
    return file;
}

void RoomIndex::SetFile(int project, const std::string& name, bool isMain, TextLines lines, FileFacts facts)
{
    File& file = Enter(project, name, isMain);
    if (facts.size() != lines.size()) {
        facts = ScanRoomFile(lines, Forms);
        Scanned += lines.size();
    }
    file.KeepsLines = true;
    file.Lines = std::move(lines);
    file.Facts = std::move(facts);
}

void RoomIndex::SetFileFacts(int project, const std::string& name, bool isMain, const TextLines& lines, FileFacts facts)
{
    File& file = Enter(project, name, isMain);
    if (facts.size() != lines.size()) {
        facts = ScanRoomFile(lines, Forms);
        Scanned += lines.size();
    }
    file.KeepsLines = false;
    file.Lines = TextLines();
    file.Facts = std::move(facts);
}

void RoomIndex::ReplaceLines(int project, const std::string& name, size_t first, size_t removed,
                             const std::vector<std::string>& added)
{
    File* file = Find(project, name);
    if (!file || !file->KeepsLines || first > file->Lines.size() || removed > file->Lines.size() - first)
        throw std::out_of_range("RoomIndex::ReplaceLines: no such lines");
    const size_t oldCount = file->Lines.size();
    // The state the first line after the change started in, before it.
    const int oldStateAfter = first + removed == 0 ? 0 : file->Facts[first + removed - 1].EndState;
    int state = first == 0 ? 0 : file->Facts[first - 1].EndState;

    file->Lines = TextLines::Spliced(file->Lines, first, TextLines(added), oldCount - first - removed);
    FileFacts fresh;
    fresh.reserve(added.size());
    for (const std::string& line : added) {
        fresh.push_back(ScanRoomLine(line, state, Forms));
        state = fresh.back().EndState;
    }
    Scanned += added.size();
    FileFacts& facts = file->Facts;
    facts.erase(facts.begin() + long(first), facts.begin() + long(first + removed));
    facts.insert(facts.begin() + long(first), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // The lines after go on from a new state only where it differs from the one they had.
    if (state != oldStateAfter) {
        for (size_t k = first + added.size(); k < facts.size(); ++k) {
            const int before = facts[k].EndState;
            facts[k] = ScanRoomLine(file->Lines[k], state, Forms);
            ++Scanned;
            state = facts[k].EndState;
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

const TextLines* RoomIndex::LinesOf(int project, const std::string& name) const
{
    const File* file = Find(project, name);
    return file && file->KeepsLines ? &file->Lines : nullptr;
}

const FileFacts* RoomIndex::FactsOf(int project, const std::string& name) const
{
    const File* file = Find(project, name);
    return file ? &file->Facts : nullptr;
}

std::vector<std::string> RoomIndex::FilesOf(int project) const
{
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
        int room = -1;
        for (size_t line = 0; line < file.Facts.size(); ++line) {
            const LineFacts& facts = file.Facts[line];
            if (facts.IsRoom()) {
                room = int(graph.Rooms.size());
                RoomGraph::Room r;
                r.File = f;
                r.Line = int(line);
                r.Name = facts.Room();
                r.FirstLink = int(graph.Links.size());
                graph.Rooms.push_back(std::move(r));
                if (graph.StartRoom < 0 && file.IsMain)
                    graph.StartRoom = room;
                continue;
            }
            if (!facts.Function().empty())
                graph.Functions.push_back({f, int(line), facts.Function()});
            if (room >= 0)
                graph.Rooms[size_t(room)].ProseWords += facts.ProseWords;
            for (const LinkAt& link : facts.Links()) {
                graph.Links.push_back({f, int(line), link.Column, link.Target, room});
                if (room >= 0)
                    ++graph.Rooms[size_t(room)].LinkCount;
            }
        }
    }
    graph.IndexNames();
    return graph;
}
