#pragma once
// What every editor's spelling check shares: the two switches of "Настройки", the Russian
// dictionary (read on a worker thread the first time the check is on, so neither the start
// nor a keystroke waits for it), the answers it gave, kept per word, and the projects' own
// dictionaries. One for the program, on the UI thread.
#include "editor/core/ProjectWords.h"

#include <QObject>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class MainFrame;
class SpellDictionary;

class SpellService : public QObject {
    Q_OBJECT
public:
    static SpellService& Instance();

    bool On() const { return IsOn; }
    bool Comments() const { return WithComments; }
    // Store the switch in the IDE's settings and tell the editors.
    void SetOn(bool on);
    void SetComments(bool on);
    // Takes the switches from the settings again (at start, and in tests).
    void ReadSettings();

    // The dictionary once it has been read; null before (asking starts the reading) and
    // when there is none.
    const SpellDictionary* Dictionary();
    // No Russian dictionary could be read: the check shows nothing.
    bool DictionaryMissing() const { return Missing; }
    // Waits for the reading begun; for tests and benchmarks, which must not race it.
    const SpellDictionary* WaitForDictionary();

    // Whether a word (Windows-1251) is spelt right for the project whose file is given:
    // in the dictionary or in the project's own one. Needs Dictionary() to be ready.
    bool Knows(const std::string& word, const std::string& projectFile);
    std::vector<std::string> Suggest(const std::string& word);
    // The dictionary is asked again for every word, as at the first check after the start.
    void ForgetAnswers() { Answers.clear(); }
    // How many distinct words the dictionary was asked about since.
    size_t AnswersKept() const { return Answers.size(); }

    // The project's own dictionary, read the first time it is asked for.
    ProjectWords& WordsOf(const std::string& projectFile);
    // Adds the word to the project's dictionary file and has the editors look again.
    // Raises std::runtime_error when the file cannot be written.
    void AddToProject(const std::string& projectFile, const std::string& word);

signals:
    // A switch or a project's words changed: every editor looks at its text again.
    void Changed();
    // The dictionary has been read (or found missing).
    void DictionaryReady();

private:
    SpellService();
    void Loaded(std::shared_ptr<SpellDictionary> dictionary);

    bool IsOn = false;
    bool WithComments = false;
    bool Started = false;
    bool Missing = false;
    std::shared_ptr<SpellDictionary> Dict;
    std::shared_future<std::shared_ptr<SpellDictionary>> Reading;
    std::unordered_map<std::string, bool> Answers; // the dictionary's, per word
    std::map<std::string, std::unique_ptr<ProjectWords>> Projects; // by dictionary path
};

// The switch of "Настройки": turning the check on without a Russian dictionary installed
// says so in the status bar.
void SwitchSpellCheck(MainFrame& host, bool on);
