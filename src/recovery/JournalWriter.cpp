/*
 * Keeps one pending job per file name and carries the jobs out on a single thread. Write and
 * Remove store the latest wish in Waiting and queue the name in Order; Run takes names from the
 * front and hands each job to Perform, which works on the disk without Lock. Flush waits on Idle
 * until the queue is empty and no job is in progress.
 */
#include "recovery/JournalWriter.h"

#include "text/CodePage.h"
#include "text/TextFile.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

// Worker is declared last, so the members Run uses are constructed before the thread starts.
JournalWriter::JournalWriter(QString folder, std::function<void(const std::string&)> trouble)
    : Where(std::move(folder)), Trouble(std::move(trouble)), Worker([this] { Run(); })
{
}

JournalWriter::~JournalWriter()
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Wake.notify_all();
    Worker.join();
}

void JournalWriter::Write(const std::string& file, Job job)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        // A file already waiting keeps its place in Order and only gets the new job, so each
        // waiting name is queued once.
        auto [it, added] = Waiting.try_emplace(file);
        it->second.Remove = false;
        it->second.Work = std::move(job);
        if (added)
            Order.push_back(file);
    }
    Wake.notify_one();
}

void JournalWriter::Remove(const std::string& file)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        auto [it, added] = Waiting.try_emplace(file);
        it->second.Remove = true;
        it->second.Work = Job();
        if (added)
            Order.push_back(file);
    }
    Wake.notify_one();
}

void JournalWriter::Flush()
{
    std::unique_lock<std::mutex> guard(Lock);
    Idle.wait(guard, [this] { return Order.empty() && !Busy; });
}

uint64_t JournalWriter::Done() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return Finished;
}

void JournalWriter::Run()
{
    std::unique_lock<std::mutex> guard(Lock);
    for (;;) {
        Wake.wait(guard, [this] { return Stopping || !Order.empty(); });
        if (Order.empty()) // stopping, with nothing left to write
            return;
        const std::string file = Order.front();
        Order.pop_front();
        // Taken out before the lock is released, so a text handed over during the write becomes a
        // new job instead of being lost.
        Pending pending = std::move(Waiting[file]);
        Waiting.erase(file);
        Busy = true;
        guard.unlock();
        Perform(file, pending);
        guard.lock();
        Busy = false;
        ++Finished;
        if (Order.empty())
            Idle.notify_all();
    }
}

void JournalWriter::Perform(const std::string& file, Pending& pending)
{
    const QString path = QDir(Where).filePath(QString::fromStdString(file));
    try {
        Job& job = pending.Work;
        if (!pending.Remove) {
            if (job.Utf8)
                job.Entry.Text = Utf8ToWin1251(job.Entry.Text);
            else if (job.UseLines)
                job.Entry.Text = JoinLinesCrLf(job.FromLines);
            if (job.UseLines) {
                // Joined the way a save writes them: the last line end is not a line.
                if (!job.Entry.Text.empty())
                    job.Entry.Text.resize(job.Entry.Text.size() - 2);
                // Lines "a" and "b" leave "a\r\nb" with count 2; one empty line and no lines both
                // leave an empty text, told apart by 1 and 0.
                job.Entry.LineCount = job.FromLines.size();
            } else {
                job.Entry.LineCount = JournalLineCount(job.Entry.Text, job.Entry.Text.empty());
            }
            if (!job.UnlessOnDisk.isEmpty() && QFile::exists(job.UnlessOnDisk)
                && ReadFileBytes(job.UnlessOnDisk) == JoinLinesCrLf(job.FromLines))
                pending.Remove = true;
        }
        if (pending.Remove) {
            if (QFile::exists(path) && !QFile::remove(path))
                throw std::runtime_error("Не удалось удалить файл \"" + path.toStdString() + "\"");
            return;
        }
        if (!QDir().mkpath(Where))
            throw std::runtime_error("Не удалось создать папку \"" + Where.toStdString() + "\"");
        ReplaceFile(path, EncodeJournalEntry(job.Entry));
    } catch (const std::exception& e) {
        // Called while Busy is still true, so Trouble must not call Flush, which would wait for
        // its own thread.
        if (Trouble)
            Trouble(e.what());
    }
}
