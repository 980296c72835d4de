#include "text/JoinedLines.h"

#include <algorithm>
#include <cstring>
#include <thread>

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
    for (size_t i = 1; i < count; ++i)
        lineStarts[i] = lineStarts[i - 1] + lines[i - 1].size() + 2;
    std::string joined(lineStarts.back() + lines.back().size(), '\0');
    const auto copy = [&](size_t first, size_t end) {
        char* out = joined.data();
        for (size_t i = first; i < end; ++i) {
            const std::string_view line = lines[i];
            std::memcpy(out + lineStarts[i], line.data(), line.size());
            if (i + 1 < count)
                std::memcpy(out + lineStarts[i] + line.size(), "\r\n", 2);
        }
    };
    // A long text is copied in pieces side by side, each into its own place.
    constexpr size_t kLinesAPiece = 1 << 15;
    const size_t pieces = std::min<size_t>({4, std::max(1u, std::thread::hardware_concurrency()),
                                            std::max<size_t>(count / kLinesAPiece, 1)});
    std::vector<std::thread> workers;
    for (size_t k = 1; k < pieces; ++k)
        workers.emplace_back(copy, count * k / pieces, count * (k + 1) / pieces);
    copy(0, count / pieces);
    for (std::thread& worker : workers)
        worker.join();
    return joined;
}
