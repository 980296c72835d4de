/*
 * Wraps a Hunspell engine so that callers use Windows-1251 whatever the dictionary's encoding. The
 * constructor loads the files and sets the Utf8 flag from the encoding the engine reports; lookups
 * convert words by that flag, and suggestions are converted back. The folder search needs no
 * engine and yields the base path to which a caller adds the two extensions.
 */
#include "editor/core/SpellDictionary.h"

#include "text/CodePage.h"

#include <hunspell.hxx>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace {
bool Readable(const std::string& path)
{
    return std::ifstream(path, std::ios::binary).good();
}

// Evens out spellings of an encoding's name: "utf-8" becomes "UTF8" and "microsoft-cp1251" becomes
// "MICROSOFTCP1251". The unsigned char parameter keeps toupper defined for bytes above 127.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
    return s;
}
} // namespace

SpellDictionary::SpellDictionary(const std::string& affPath, const std::string& dicPath)
{
    // Tested before the engine is built, so that the error can name the file.
    for (const std::string& path : {affPath, dicPath})
        if (!Readable(path))
            throw std::runtime_error("Не удалось прочитать словарь " + path);
    Engine = std::make_unique<Hunspell>(affPath.c_str(), dicPath.c_str());
    const std::string encoding = Upper(Engine->get_dict_encoding());
    Utf8 = encoding == "UTF8";
    if (!Utf8 && encoding != "CP1251" && encoding != "WINDOWS1251" && encoding != "MICROSOFTCP1251")
        throw std::runtime_error("Словарь " + affPath + " записан в кодировке " + encoding
                                 + ", а нужна UTF-8 или Windows-1251");
}

// Defined here, where Hunspell is a complete type: the unique_ptr could not delete it from the
// header's forward declaration.
SpellDictionary::~SpellDictionary() = default;

bool SpellDictionary::Knows(const std::string& word) const
{
    return Engine->spell(Utf8 ? Win1251ToUtf8(word) : word);
}

std::vector<std::string> SpellDictionary::Suggest(const std::string& word) const
{
    std::vector<std::string> found = Engine->suggest(Utf8 ? Win1251ToUtf8(word) : word);
    if (!Utf8)
        return found;
    std::vector<std::string> result;
    for (const std::string& s : found) {
        try {
            result.push_back(Utf8ToWin1251(s));
        } catch (const ECodePage&) {
            // a suggestion the script could not hold is no suggestion
        }
    }
    return result;
}

std::string SpellDictionary::FindRussian(const std::vector<std::string>& folders)
{
    std::vector<std::string> places = folders;
    // Folders given by the caller replace the standard ones; they are not added to them.
    if (places.empty())
        places = {"/usr/share/hunspell", "/usr/local/share/hunspell", "/usr/share/myspell"};
    for (std::string folder : places) {
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        const std::string base = folder + "ru_RU";
        // Both files must lie in the same folder; "/a" is tried as "/a/ru_RU".
        if (Readable(base + ".aff") && Readable(base + ".dic"))
            return base;
    }
    return std::string();
}
