#pragma once
// What the journal's child process types, known to the test that kills it.
#include <string>

// Every byte value Windows-1251 text can hold (all 256, 0x98 among them), as Windows-1251.
inline std::string EveryWin1251Byte()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

// Version v of the text the loop puts into its editor: large enough that its write takes
// a while, different from every other version in its first line and its length.
inline std::string JournalLoopText(int v)
{
    std::string text = "version " + std::to_string(v) + "\n";
    const std::string line = EveryWin1251Byte();
    for (int i = 0; i < 6000 + v % 7; ++i)
        text += std::to_string(i) + ":" + line + "\n";
    return text;
}
