/*
 * Keeps the shared spelling switches, the dictionary, its cached answers and the projects' word
 * lists. The first call of Dictionary starts one thread that reads the files and another that
 * waits for it and posts the result back, where Loaded stores it and emits DictionaryReady. The
 * members have no locks, so calls belong on the service's own thread.
 */
#include "editor/SpellService.h"

#include "editor/core/SpellDictionary.h"
#include "host/MainFrame.h"
#include "project/IdeSettings.h"

#include <QMetaObject>
#include <stdexcept>
#include <thread>

SpellService& SpellService::Instance()
{
    // Never destroyed: the reading thread may still be running when the program ends.
    static SpellService* service = new SpellService;
    return *service;
}

SpellService::SpellService()
{
    ReadSettings();
}

void SpellService::ReadSettings()
{
    const bool on = SpellCheckOn(), comments = SpellCheckComments();
    // Changed goes out only on a real difference, so storing the same value again does not restart
    // the editors' checks.
    if (on == IsOn && comments == WithComments)
        return;
    IsOn = on;
    WithComments = comments;
    emit Changed();
}

void SpellService::SetOn(bool on)
{
    // The store comes first: ReadSettings reads the value back, and that is how the difference is
    // found and announced.
    SetSpellCheckOn(on);
    ReadSettings();
}

void SpellService::SetComments(bool on)
{
    SetSpellCheckComments(on);
    ReadSettings();
}

const SpellDictionary* SpellService::Dictionary()
{
    if (!Started) {
        // Set before the reading starts and not reset, so the files are read once, even when that
        // fails.
        Started = true;
        Reading = std::async(std::launch::async, []() -> std::shared_ptr<SpellDictionary> {
                      const std::string base = SpellDictionary::FindRussian();
                      if (base.empty())
                          return nullptr;
                      try {
                          return std::make_shared<SpellDictionary>(base + ".aff", base + ".dic");
                      } catch (const std::exception&) {
                          // An exception left in the future would be thrown again by get() in the
                          // detached thread and end the program; null stands for failure instead.
                          return nullptr;
                      }
                  }).share();
        auto reading = Reading;
        std::thread([this, reading] {
            auto dictionary = reading.get();
            // The queued call runs on the service's thread, so the waiting thread does not write
            // Dict or Missing itself.
            QMetaObject::invokeMethod(this, [this, dictionary] { Loaded(dictionary); }, Qt::QueuedConnection);
        }).detach();
    }
    return Dict.get();
}

const SpellDictionary* SpellService::WaitForDictionary()
{
    Dictionary();
    if (!Dict && !Missing)
        Loaded(Reading.get());
    return Dict.get();
}

void SpellService::Loaded(std::shared_ptr<SpellDictionary> dictionary)
{
    // After WaitForDictionary the queued call still arrives; it stops here, so DictionaryReady is
    // emitted once.
    if (Dict || Missing)
        return;
    Dict = std::move(dictionary);
    Missing = !Dict;
    emit DictionaryReady();
}

bool SpellService::Knows(const std::string& word, const std::string& projectFile)
{
    if (!Dict)
        return true;
    if (!projectFile.empty() && WordsOf(projectFile).Contains(word.data(), word.size()))
        return true;
    // Only the dictionary's own answers are cached, not the project's words, so adding a word
    // leaves the cache right.
    auto found = Answers.find(word);
    if (found == Answers.end())
        found = Answers.emplace(word, Dict->Knows(word)).first;
    return found->second;
}

std::vector<std::string> SpellService::Suggest(const std::string& word)
{
    return Dict ? Dict->Suggest(word) : std::vector<std::string>();
}

ProjectWords& SpellService::WordsOf(const std::string& projectFile)
{
    const std::string path = ProjectDictionaryPath(projectFile);
    auto& words = Projects[path];
    if (!words) {
        try {
            words = std::make_unique<ProjectWords>(path);
        } catch (const std::exception&) {
            // An unreadable file spares no words; adding one reports why it cannot be written.
            words = std::make_unique<ProjectWords>(std::string());
        }
    }
    return *words;
}

void SpellService::AddToProject(const std::string& projectFile, const std::string& word)
{
    if (projectFile.empty())
        throw std::runtime_error("Проект ещё не сохранён: словарю проекта негде лежать");
    // Add comes before the signal, so editors looking again already find the word; if it throws,
    // no signal is sent.
    WordsOf(projectFile).Add(word);
    emit Changed();
}

void SwitchSpellCheck(MainFrame& host, bool on)
{
    SpellService::Instance().SetOn(on);
    if (on && SpellDictionary::FindRussian().empty())
        host.ShowStatus(QStringLiteral("Словарь русского языка не найден: проверка орфографии невозможна (пакет hunspell-ru)"));
}
