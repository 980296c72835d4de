#include "recovery/JournalSessions.h"

#include <QCoreApplication>
#include <atomic>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include "recovery/StateFolder.h"

namespace {
const QString LockName = QStringLiteral("lock");
// A larger file is no entry of ours: reading it would only cost memory.
constexpr qint64 LargestEntry = qint64(1) << 31;

bool HoldsEntries(const QDir& dir)
{
    return !dir.entryList({QStringLiteral("*") + QString::fromLatin1(JournalEntrySuffix)}, QDir::Files).isEmpty();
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
    Lock.reset();
    QDir(Where).removeRecursively();
    Where.clear();
}

DeadSessions::DeadSessions(const QString& root, const QString& own)
{
    const QDir rootDir(root);
    for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = rootDir.filePath(name);
        if (QDir(folder) == QDir(own))
            continue;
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
    Locks.clear();
    for (const QString& folder : Folders)
        if (!HoldsEntries(QDir(folder)))
            QDir(folder).removeRecursively();
    Folders.clear();
}
