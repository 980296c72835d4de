/*
 * Reads a whole file as raw bytes and cuts it into lines, reporting failure only through Found; an
 * empty file counts as found, with no lines.
 */
#include "editor/core/WordListFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

std::vector<std::string> SplitWordList(const std::string& bytes)
{
    std::vector<std::string> lines;
    const char* p = bytes.data();
    const size_t n = strnlen(p, bytes.size()); // a NUL byte ends the content
    size_t start = 0;
    size_t i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(p + start, i - start);
            // Skipping the LF makes CR LF one line end: "a\r\nb" gives two entries, "a\n\nb"
            // three.
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.emplace_back(p + start, n - start);
    return lines;
}

WordListFile ReadWordListFile(const std::string& path)
{
    WordListFile result;
    std::error_code error;
    // With an error_code a failed query gives false instead of throwing, so a missing path is left
    // to the open below.
    if (std::filesystem::is_directory(path, error))
        return result; // a folder of that name is no word list
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return result;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return result;
    result.Found = true;
    result.Lines = SplitWordList(bytes);
    return result;
}
