#pragma once
// The Russian dictionary (hunspell) behind the spelling check, spoken to in the model's
// Windows-1251 bytes: the dictionary's own encoding is its business. Toolkit-free.
#include <memory>
#include <string>
#include <vector>

class Hunspell;

class SpellDictionary {
public:
    // Reads aff and dic (a few tenths of a second for the Russian one); raises
    // std::runtime_error naming the file when either cannot be read, and for a dictionary
    // that is neither UTF-8 nor Windows-1251.
    SpellDictionary(const std::string& affPath, const std::string& dicPath);
    ~SpellDictionary();
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

    // Whether the dictionary knows the word (Windows-1251 bytes).
    bool Knows(const std::string& word) const;
    // The dictionary's suggestions, best first; those Windows-1251 cannot hold are left out.
    std::vector<std::string> Suggest(const std::string& word) const;

    // The Russian dictionary where Debian puts it, or the first of folders that holds
    // ru_RU.aff and ru_RU.dic; an empty string when none does. The result is the path
    // without the extension.
    static std::string FindRussian(const std::vector<std::string>& folders = {});

private:
    std::unique_ptr<Hunspell> Engine;
    bool Utf8 = false; // the dictionary's SET line; otherwise it is Windows-1251 already
};
