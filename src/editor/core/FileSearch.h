#pragma once
// Find in files: every match of a plain text or a regular expression in a script's lines,
// and what a replacement makes of a line. No widgets: the search runs on a worker thread.
#include "editor/core/TextSearch.h"
#include "text/TextLines.h"

#include <memory>
#include <string>
#include <vector>

class QRegularExpression;

struct FileSearchQuery {
    std::string Pattern; // Windows-1251
    bool Regex = false;  // Pattern is a regular expression over the decoded line
    SearchOptions Options; // whole word, and match case (off: Cyrillic and Latin fold)
};

// One match: its line, and its byte column and length in the line (Windows-1251 bytes).
struct LineMatch {
    size_t Line = 0;
    size_t Column = 0;
    size_t Length = 0;
};

// A query made ready once for many texts. A regular expression that does not compile
// makes Valid() false with the reason in Error() (Russian, UTF-8).
class FileSearcher {
public:
    explicit FileSearcher(FileSearchQuery query);
    ~FileSearcher();
    FileSearcher(const FileSearcher&) = delete;
    FileSearcher& operator=(const FileSearcher&) = delete;

    bool Valid() const { return ErrorText.empty(); }
    const std::string& Error() const { return ErrorText; }
    const FileSearchQuery& Query() const { return Q; }

    // Every match in the lines, top to bottom; matches never span a line end and do not
    // overlap (the next is looked for after the end of the one before). An empty pattern,
    // and a regular expression's empty matches, are never found.
    std::vector<LineMatch> Find(const TextLines& lines) const;

    // The line with the given matches of it replaced (ascending, from Find). For a regular
    // expression, \0 to \9 in replacement stand for the match and its groups.
    std::string ReplaceInLine(std::string_view line, const std::vector<LineMatch>& matches,
                              const std::string& replacement) const;

private:
    std::vector<LineMatch> FindPlain(const TextLines& lines) const;
    std::vector<LineMatch> FindRegex(const TextLines& lines) const;
    bool WordBordersAt(std::string_view line, size_t column, size_t length) const;

    FileSearchQuery Q;
    std::unique_ptr<QRegularExpression> Expression;
    std::string ErrorText;
};

// The room of each match: the name of the nearest room label at or above its line ("" above
// the first room), one per match. The matches ascend by line.
std::vector<std::string> RoomsOfMatches(const TextLines& lines, const std::vector<LineMatch>& matches);
