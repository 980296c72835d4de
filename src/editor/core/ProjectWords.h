#pragma once
// The project's own dictionary: the words the user added with "Добавить в словарь
// проекта", one a line in a plain Windows-1251 file beside the project file, named like the
// project file with ".dic" for its extension (treasure.xml keeps treasure.dic). The project
// file does not list it; it is written CR LF, replaced whole like every file the IDE writes.
#include <QString>
#include <string>
#include <unordered_set>
#include <vector>

// The dictionary beside a project file (a model path, Windows-1251); empty for a project
// never saved.
std::string ProjectDictionaryPath(const std::string& projectFile);

class ProjectWords {
public:
    // Reads the file at path (a model path); a missing file is an empty dictionary. Raises
    // std::runtime_error for a file that is there but cannot be read.
    explicit ProjectWords(std::string path);

    const std::string& Path() const { return FilePath; }
    // Compared without regard to case.
    bool Contains(const char* word, size_t length) const;
    // Adds the word and writes the file; raises std::runtime_error naming the file when it
    // cannot be written (the word is then not kept).
    void Add(const std::string& word);

private:
    std::string FilePath;
    std::vector<std::string> Lines;      // as in the file, in order
    std::unordered_set<std::string> Set; // lower case
};
