#pragma once
// A project's script files read and outlined ahead, on a worker thread, while the
// registry takes them in order on the caller's thread (which reads a file itself when
// its turn comes before the worker got to it). Only reading and the
// toolkit-free scan happen on the workers; a file that cannot be read gives its error
// when its turn comes, as reading it then would have.
#include "editor/core/OutlineScan.h"
#include "text/TextLines.h"

#include <QString>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class ScriptReader {
public:
    struct Script {
        TextLines Lines;
        std::vector<OutlineStep> Steps;
    };

    explicit ScriptReader(std::vector<QString> paths);
    ~ScriptReader();
    ScriptReader(const ScriptReader&) = delete;
    ScriptReader& operator=(const ScriptReader&) = delete;

    // The i-th file, waited for; raises what reading it raised. Each is taken once, in order.
    Script Take(size_t i);

private:
    struct Slot {
        Script Result;
        std::exception_ptr Error;
        bool Ready = false;
    };
    void Work();
    // Reads and scans the i-th file into its slot; called without the lock held.
    void Prepare(size_t i);

    std::vector<QString> Paths;
    std::vector<Slot> Slots;
    std::mutex Lock;
    std::condition_variable RoomAhead; // the workers wait here for files to take on
    std::condition_variable SlotReady; // the taker waits here for its file
    size_t NextToRead = 0;
    size_t Taken = 0;
    bool Stopping = false;
    std::vector<std::thread> Workers;
};
