#include "editor/core/LandmarkSearch.h"

#include "editor/core/OutlineScan.h"

#include <stdexcept>

int FindRoomLine(const TextLines& lines, const std::string& name)
{
    std::string label;
    for (size_t i = 0; i < lines.size(); ++i)
        if (RoomLabel(std::string(lines[i]), label) && label == name)
            return int(i);
    return -1;
}

int FindFunctionLine(const TextLines& lines, const std::string& signature)
{
    std::string label;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A room line is never split by the outline, so it is no definition here either.
        const std::string line(lines[i]);
        if (RoomLabel(line, label))
            continue;
        sarray words;
        try {
            words = SplitWords(line);
        } catch (const std::runtime_error&) {
            continue; // unsplittable: no landmark, the search goes on
        }
        // A definition that names nothing makes no outline entry: nothing finds it.
        if (DefinesNamedFunction(words) && FunctionSignature(words) == signature)
            return int(i);
    }
    return -1;
}
