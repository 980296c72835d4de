#pragma once
// A project's files checked against its folder, and its scripts read and outlined,
// ahead on worker threads while the registry takes them in order on the caller's
// thread. The caller does files itself when its turn comes first: the one it needs when
// no worker has it, the next free one while a worker is still at it. Only the check,
// reading and the toolkit-free scan happen off the caller's thread; a file that cannot
// be read gives its error when its turn comes, as reading it then would have.
#include "editor/core/OutlineScan.h"
#include "editor/core/WordLists.h"
#include "project/SameFile.h"
#include "text/FileStamp.h"
#include "text/TextLines.h"

#include <QString>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

class FolderOnDisk;

class ScriptReader {
public:
    struct Job {
        QString Path;
        bool Read = true; // false: only checked against the folder (a media file)
    };
    struct Script {
        bool Outside = false; // links lead outside the folder: not read
        std::optional<FileIdentity> Id; // the file read, to tell two names of it apart
        TextLines Lines;
        FileStamp Stamp; // the file as it was read
        LandmarkWords Words; // its rooms' and functions' words for the lists
    };

    // folder: each file is first checked to stay inside it (links followed); null: none.
    // The folder must outlive the reader.
    ScriptReader(std::vector<Job> jobs, const FolderOnDisk* folder);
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
    // Tells whether the taker waits for it.
    bool Prepare(size_t i);

    std::vector<Job> Jobs;
    const FolderOnDisk* Folder;
    std::vector<Slot> Slots;
    std::mutex Lock;
    std::condition_variable RoomAhead; // the workers wait here for files to take on
    std::condition_variable SlotReady; // the taker waits here for its file
    size_t NextToRead = 0;
    size_t Taken = 0;
    bool Stopping = false;
    // Who sleeps: waking a thread is a system call, and each one costs more than
    // reading a small file, so each side wakes the other only when it waits.
    bool WorkerWaiting = false;
    bool TakerWaiting = false;
    // The workers run on threads kept for every reader, so that opening one project after
    // another (a session coming back) does not start and end threads for each.
    size_t Running = 0; // workers not yet done
    std::condition_variable AllDone;
};
