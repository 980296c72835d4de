#pragma once
// What counts as a link to a room in a script: the engine's file formats do not fix its
// link forms, so the forms are a setting. A link is either the value of an HTML attribute
// (href by default) that is not a URL, a file name or an anchor, or the string-literal
// first argument of a call of one of the jump functions (goto_room by default).
// Toolkit-free; names are Windows-1251 bytes like all model text.
#include <string>
#include <vector>

struct LinkPatterns {
    // Attribute names, compared without regard to ASCII case as HTML does.
    std::vector<std::string> Attributes{"href"};
    // Function names, compared exactly as Lua does.
    std::vector<std::string> JumpFunctions{"goto_room"};

    friend bool operator==(const LinkPatterns& a, const LinkPatterns& b)
    {
        return a.Attributes == b.Attributes && a.JumpFunctions == b.JumpFunctions;
    }
    friend bool operator!=(const LinkPatterns& a, const LinkPatterns& b) { return !(a == b); }
};

// A list of names as the settings editor shows it: separated by commas, blanks or line
// ends, empty pieces dropped; and back, joined with ", ".
std::vector<std::string> SplitNameList(const std::string& text);
std::string JoinNameList(const std::vector<std::string>& names);
