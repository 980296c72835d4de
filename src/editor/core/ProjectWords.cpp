/*
 * Keeps a project's word list in two forms: the file's lines, so that a rewrite preserves their
 * order and spelling, and a lower-case set that answers lookups. The constructor fills both from
 * disk, and Add extends both only once the longer file has been written.
 */
#include "editor/core/ProjectWords.h"

#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QFileInfo>
#include <stdexcept>

namespace {
std::string Lower(const char* word, size_t length)
{
    std::string s(word, length);
    for (char& c : s)
        c = char(Win1251Lower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

std::string ProjectDictionaryPath(const std::string& projectFile)
{
    if (projectFile.empty())
        return std::string();
    const size_t slash = projectFile.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot marks an extension only past the first character of the file name. In "a.b/game" the
    // dot is at 1 and the name starts at 4, so the result is "a.b/game.dic".
    size_t dot = projectFile.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        dot = projectFile.size();
    return projectFile.substr(0, dot) + ".dic";
}

ProjectWords::ProjectWords(std::string path) : FilePath(std::move(path))
{
    if (FilePath.empty() || !QFileInfo::exists(DiskPath(FilePath)))
        return;
    const TextLines lines = ReadLines(DiskPath(FilePath));
    for (std::string_view line : lines) {
        Lines.emplace_back(line);
        Set.insert(Lower(line.data(), line.size()));
    }
}

bool ProjectWords::Contains(const char* word, size_t length) const
{
    return !Set.empty() && Set.count(Lower(word, length)) > 0;
}

void ProjectWords::Add(const std::string& word)
{
    if (word.empty() || Contains(word.data(), word.size()))
        return;
    if (FilePath.empty())
        throw std::runtime_error("Проект ещё не сохранён: словарю проекта негде лежать");
    // The word goes into a copy first, so a write that throws leaves Lines and Set unchanged.
    std::vector<std::string> lines = Lines;
    lines.push_back(word);
    WriteLines(DiskPath(FilePath), TextLines(lines));
    Lines = std::move(lines);
    Set.insert(Lower(word.data(), word.size()));
}
