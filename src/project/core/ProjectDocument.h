#pragma once
// What a project file says, read from its loaded document: no widgets, no disk.
#include <string>
#include <vector>

class TXmlDDocument;

// One "file" line of a project file: flag "main", "module" or "media", and the name as stored.
struct ProjectFileEntry {
    std::string Flag;
    std::string Name;
};

struct ProjectDocument {
    std::string Title, Author, Created;
    // The "file" elements with one of the three flags, in document order; others are left out.
    std::vector<ProjectFileEntry> Entries;
    // The file ended inside an element: Entries are those read up to its end.
    bool CutShort = false;
};

// The project a loaded document describes; false when the document has no element.
bool ReadProjectDocument(TXmlDDocument& doc, ProjectDocument& out);
