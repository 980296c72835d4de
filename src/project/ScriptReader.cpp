#include "project/ScriptReader.h"

#include "editor/core/RoomScanAhead.h"
#include "project/FolderOnDisk.h"
#include "text/TextFile.h"

#include <QThreadPool>
#include <algorithm>
#include <sched.h>
#include <thread>

namespace {
// How many files may wait read but not yet taken: enough for the workers to read a
// project of some hundred modules while the caller makes the main file's window (the
// first one of a process takes over 10 ms), so that the caller then only takes them in;
// the landmarks waiting to be taken (some 20 KB a file) go back to the reading threads
// as each file is taken.
constexpr size_t kAhead = 256;
// In a process that has just started every text lands in fresh pages, and each thread
// growing its heap stops the others' page faults for a moment, so reading alone was
// fastest on two workers. With each text's rooms and links scanned too, the threads work
// more than they wait: the first open of 200 modules took 38-39 ms with two workers beside
// the caller, 24-25 with four, 19-21 with six, 18-22 with eight and 26-30 with twelve; a
// warm open 28 ms with two, 13-16 with six.
constexpr size_t kMostWorkers = 6;
} // namespace

namespace {
size_t CoresToRunOn()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return size_t(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

QThreadPool& ReaderThreads()
{
    // Kept for the program's life once made; a thread idle for a minute ends.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(int(kMostWorkers));
        made->setExpiryTimeout(60000);
        return made;
    }();
    return *pool;
}
} // namespace

ScriptReader::ScriptReader(std::vector<Job> jobs, const FolderOnDisk* folder)
    : Jobs(std::move(jobs)), Folder(folder), Slots(Jobs.size())
{
    // The caller's thread takes its part of the work: one worker less than the cores it
    // may run on (a process held to two cores has two, however many the machine has).
    const size_t cores = CoresToRunOn();
    const size_t workers = std::min({std::max<size_t>(cores, 2) - 1, kMostWorkers, Jobs.size()});
    Running = workers;
    for (size_t i = 0; i < workers; ++i)
        ReaderThreads().start([this] {
            Work();
            std::lock_guard<std::mutex> guard(Lock);
            if (--Running == 0)
                AllDone.notify_all();
        });
}

ScriptReader::~ScriptReader()
{
    std::unique_lock<std::mutex> guard(Lock);
    Stopping = true;
    RoomAhead.notify_all();
    AllDone.wait(guard, [this] { return Running == 0; });
}

bool ScriptReader::Prepare(size_t i)
{
    Script script;
    std::exception_ptr error;
    try {
        if (Folder && !Folder->Holds(Jobs[i].Path)) {
            script.Outside = true;
        } else if (Jobs[i].Read) {
            script.Lines = ReadLines(Jobs[i].Path, &script.Stamp);
            script.Id = IdentityOf(Jobs[i].Path);
            // Packed here, so that the steps' many strings are let go on this thread and
            // their room serves its next file.
            script.Words = PackLandmarkWords(ScanLandmarks(script.Lines));
            ScanAhead(script.Lines); // the room index takes it when the text is in the registry
        }
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard<std::mutex> guard(Lock);
    Slots[i].Result = std::move(script);
    Slots[i].Error = error;
    Slots[i].Ready = true;
    return TakerWaiting;
}

void ScriptReader::Work()
{
    for (;;) {
        size_t i = 0;
        {
            std::unique_lock<std::mutex> guard(Lock);
            while (!Stopping && NextToRead < Jobs.size() && NextToRead >= Taken + kAhead) {
                WorkerWaiting = true;
                RoomAhead.wait(guard);
                WorkerWaiting = false;
            }
            if (Stopping || NextToRead >= Jobs.size())
                return;
            i = NextToRead++;
        }
        if (Prepare(i))
            SlotReady.notify_one();
    }
}

ScriptReader::Script ScriptReader::Take(size_t i)
{
    std::unique_lock<std::mutex> guard(Lock);
    while (!Slots[i].Ready) {
        // Files are handed out in order. One nobody has yet is read here rather than
        // waited for; while a worker is still at this one, the caller reads the next
        // file nobody has, so it waits only when every file is in hand.
        if (NextToRead <= i || (NextToRead < Jobs.size() && NextToRead < Taken + kAhead)) {
            const size_t j = std::max(NextToRead, i);
            NextToRead = j + 1;
            guard.unlock();
            Prepare(j);
            guard.lock();
            continue;
        }
        TakerWaiting = true;
        SlotReady.wait(guard);
        TakerWaiting = false;
    }
    Taken = std::max(Taken, i + 1);
    // A waiting worker is woken once half the files it may read ahead are taken.
    const bool wake = WorkerWaiting && Taken + kAhead >= NextToRead + kAhead / 2;
    Script script = std::move(Slots[i].Result);
    const std::exception_ptr error = Slots[i].Error;
    guard.unlock();
    if (wake)
        RoomAhead.notify_all();
    if (error)
        std::rethrow_exception(error);
    return script;
}
