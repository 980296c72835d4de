#include "recovery/JournalSessions.h"

#include <QCoreApplication>
#include <atomic>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include "recovery/StateFolder.h"

namespace {
const QString LockName = QStringLiteral("lock");
// A larger file is no entry of ours: reading it would only cost memory.
constexpr qint64 LargestEntry = qint64(1) << 31;
// Longer than any start takes between making its session folder and locking it.
constexpr qint64 LeftoverMs = 60000;

bool HoldsEntries(const QDir& dir)
{
    return !dir.entryList({QStringLiteral("*") + QString::fromLatin1(JournalEntrySuffix)}, QDir::Files).isEmpty();
}

// Removes a session folder: its files first, its lock (held by lock) last, then the folder,
// so that another start never finds the folder unlocked with anything in it.
void RemoveSession(const QString& folder, std::unique_ptr<QLockFile>& lock)
{
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (file != LockName)
            QFile::remove(dir.filePath(file));
    lock.reset();
    QDir().rmdir(folder);
}
} // namespace

QString JournalRoot()
{
    return QDir(StateFolder()).filePath(QStringLiteral("recovery"));
}

JournalSession::JournalSession(const QString& root)
{
    // Two sessions of one process (tests make many windows) never share a folder.
    static std::atomic<int> sequence{0};
    const QString name = QStringLiteral("%1-%2-%3").arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch()).arg(++sequence);
    const QString folder = QDir(root).filePath(name);
    if (!QDir().mkpath(folder)) {
        Why = QStringLiteral("Не удалось создать папку \"%1\"").arg(folder);
        return;
    }
    Lock = std::make_unique<QLockFile>(QDir(folder).filePath(LockName));
    Lock->setStaleLockTime(0);
    if (!Lock->tryLock(0)) {
        Why = QStringLiteral("Не удалось занять папку \"%1\"").arg(folder);
        Lock.reset();
        return;
    }
    Where = folder;
}

JournalSession::~JournalSession() = default;

void JournalSession::Close()
{
    if (Where.isEmpty())
        return;
    RemoveSession(Where, Lock);
    Where.clear();
}

DeadSessions::DeadSessions(const QString& root, const QString& own)
{
    const QDir rootDir(root);
    for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = rootDir.filePath(name);
        if (QDir(folder) == QDir(own))
            continue;
        // A folder with neither lock nor entries is a session being made (its entries come
        // after its lock), or, a while after, what a run left that died as it made it. One
        // with entries and no lock was offered before and let go.
        if (!QFileInfo::exists(QDir(folder).filePath(LockName)) && !HoldsEntries(QDir(folder))) {
            if (QFileInfo(folder).lastModified().msecsTo(QDateTime::currentDateTime()) > LeftoverMs)
                QDir(folder).removeRecursively(); // a write cut short may have left a file
            continue;
        }
        // A lock that is held belongs to a running IDE; a stale one to a run that died.
        auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(LockName));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        const QDir dir(folder);
        for (const QString& file :
             dir.entryList({QStringLiteral("*") + QString::fromLatin1(JournalEntrySuffix)}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            if (f.size() > LargestEntry || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            std::optional<JournalEntry> entry = DecodeJournalEntry(std::string_view(bytes.constData(), size_t(bytes.size())));
            if (entry)
                Entries.push_back({std::move(*entry), f.fileName(), folder});
        }
        Locks.push_back(std::move(lock));
        Folders << folder;
    }
    std::sort(Entries.begin(), Entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
        return a.Entry.TimeMs != b.Entry.TimeMs ? a.Entry.TimeMs < b.Entry.TimeMs : a.File < b.File;
    });
}

DeadSessions::~DeadSessions()
{
    Release();
}

void DeadSessions::Discard(const FoundEntry& entry)
{
    QFile::remove(entry.File);
}

void DeadSessions::Release()
{
    for (int i = 0; i < Folders.size(); ++i) {
        if (!HoldsEntries(QDir(Folders[i])))
            RemoveSession(Folders[i], Locks[size_t(i)]);
    }
    Locks.clear();
    Folders.clear();
}
