/*
 * Cuts a typed list into names and joins names back for display; splitting a joined list returns
 * the same names if none is empty or contains a separator.
 */
#include "editor/core/LinkPatterns.h"

std::vector<std::string> SplitNameList(const std::string& text)
{
    std::vector<std::string> names;
    std::string name;
    for (char c : text) {
        if (c == ',' || c == ';' || static_cast<unsigned char>(c) <= 32) {
            if (!name.empty())
                names.push_back(std::move(name));
            // The move above leaves the string's contents unspecified, so it is emptied before the
            // next name.
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty())
        names.push_back(std::move(name));
    return names;
}

std::string JoinNameList(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}
