/*
 * Finds the golden scripts, reads them and brings them and their expected files into forms that
 * tests can compare. ReadGoldenScript splits a script into lines and notes whether the last one
 * was ended, which Joined needs to rebuild the text with another line end. GoldenKeywords draws on
 * both the word list and the script, and the last two functions reduce an expected line to a short
 * string.
 */
#include "support/GoldenScripts.h"

#include "editor/core/OutlineScan.h"
#include "editor/core/WordListFile.h"
#include "text/TextLines.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

fs::path GoldenRoot()
{
    return ZIDE_GOLDEN_DIR;
}

std::vector<fs::path> GoldenScriptsOf(const std::string& mode)
{
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(GoldenRoot() / mode))
        if (entry.path().extension() == ".pua")
            scripts.push_back(entry.path());
    // The directory iterator promises no order.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

std::string ReadFileText(const fs::path& path)
{
    // Binary mode keeps CR bytes on every platform. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SplitAtLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Only the LF is dropped, so a CR before it stays in the line, and a final LF adds no empty
    // line: "a\n" gives one line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string GoldenScript::Joined(const std::string& eol) const
{
    std::string text;
    // Lines "a" and "b" with eol "\n" give "a\nb\n" when FinalLineEnd is set and "a\nb" when it is
    // not.
    for (size_t n = 0; n < Lines.size(); ++n)
        text += Lines[n] + (n + 1 == Lines.size() && !FinalLineEnd ? "" : eol);
    return text;
}

GoldenScript ReadGoldenScript(const fs::path& path)
{
    const std::string bytes = ReadFileText(path);
    GoldenScript script;
    for (std::string_view line : TextLines::Split(bytes))
        script.Lines.emplace_back(line);
    script.FinalLineEnd = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    return script;
}

KeywordList GoldenKeywords(const GoldenScript& script)
{
    KeywordList keywords;
    for (const std::string& word : ReadWordListFile(ZIDE_DATA_DIR "/itemlist1.txt").Lines)
        keywords.Add(word);
    for (const OutlineStep& step : ScanLandmarks(TextLines(script.Lines)))
        keywords.Add(step.Keyword);
    return keywords;
}

std::string StyledLineLetters(const std::string& styledLine)
{
    std::string letters;
    char kind = '?';
    for (size_t k = 0; k < styledLine.size(); ++k) {
        const char c = styledLine[k];
        // A doubled brace stands for one literal brace and gets one letter. It has to be tested
        // before the tag, or "{{}" would be read as a tag of kind '{'.
        if (c == '{' && k + 1 < styledLine.size() && styledLine[k + 1] == '{') {
            letters += kind;
            ++k;
        } else if (c == '{' && k + 2 < styledLine.size() && styledLine[k + 2] == '}') {
            // A tag sets the kind for the characters after it and adds no letter itself.
            kind = styledLine[k + 1];
            k += 2;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            letters += kind; // the first byte of a UTF-8 character
        }
    }
    return letters;
}

std::string FoldedLineLevel(const std::string& foldedLine)
{
    std::istringstream in(foldedLine);
    // An empty line leaves -1 here, because the stream fails before it reads a number.
    int depth = -1;
    char marker = '?';
    in >> depth >> marker;
    return std::to_string(depth) + (marker == '+' ? "H" : "");
}
