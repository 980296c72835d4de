#pragma once
// The two versions of a project that the save loop writes in turn, known to the test
// that kills it: every file on disk must be whole in one of them.
#include <string>
#include <vector>

// The project's script files as the project file names them, and its picture.
inline const std::vector<std::string>& SaveLoopScripts()
{
    static const std::vector<std::string> names = {"main.pua", "rooms.pua", "lib\\util.pua"};
    return names;
}
inline const char* SaveLoopPicture() { return "title.png"; }

// Version 0 and version 1 differ in every line and in their number of lines, so a file cut
// short or made of both is neither.
inline std::vector<std::string> SaveLoopLines(const std::string& name, int version)
{
    std::vector<std::string> lines;
    const int count = version == 0 ? 6000 : 2500;
    for (int i = 0; i < count; ++i)
        lines.push_back(":" + name + (version == 0 ? " old " : " NEW, longer line ") + std::to_string(i)
                        + std::string(size_t(i % 40), version == 0 ? 'o' : 'N'));
    return lines;
}

inline std::string SaveLoopTitle(int version) { return version == 0 ? "old title" : "NEW title"; }
