#include "text/JoinedLines.h"

std::string JoinCrLfBetween(const TextLines& lines, std::vector<size_t>& lineStarts)
{
    lineStarts.assign(1, 0);
    const size_t count = lines.size();
    if (count == 0)
        return std::string();
    lineStarts.resize(count);
    const std::string_view block = lines.Bytes();
    const size_t textEnd = lines.LineStart(count - 1) + lines.back().size();
    // Line ends of at most two bytes each add up to two per line break only when every
    // one is a CR LF: the block up to the last line's end is the joined text as it is.
    if (block.size() - lines.ByteCount() - (block.size() - textEnd) == 2 * (count - 1)) {
        for (size_t i = 1; i < count; ++i)
            lineStarts[i] = lines.LineStart(i);
        return std::string(block.data(), textEnd);
    }
    std::string joined;
    joined.reserve(lines.ByteCount() + 2 * (count - 1));
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            joined.append("\r\n", 2);
        lineStarts[i] = joined.size();
        joined.append(lines[i]);
    }
    return joined;
}
