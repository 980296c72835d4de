// The outline of an arbitrary script text: SplitWords on every line, the
// landmark scan, and finding each landmark's line again as navigation does.
//
// Besides crashes, it checks:
// - SplitWords fails only with std::runtime_error, and only for lines it may refuse;
// - the scan never fails, and its steps come in line order with valid line indexes;
// - navigation finds every room and function of the outline again, at the first
//   line that the outline gave that caption to (no line numbers are kept, so this
//   is the only way back to a landmark).
#include "editor/core/LandmarkSearch.h"
#include "editor/core/OutlineScan.h"
#include "text/TextFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail = std::string())
{
    std::fprintf(stderr, "outline: %s\n%s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const LineList lines = SplitLines(input);

    for (const std::string& line : lines) {
        try {
            sarray words = SplitWords(line);
            if (line.size() > MaxSplitLineLength)
                Broken("a line past the length limit was split");
            (void)FunctionSignature(words);
            (void)IsFunctionDefinition(words);
        } catch (const std::runtime_error&) {
            // refused: an unclosed quote or a line too long
        }
        std::string name;
        const bool room = RoomLabel(line, name);
        const std::string trimmed = TrimBlanks(line);
        if (room != (!trimmed.empty() && trimmed[0] == ':'))
            Broken("RoomLabel disagrees with the trimmed line", line);
    }

    const std::vector<OutlineStep> steps = ScanOutline(lines);
    std::map<std::string, size_t> firstRoom, firstFunction;
    size_t previous = 0;
    for (const OutlineStep& step : steps) {
        if (step.Line >= lines.size())
            Broken("step past the last line");
        if (step.Line < previous)
            Broken("steps out of line order");
        previous = step.Line;
        if (step.Kind == LandmarkKind::Room) {
            if (step.Insert != RoomDisplayText(step.Caption) || step.Item != step.Caption)
                Broken("room texts disagree", step.Caption);
            firstRoom.emplace(step.Caption, step.Line);
        } else if (step.Kind == LandmarkKind::Function) {
            firstFunction.emplace(step.Caption, step.Line);
        }
    }
    for (const auto& [caption, line] : firstRoom)
        if (FindRoomLine(lines, caption) != int(line))
            Broken("room not found again at its line", caption);
    for (const auto& [caption, line] : firstFunction)
        if (FindFunctionLine(lines, caption) != int(line))
            Broken("function not found again at its line", caption);
    return 0;
}
