#pragma once
// The recovery journal's writer: a thread of its own that turns taken texts into entry
// files, each written whole into a temporary file and renamed over the old one, so that
// a process killed at any moment leaves every entry as it was before or after. The
// caller only hands texts over; a text handed over again before its write began
// replaces the one waiting.
#include "recovery/JournalEntry.h"
#include "text/TextLines.h"

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class JournalWriter {
public:
    // A text to keep: Entry's Text is the editor's UTF-8 when Utf8, converted here;
    // otherwise the lines of FromLines are joined here. With UnlessOnDisk, a text that is
    // what that file holds (as a save writes it) removes its entry instead.
    struct Job {
        JournalEntry Entry;
        bool Utf8 = false;
        bool UseLines = false;
        TextLines FromLines;
        QString UnlessOnDisk;
    };
    // folder: where the entry files go. trouble: told why a write failed (Russian,
    // UTF-8), on the writer's thread.
    JournalWriter(QString folder, std::function<void(const std::string&)> trouble);
    ~JournalWriter(); // what was handed over is written first

    void Write(const std::string& file, Job job);
    void Remove(const std::string& file);
    // Waits until everything handed over is on disk (or failed).
    void Flush();
    // Entries written or removed since the start.
    uint64_t Done() const;
    const QString& Folder() const { return Where; }

private:
    struct Pending {
        bool Remove = false;
        Job Work;
    };
    void Run();
    void Perform(const std::string& file, Pending& pending);

    QString Where;
    std::function<void(const std::string&)> Trouble;
    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Idle;
    std::map<std::string, Pending> Waiting;
    std::deque<std::string> Order;
    bool Busy = false;
    bool Stopping = false;
    uint64_t Finished = 0;
    std::thread Worker;
};
