// A project file received from somebody else, through the pure part of the
// project file reader and writer: the XML load, the reading of the document
// element's attributes and "file" children, the entry name rules, and the
// lines the writer makes from what was read.
//
// Besides crashes, it checks:
// - what is written from a read project reads back the same (title, author,
//   date, every entry's flag and name); a name made only of blanks and line
//   ends is layout text to the loader and comes back empty;
// - a name that stays inside the folder still does below a subfolder, and one
//   that starts with ".." or a separator never does.
#include "project/ProjectFileFormat.h"
#include "project/core/ProjectDocument.h"
#include "project/Registry.h"
#include "text/TextFile.h"
#include "xml/XXml.h"
#include "xml/XXmlDom.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "project_lines: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// What the project file reader takes from a document; false when it cannot be loaded.
bool Read(const std::string& bytes, ProjectDocument& out)
{
    TRef<TXmlDDocument> doc = MakeRef<TXmlDDocument>();
    try {
        doc->LoadFromString(bytes);
    } catch (const EXmlReader&) {
        return false;
    } catch (const EXmlDom&) {
        return false;
    }
    return ReadProjectDocument(*doc, out);
}

bool IsLayout(const std::string& text)
{
    bool lineEnd = false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
        lineEnd = lineEnd || c == '\r' || c == '\n';
    }
    return lineEnd;
}

void CheckName(const std::string& name)
{
    const bool inside = EntryStaysInFolder(name);
    if (inside && !EntryStaysInFolder("sub\\" + name))
        Broken("a name inside the folder climbs out below a subfolder", name);
    if (inside && (name.rfind("..\\", 0) == 0 || name.rfind("../", 0) == 0 || name == ".."))
        Broken("a name starting with \"..\" stays inside", name);
    if (inside && !name.empty() && (name[0] == '/' || name[0] == '\\'))
        Broken("an absolute name stays inside", name);
    const std::string folder = NameFolder(name);
    if (name.compare(0, folder.size(), folder) != 0)
        Broken("NameFolder is no prefix of the name", name);
    const std::string dir = FolderOf("/projects/" + name);
    if (dir.empty() || dir.back() != '/')
        Broken("FolderOf does not end with '/'", name);
    (void)HasExtension(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    ProjectDocument first;
    if (!Read(input, first))
        return 0;
    for (const ProjectFileEntry& e : first.Entries)
        CheckName(e.Name);

    project p;
    p.Title = first.Title;
    p.Author = first.Author;
    p.Created = first.Created;
    const std::string written = JoinLinesCrLf(ProjectFileLines(p, first.Entries));

    ProjectDocument second;
    if (!Read(written, second))
        Broken("the written project file cannot be read", written);
    if (second.Title != first.Title || second.Author != first.Author
        || second.Created != first.Created)
        Broken("attributes do not read back", written);
    if (second.Entries.size() != first.Entries.size())
        Broken("entries do not read back", written);
    for (size_t i = 0; i < first.Entries.size(); ++i) {
        const ProjectFileEntry& a = first.Entries[i];
        const ProjectFileEntry& b = second.Entries[i];
        const std::string expected = IsLayout(a.Name) ? std::string() : a.Name;
        if (a.Flag != b.Flag || b.Name != expected)
            Broken("an entry does not read back", a.Name + " / " + b.Name);
    }
    return 0;
}
