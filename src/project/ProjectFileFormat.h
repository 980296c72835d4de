#pragma once
// The project file's lines and the rules for the names it lists; no widgets, no disk.
#include "project/core/ProjectDocument.h"

#include <string>
#include <vector>

struct project;


// The project file as lines (each to be ended by CR LF): the opening line with title,
// author and creation date, one line per file in the given order, the closing line.
// Every value is XML-escaped.
std::vector<std::string> ProjectFileLines(const project& p, const std::vector<ProjectFileEntry>& files);

// True when a stored file name stays inside the project folder: not absolute (no leading
// '/' or '\', no drive "X:"), and no ".." part (with either separator) that climbs above
// the folder. "a\..\b.pua" stays inside; "..\b.pua", "a/../../b.pua" do not.
bool EntryStaysInFolder(const std::string& name);

// A stored name as the file it names inside the project folder: separators as '/', no
// empty or "." parts, each ".." taking away the part before it ("lib\\.\\x\\..\\m.pua" is
// "lib/m.pua"). Letter case is kept: the file system tells those names apart.
std::string NormalEntryName(const std::string& name);

// The folder part of a path, up to and including its last '/' or '\', with a trailing '\'
// turned into '/'; "./" for a bare file name.
std::string FolderOf(const std::string& path);

// The folder part of a stored name (up to and including its last separator), or "".
std::string NameFolder(const std::string& name);

// True when the last part of a path has an extension (holds a '.').
bool HasExtension(const std::string& path);
