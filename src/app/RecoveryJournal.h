#pragma once
// The recovery journal of a running IDE: every unsaved text (a modified editor's, and a
// text of a modified project that differs from its file) is handed to the journal's
// writer within a second or two of its change; the writer converts and writes it on its
// own thread, so typing never waits for the disk. An entry goes when its text is saved,
// dropped (No to a save question) or closed, and the whole session folder at a clean end.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <string>

class MainFrame;
class JournalSession;
class JournalWriter;
class QTimer;
class TForm2;

class RecoveryJournal : public QObject {
public:
    // How often the unsaved texts are looked at. An editor's change is taken once the typing
    // has paused for PauseMs, or after LongestMs of typing without a pause: a copy of a large
    // text never falls between two keys of a burst, and a change is on its way to disk at
    // most PauseMs + IntervalMs after the last key.
    static constexpr int IntervalMs = 500;
    static constexpr int PauseMs = 1000;
    static constexpr int LongestMs = 10000;

    explicit RecoveryJournal(MainFrame& host, QObject* parent = nullptr);
    ~RecoveryJournal() override; // a clean end: the entries go

    // Hands every unsaved text that changed since the last look to the writer, and has
    // the entries of texts no longer unsaved removed.
    void Pass();
    // Waits until the writer has put everything handed over on disk.
    void Flush();
    // The run ends cleanly: every entry and the session folder go; nothing more is written.
    void Close();
    // This run's session folder; empty before the first unsaved text, or when it could not be made.
    QString SessionFolder() const;
    // Writes or removals the writer has finished.
    uint64_t Done() const;

private:
    void Watch(TForm2* editor);
    void Tick();
    void Trouble(const QString& why);

    MainFrame& Host;
    std::unique_ptr<JournalSession> Session;
    std::unique_ptr<JournalWriter> Writer;
    QTimer* Timer = nullptr;
    QSet<TForm2*> Known;   // editors whose changes are heard
    QSet<TForm2*> Changed; // editors changed since the last look
    QElapsedTimer SinceLastChange;
    QElapsedTimer SinceFirstChange; // the first change not yet taken
    std::map<std::string, const void*> Written; // entry file -> the editor (or text stamp) it holds
    std::map<std::string, uint64_t> TextStamps; // entry file -> the registry text's lines handed over
    bool Warned = false;
    bool Closed = false;
};
