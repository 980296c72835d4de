/*
 * Turns a project into the lines of its XML file and decides which of the names listed there stay
 * inside the project folder. EntryStaysInFolder rejects absolute forms itself, then leaves ".." to
 * NormalEntryName and looks only at how the normal name begins. Everything works on strings alone,
 * with '/' and '\' both taken as separators.
 */
#include "project/ProjectFileFormat.h"

#include "project/Registry.h"
#include "xml/XUtils.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

std::vector<std::string> ProjectFileLines(const project& p, const std::vector<ProjectFileEntry>& files)
{
    std::vector<std::string> lines;
    lines.reserve(files.size() + 2);
    lines.push_back("<project title=\"" + XmlEscape(p.Title) + "\" author=\"" + XmlEscape(p.Author)
                    + "\" created=\"" + XmlEscape(p.Created) + "\">");
    for (const ProjectFileEntry& f : files)
        lines.push_back("<file flag=\"" + XmlEscape(f.Flag) + "\">" + XmlEscape(f.Name) + "</file>");
    lines.push_back("</project>");
    return lines;
}

bool EntryStaysInFolder(const std::string& name)
{
    if (name.find('\0') != std::string::npos)
        return false; // the file system would cut the name there and reach another file
    if (!name.empty() && IsSeparator(name[0]))
        return false; // "/etc/x", "\x", "\\server\share"
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':')
        return false; // "C:\x" and the drive-relative "C:x"
    // A ".." that the parts before it cannot take back climbs out of the folder; the
    // normal name keeps exactly those in front.
    const std::string normal = NormalEntryName(name);
    // NormalEntryName gathers surplus ".." parts at the front, so the start is enough:
    // "a/../../b.pua" becomes "../b.pua" and is refused, while "..b.pua" passes.
    return !(normal == ".." || normal.compare(0, 3, "../") == 0);
}

std::string NormalEntryName(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        std::string part = name.substr(start, end - start);
        // A ".." removes a real part only. One with nothing before it, or only other ".." parts,
        // is kept, because EntryStaysInFolder needs to see it.
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    std::string normal;
    for (const std::string& part : parts)
        normal += (normal.empty() ? "" : "/") + part;
    return normal;
}

std::string FolderOf(const std::string& path)
{
    size_t i = path.find_last_of("/\\");
    if (i == std::string::npos)
        return "./";
    // Only the last separator is replaced: "C:\p\a.pua" gives "C:\p/".
    return path.substr(0, i) + "/";
}

std::string NameFolder(const std::string& name)
{
    size_t i = name.find_last_of("/\\");
    return i == std::string::npos ? std::string() : name.substr(0, i + 1);
}

bool HasExtension(const std::string& path)
{
    size_t sep = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    // A dot in a folder name does not count: "v1.2/main" has no extension.
    return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}
