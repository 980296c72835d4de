#include "text/TextLines.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {
uint32_t Offset(size_t at)
{
    if (at > UINT32_MAX)
        throw std::length_error("Текст длиннее 4 ГБ");
    return uint32_t(at);
}

char* FindByte(char* from, char* end, char c)
{
    void* at = std::memchr(from, c, size_t(end - from));
    return at ? static_cast<char*>(at) : end;
}
} // namespace

TextLines::TextLines(const LineList& lines)
{
    size_t total = 0;
    for (const std::string& line : lines)
        total += line.size();
    reserve(lines.size(), total);
    for (const std::string& line : lines)
        push_back(line);
}

TextLines::TextLines(std::initializer_list<std::string> lines)
{
    for (const std::string& line : lines)
        push_back(line);
}

TextLines TextLines::Split(std::string bytes, bool finalEndStartsLine)
{
    TextLines text;
    Offset(bytes.size());
    char* const begin = bytes.data();
    char* const end = begin + bytes.size();
    char* write = begin;
    // The next CR and the next LF are each looked for once and kept until passed, so a
    // text of one kind of line end is not searched to its end at every line. The lines
    // move down over the line ends before them, inside the same block.
    char* p = begin;
    char* lf = FindByte(p, end, '\n');
    char* cr = FindByte(p, end, '\r');
    bool endedWithLineEnd = false;
    while (p < end) {
        if (lf < p)
            lf = FindByte(p, end, '\n');
        if (cr < p)
            cr = FindByte(p, end, '\r');
        char* const stop = std::min(lf, cr);
        const size_t length = size_t(stop - p);
        if (write != p)
            std::memmove(write, p, length);
        write += length;
        text.Ends.push_back(uint32_t(write - begin));
        if (stop == end) {
            endedWithLineEnd = false;
            break;
        }
        p = stop + 1;
        if (*stop == '\r' && p < end && *p == '\n')
            ++p;
        endedWithLineEnd = true;
    }
    if (finalEndStartsLine && (bytes.empty() || endedWithLineEnd))
        text.Ends.push_back(uint32_t(write - begin));
    bytes.resize(size_t(write - begin));
    text.Data = std::move(bytes);
    text.Ends.shrink_to_fit();
    return text;
}

void TextLines::push_back(std::string_view line)
{
    Data.append(line.data(), line.size());
    Ends.push_back(Offset(Data.size()));
}

void TextLines::clear()
{
    Data.clear();
    Ends.clear();
}

void TextLines::reserve(size_t lines, size_t bytes)
{
    Ends.reserve(lines);
    Data.reserve(bytes);
}

LineList TextLines::ToList() const
{
    LineList lines;
    lines.reserve(size());
    for (std::string_view line : *this)
        lines.emplace_back(line);
    return lines;
}

bool operator==(const TextLines& a, const LineList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
